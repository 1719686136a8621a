// The report's spreadsheet from the report's own queries: the pieces, the legend and the filters,
// with the printed report's captions for the columns its switches show.

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "platform/db/Query.h"
#include "reports/quarter_shipment/ReportQuery.h"
#include "reports/quarter_shipment/Statements.h"
#include "reports/quarter_shipment/spreadsheet/ShipmentSpreadsheet.h"
#include "support/GeneratedPlant.h"
#include "support/HandBuiltPlant.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

using namespace r14;
using reports::ColumnSwitches;
using reports::ReportFilters;
using test::XlsxSheet;

namespace {

// The plant is built on the first call and never deleted. The tests that use it read the same
// rows, so one that changed them would upset the values the others expect.
test::HandBuiltPlant& handBuilt() {
    static test::HandBuiltPlant* shared = new test::HandBuiltPlant();
    return *shared;
}

// Runs one of the report's own statements, chosen by file name. The filters are applied between
// setting the SQL and opening the query, and the legend has a preparation of its own. takeDataset
// gives the rows to the caller, so they outlive the local query.
std::unique_ptr<db::Dataset> fetch(session::TGlobal_Library& plant, const QString& file, const ReportFilters& filters) {
    db::Query query(plant.DBXConnection);
    query.setSql(reports::statementLines(file));
    if (file == "legend.sql") reports::prepareLegendQuery(query, filters);
    else reports::prepareReportQuery(query, filters);
    query.open();
    return query.takeDataset();
}

// Sets only the production line, taken from the first column of the first row of
// production_lines.sql. Every other filter keeps its default.
ReportFilters firstLine(session::TGlobal_Library& plant) {
    db::Query lines(plant.DBXConnection);
    lines.setSql(reports::statementLines("production_lines.sql"));
    ReportFilters filters;
    filters.idLinhaProducao = lines.open().asDouble(0, 0);
    return filters;
}

// The book is read while the temporary folder is still in scope. The write is checked with EXPECT
// because gtest's ASSERT macros need a function that returns void.
test::XlsxBook writeAndRead(const spreadsheet::SpreadsheetContent& content) {
    test::TempDir dir;
    EXPECT_TRUE(spreadsheet::writeSpreadsheet(content, dir.path("mapa.xlsx")));
    return test::readXlsx(dir.path("mapa.xlsx"));
}

// Every column the pieces sheet can have, as captioned, and its field.
const std::vector<std::pair<QString, QString>> kPieceFields{
    {"Família", "GRUPO"},       {"Data Expedição", "DATA_SAIDA"},
    {"Rastreabilidade", "RASTREABILIDADE"},
    {"Pedido", "NUMERO_PEDIDO"}, {"NF", "NOTA_SAIDA"},
    {"Cliente", "CLIENTE"},     {"Câmara", "CAMARA"},
    {"Produto", "CODIGO_PRODUTO"}, {"Descrição do Produto", "DESCRICAO_PRODUTO"},
    {"Lote", "LOTE"},           {"Sequêncial", "SEQUENCIA_ABATE"},
    {"Banda", "BANDA"},         {"SISBOV", "NUMERO_DIA"},
    {"Peso (kg)", "PESO"},      {"SIF", "CODIGO_SIF"},
    {"Horário da Expedição", "HORARIO_EXPEDICAO"},
    {"Habilitação", "HABILITACAO"}, {"Conforme Para", "STATUS"},
};

// Keeps the order of kPieceFields, so a comparison with the result checks the order of the columns
// as well as their presence. An empty list gives all 18 captions.
QStringList captionsWithout(const QStringList& left) {
    QStringList captions;
    for (const auto& [caption, field] : kPieceFields)
        if (!left.contains(caption)) captions << caption;
    return captions;
}

}  // namespace

