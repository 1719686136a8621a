#pragma once
// Report R14 as a spreadsheet: "Peças", a row a shipped quarter piece with the columns the printed
// report shows for its switches; "Legenda", the legend's rows and totals; "Filtros", the run's
// filters as the caller words them. The rows are the report's own datasets, read while the file
// is written.

#include <QString>
#include <utility>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "reports/quarter_shipment/ColumnSwitches.h"

namespace r14::reports {

struct ShipmentSpreadsheetInput {
    const db::Dataset* pieces = nullptr;  // the report query's rows, in their order
    ColumnSwitches switches;
    bool quebrarPorPedido = true;  // the order line prints: order, invoice and customer columns
    const db::Dataset* legend = nullptr;  // the legend query's rows; none or empty: no legend sheet
    std::vector<std::pair<QString, QString>> filters;  // caption and text; none: no filters sheet
};

// The datasets must outlive the writing of what these return. A std::out_of_range names a field
// a dataset does not have.
spreadsheet::Sheet piecesSheet(const db::Dataset& pieces, const ColumnSwitches& switches, bool quebrarPorPedido);
// Pieces and weights (with `exibirPeso`) per quarter kind, and their sums in a totals row.
spreadsheet::Sheet legendSheet(const db::Dataset& legend, bool exibirPeso);
spreadsheet::Sheet filtersSheet(const std::vector<std::pair<QString, QString>>& filters);

spreadsheet::SpreadsheetContent shipmentSpreadsheet(const ShipmentSpreadsheetInput& input);

}  // namespace r14::reports
