#pragma once
// The optional columns of report R14. Before every run the detail table is laid out again from
// fixed shares of the reference width (the page header's filter frame), so that the columns shown
// always fill the printable width; the legend's piece and weight sub-columns are sized by whether
// weights are shown. Everything is computed from the switches and the design values, which these
// operations never change: running them again, with the same or other switches, leaves nothing of
// an earlier layout behind.
//
// A switched-off column keeps its place in the chain of columns with no width: its frames get
// width 0 and its texts a negative width, and the report engine prints nothing for a box without
// width.

#include "platform/report/ReportModel.h"
#include "reports/quarter_shipment/ColumnSwitches.h"

namespace r14::reports {

// Places and sizes the column headings, detail cells and values, the weight subtotals and their
// "kg" captions; shows the grand weight total and the Conforme Para value by the switches.
void ajustaColunasRelatorio(report::Report& relatorio, const ColumnSwitches& switches);

// Sizes the legend's piece and weight heading cells, captions, detail cells, values, total cells
// and totals: with weights, a pieces and a weights column per quarter kind; without, the pieces
// column spans the quarter's box and the weights column has no width.
void ajustaColunasLegenda(report::Report& relatorio, bool exibirPeso);

}  // namespace r14::reports