TEST(ShipmentSpreadsheet, ThePiecesSheetShowsTheColumnsOfTheSwitchesUnderThePrintedCaptions) {
    const auto pieces = fetch(handBuilt().session(), "report.sql", firstLine(handBuilt().session()));
    struct Case {
        const char* what;
        ColumnSwitches switches;
        bool quebrarPorPedido;
        QStringList expected;
    };
    // The four flags are positional: chamber, conforme para, shipping time, weight. Reordering the
    // members of ColumnSwitches would change what these cases mean. An empty initializer keeps the
    // defaults, which must show everything. The order break governs three columns at once, so the
    // last case drops 7 of 18 and leaves 11.
    const Case cases[] = {
        {"everything", {}, true, captionsWithout({})},
        {"no chamber", {false, true, true, true}, true, captionsWithout({"Câmara"})},
        {"no conforme para", {true, false, true, true}, true, captionsWithout({"Conforme Para"})},
        {"no shipping time", {true, true, false, true}, true, captionsWithout({"Horário da Expedição"})},
        {"no weight", {true, true, true, false}, true, captionsWithout({"Peso (kg)"})},
        {"no order break", {}, false, captionsWithout({"Pedido", "NF", "Cliente"})},
        {"the least", {false, false, false, false}, false,
         captionsWithout({"Pedido", "NF", "Cliente", "Câmara", "Peso (kg)", "Horário da Expedição", "Conforme Para"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const spreadsheet::Sheet sheet = reports::piecesSheet(*pieces, c.switches, c.quebrarPorPedido);
        QStringList captions;
        for (const spreadsheet::Column& column : sheet.columns) captions << column.caption;
        EXPECT_EQ(captions, c.expected);
        EXPECT_EQ(sheet.name, "Peças");
        // Switches remove columns, never pieces, so the count stays at 4 in every case; the
        // heading is not counted.
        EXPECT_EQ(sheet.rowCount(), 4);
    }
}

TEST(ShipmentSpreadsheet, AHandBuiltPlantComesBackAsItsPiecesLegendAndFilters) {
    test::HandBuiltPlant& plant = handBuilt();
    const ReportFilters filters = firstLine(plant.session());
    const auto pieces = fetch(plant.session(), "report.sql", filters);
    const auto legend = fetch(plant.session(), "legend.sql", filters);
    // The input holds plain pointers: the datasets above own the rows and must live until the
    // content is built. Its switches stay at their defaults, so all 18 columns appear.
    reports::ShipmentSpreadsheetInput input;
    input.pieces = pieces.get();
    input.legend = legend.get();
    input.filters = {{"Linha Produção", "(1) ABATE"}, {"Data do Abate", "01/12/2026 a 01/12/2026"}};
    const test::XlsxBook book = writeAndRead(reports::shipmentSpreadsheet(input));
    ASSERT_EQ(book.sheetNames(), (QStringList{"Peças", "Legenda", "Filtros"}));
    EXPECT_EQ(book.title, "Mapeamento Expedição Quartos");

    const XlsxSheet& piecesSheet = *book.sheet("Peças");
    // The reader counts rows from 0, with the heading at row 0, so a last row of 4 means four
    // pieces. The filter range is in sheet notation, which counts from 1: 18 columns end at R and
    // five rows at 5.
    EXPECT_EQ(piecesSheet.lastRow, 4);
    EXPECT_EQ(piecesSheet.frozenRows, 1);
    EXPECT_EQ(piecesSheet.autoFilter, "A1:R5");
    // The hindquarter and forequarter of carcass 11 and the received hindquarter of carcass 1:
    // its SIF formatted with a blank, no chamber, lot or shipping order of its own.
    EXPECT_EQ(piecesSheet.rowShown(1),
              (QStringList{"Dianteiro", "02/12/2026", "4321-01/12/2026-ØØ-Ø-Ø", "77", "123456", "50 - CLIENTE A", "3", "DT01",
                           pieces->asString(0, pieces->requireField(u"DESCRICAO_PRODUTO")), "7", "11", "B", "105500000000001",
                           "50.200", "4321", "08:01:00", "UE", "UE"}));
    const QStringList received = piecesSheet.rowShown(4);
    // An empty field at the end of a row has no cell, so the row stops at Habilitação, the 17th
    // column. Empty fields in the middle come back as empty strings and keep the later positions
    // in place.
    ASSERT_EQ(received.size(), 17);  // no Conforme Para
    // The slice covers columns 6 to 16, from Câmara to Habilitação. The description and the
    // shipping time are compared with themselves, which keeps the positions aligned without fixing
    // their values here.
    EXPECT_EQ(received.mid(6, 11), (QStringList{"", "TR01", received[8], "", "1", "A", "X9", "62.100", "1234", received[15], "MI"}));
    // Dates, times, orders and weights must be stored as numbers, not as text that looks like
    // them. SISBOV stays text, since it can hold values such as X9.
    for (int column : {1, 3, 4, 6, 9, 10, 13, 14, 15})
        EXPECT_TRUE(piecesSheet.cell(1, column)->isNumber()) << column;
    for (int column : {2, 5, 7, 11, 12, 16, 17}) EXPECT_TRUE(piecesSheet.cell(1, column)->isString()) << column;

    const XlsxSheet& legendSheet = *book.sheet("Legenda");
    EXPECT_EQ(legendSheet.rowTexts(0),
              (QStringList{"Habilitação", "Status", "Traseiro - Peças", "Traseiro - Pesos (kg)", "Dianteiro - Peças",
                           "Dianteiro - Pesos (kg)", "Ponta de Agulha - Peças", "Ponta de Agulha - Pesos (kg)",
                           "Total Geral - Peças", "Total Geral - Pesos (kg)"}));
    // Each row adds its own quarters into the last two columns. Row 3 has 60.450 + 50.300 =
    // 110.750 kg in 2 pieces. The total row adds the groups: 62.200 + 60.450 = 122.650 kg of
    // hindquarters, and 122.650 + 50.300 + 15.200 = 188.150 kg overall.
    EXPECT_EQ(legendSheet.rowShown(1), (QStringList{"MI - MERCADO INTERNO", "B1", "1", "62.200", "0", "0.000", "0", "0.000", "1", "62.200"}));
    EXPECT_EQ(legendSheet.rowShown(3),
              (QStringList{"UE - UNIAO EUROPEIA", "C2", "1", "60.450", "1", "50.300", "0", "0.000", "2", "110.750"}));
    EXPECT_EQ(legendSheet.rowShown(4), (QStringList{"Total", "", "2", "122.650", "1", "50.300", "1", "15.200", "4", "188.150"}));
    // Cell (4, 9) counted from 0 is J5. It sums the three group rows above it, without the heading
    // or itself. The filter range also ends at row 4, so the total is not among the rows it
    // filters.
    EXPECT_EQ(legendSheet.cell(4, 9)->formula, "SUM(J2:J4)");
    EXPECT_EQ(legendSheet.autoFilter, "A1:J4");

    const XlsxSheet& filtersSheet = *book.sheet("Filtros");
    EXPECT_EQ(filtersSheet.rowTexts(0), (QStringList{"Filtro", "Valor"}));
    EXPECT_EQ(filtersSheet.rowTexts(1), (QStringList{"Linha Produção", "(1) ABATE"}));
    EXPECT_EQ(filtersSheet.rowTexts(2), (QStringList{"Data do Abate", "01/12/2026 a 01/12/2026"}));
    EXPECT_EQ(filtersSheet.lastRow, 2);
}

// Turning weights off must also reach the legend, where 4 of its 10 columns go. A sheet with
// nothing to show is omitted rather than written empty.
TEST(ShipmentSpreadsheet, WithoutWeightsOrLegendRowsTheirColumnsAndSheetsAreLeftOut) {
    test::HandBuiltPlant& plant = handBuilt();
    ReportFilters filters = firstLine(plant.session());
    const auto pieces = fetch(plant.session(), "report.sql", filters);
    const auto legend = fetch(plant.session(), "legend.sql", filters);
    // The filters change only after the first two fetches, so pieces and legend keep their rows.
    filters.sequencialPedido = 901;  // no such order: no legend rows
    const auto noLegend = fetch(plant.session(), "legend.sql", filters);
    // Stops the test here if the legend has rows, since the second pass of the loop below relies
    // on an empty one.
    ASSERT_TRUE(noLegend->isEmpty());

    reports::ShipmentSpreadsheetInput input;
    input.pieces = pieces.get();
    input.legend = legend.get();
    input.switches.peso = false;
    const spreadsheet::SpreadsheetContent withoutWeights = reports::shipmentSpreadsheet(input);
    ASSERT_EQ(withoutWeights.sheets.size(), 2u);  // no filters given
    QStringList captions;
    for (const spreadsheet::Column& column : withoutWeights.sheets[1].columns) captions << column.caption;
    EXPECT_EQ(captions, (QStringList{"Habilitação", "Status", "Traseiro - Peças", "Dianteiro - Peças", "Ponta de Agulha - Peças",
                                     "Total Geral - Peças"}));

    // A null legend and one without rows must give the same result: the pieces sheet alone.
    for (const db::Dataset* none : std::initializer_list<const db::Dataset*>{nullptr, noLegend.get()}) {
        input.legend = none;
        const spreadsheet::SpreadsheetContent content = reports::shipmentSpreadsheet(input);
        ASSERT_EQ(content.sheets.size(), 1u);
        EXPECT_EQ(content.sheets[0].name, "Peças");
    }
}

// Compares every cell with the dataset it came from, so the expected values follow the generated
// data instead of being written out.
TEST(ShipmentSpreadsheet, AGeneratedPlantsPiecesComeBackOneRowEachWithTheirWeightsToTheGram) {
    test::GeneratedPlant plant(8, 30, 3);
    const auto pieces = fetch(plant.session(), "report.sql", firstLine(plant.session()));
    // Guards against a nearly empty plant, with which the loop below would prove little.
    ASSERT_GT(pieces->rowCount(), 100);
    spreadsheet::SpreadsheetContent content;
    content.sheets.push_back(reports::piecesSheet(*pieces, ColumnSwitches{}, true));
    const test::XlsxBook book = writeAndRead(content);
    const XlsxSheet& sheet = book.sheets.at(0);

    ASSERT_EQ(sheet.rowTexts(0), captionsWithout({}));
    ASSERT_EQ(sheet.lastRow, pieces->rowCount());
    // Captions whose cells must be numeric; a cell of any other column must be text, even if it
    // holds only digits.
    const QSet<QString> numeric{"Data Expedição", "Pedido", "NF", "Câmara", "Lote", "Sequêncial", "Peso (kg)", "SIF",
                                "Horário da Expedição"};
    // Limits the output when a whole column is wrong. The limit is tested between rows, so the row
    // that reaches it is still checked to its end.
    int mismatches = 0;
    for (int row = 0; row < pieces->rowCount() && mismatches < 10; ++row) {
        for (int column = 0; column < static_cast<int>(kPieceFields.size()); ++column) {
            const auto& [caption, field] = kPieceFields[static_cast<std::size_t>(column)];
            const int source = pieces->requireField(field);
            const test::XlsxCell* cell = sheet.cell(row + 1, column);
            // A null must leave no cell at all, not a blank one. Nothing remains to compare after
            // that.
            if (pieces->isNull(row, source)) {
                EXPECT_EQ(cell, nullptr) << caption.toStdString() << " row " << row;
                continue;
            }
            // Weights are compared as shown, with three decimals: 50.2 must read "50.200". Other
            // fields are compared as text without surrounding blanks.
            const QString expected = field == "PESO" ? QString::number(pieces->asDouble(row, source), 'f', 3)
                                                     : pieces->asString(row, source).trimmed();
            // The cell is tested first, so a missing one counts as a mismatch instead of being
            // dereferenced.
            const bool same = cell && cell->shown() == expected && cell->isNumber() == numeric.contains(caption);
            if (!same) ++mismatches;
            EXPECT_TRUE(same) << caption.toStdString() << " row " << row << ": " << (cell ? cell->shown() : "no cell").toStdString()
                              << " instead of " << expected.toStdString();
        }
        const double weight = pieces->asDouble(row, pieces->requireField(u"PESO"));
        // Column 13 is Peso (kg). This checks the stored number rather than its display, within
        // half a gram.
        EXPECT_NEAR(sheet.cell(row + 1, 13)->number(), weight, 0.0005) << row;
    }
}
