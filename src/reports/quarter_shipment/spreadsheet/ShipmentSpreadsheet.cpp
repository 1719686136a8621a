#include "reports/quarter_shipment/spreadsheet/ShipmentSpreadsheet.h"

#include <array>
#include <stdexcept>

#include "platform/spreadsheet/DatasetCells.h"
#include "reports/quarter_shipment/ReportColumns.h"

namespace r14::reports {

namespace {

using namespace columns;
using spreadsheet::Column;
using spreadsheet::ColumnKind;
using spreadsheet::DatasetColumn;

// How each column of the detail line keeps its values, in kDetailColumns' order: the SIF as a
// number whether the statement formats it or not, the SISBOV as printed (leading zeros, more
// digits than a spreadsheet number keeps).
constexpr std::array<ColumnKind, kDetailColumns.size()> kDetailKinds{
    ColumnKind::Integer,   // Câmara
    ColumnKind::Integer,   // Lote
    ColumnKind::Integer,   // Sequêncial
    ColumnKind::Text,      // Banda
    ColumnKind::Text,      // SISBOV
    ColumnKind::Decimal3,  // Peso (kg)
    ColumnKind::Integer,   // SIF
    ColumnKind::Time,      // Horário da Expedição
    ColumnKind::Text,      // Habilitação
    ColumnKind::Text,      // Conforme Para
};
constexpr int kCamaraColumn = 0;

DatasetColumn detailColumn(int index) {
    const DetailColumn& column = kDetailColumns[static_cast<std::size_t>(index)];
    QString caption = column.heading.toString();
    if (!column.secondHeading.isEmpty()) caption += QLatin1Char(' ') + column.secondHeading.toString();
    return {{caption, kDetailKinds[static_cast<std::size_t>(index)]}, column.field.toString()};
}

DatasetColumn fieldColumn(const char16_t* caption, const char16_t* field, ColumnKind kind = ColumnKind::Text) {
    return {{QString::fromUtf16(caption), kind}, QString::fromUtf16(field)};
}

}  // namespace

spreadsheet::Sheet piecesSheet(const db::Dataset& pieces, const ColumnSwitches& switches, bool quebrarPorPedido) {
    // The group headers' captions, without their colons, then the detail line's columns; the
    // chamber, first on the detail line, comes before the product, as the rows are ordered.
    std::vector<DatasetColumn> shown{
        fieldColumn(u"Família", u"GRUPO"),
        fieldColumn(u"Data Expedição", u"DATA_SAIDA", ColumnKind::Date),
        fieldColumn(u"Rastreabilidade", u"RASTREABILIDADE"),
    };
    if (quebrarPorPedido) {
        shown.push_back(fieldColumn(u"Pedido", u"NUMERO_PEDIDO", ColumnKind::Integer));
        shown.push_back(fieldColumn(u"NF", u"NOTA_SAIDA", ColumnKind::Integer));
        shown.push_back(fieldColumn(u"Cliente", u"CLIENTE"));
    }
    if (switches.camara) shown.push_back(detailColumn(kCamaraColumn));
    shown.push_back(fieldColumn(u"Produto", u"CODIGO_PRODUTO"));
    shown.push_back(fieldColumn(u"Descrição do Produto", u"DESCRICAO_PRODUTO"));
    for (int index = 0; index < static_cast<int>(kDetailColumns.size()); ++index)
        if (index != kCamaraColumn && switches.shows(kDetailColumns[static_cast<std::size_t>(index)].shownBy))
            shown.push_back(detailColumn(index));
    return spreadsheet::datasetSheet(QStringLiteral("Peças"), pieces, shown);
}

spreadsheet::Sheet legendSheet(const db::Dataset& legend, bool exibirPeso) {
    std::vector<DatasetColumn> shown{fieldColumn(u"Habilitação", u"DESCRICAO_DESTINO"),
                                     fieldColumn(u"Status", u"RESULTADO_CLASSIFICACAO")};
    // One heading line for the legend's two: the quarter kind over its sub-columns.
    for (const LegendQuarter& quarter : kLegendQuarters) {
        const QString title = quarter.title.toString() + QStringLiteral(" - ");
        shown.push_back({{title + QStringLiteral("Peças"), ColumnKind::Integer, true}, quarter.pieces.field.toString()});
        if (exibirPeso)
            shown.push_back({{title + QStringLiteral("Pesos (kg)"), ColumnKind::Decimal3, true}, quarter.weights.field.toString()});
    }
    spreadsheet::Sheet sheet = spreadsheet::datasetSheet(QStringLiteral("Legenda"), legend, shown);
    sheet.options.totalsCaption = QStringLiteral("Total");
    return sheet;
}

spreadsheet::Sheet filtersSheet(const std::vector<std::pair<QString, QString>>& filters) {
    spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("Filtros");
    sheet.columns = {Column{QStringLiteral("Filtro")}, Column{QStringLiteral("Valor")}};
    for (const auto& [caption, text] : filters) sheet.rows.push_back({caption, text});
    sheet.options.autoFilter = false;
    return sheet;
}

spreadsheet::SpreadsheetContent shipmentSpreadsheet(const ShipmentSpreadsheetInput& input) {
    if (!input.pieces) throw std::invalid_argument("shipmentSpreadsheet: no pieces");
    spreadsheet::SpreadsheetContent content;
    content.title = QStringLiteral("Mapeamento Expedição Quartos");
    content.sheets.push_back(piecesSheet(*input.pieces, input.switches, input.quebrarPorPedido));
    if (input.legend && !input.legend->isEmpty()) content.sheets.push_back(legendSheet(*input.legend, input.switches.peso));
    if (!input.filters.empty()) content.sheets.push_back(filtersSheet(input.filters));
    return content;
}

}  // namespace r14::reports
