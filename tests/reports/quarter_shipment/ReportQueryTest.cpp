// The report and legend queries on a hand-built plant return exactly the rows written down here.

#include <gtest/gtest.h>

#include <QStringList>

#include "support/HandBuiltPlant.h"
#include "support/QtPrinters.h"
#include "platform/db/Query.h"
#include "reports/quarter_shipment/ReportQuery.h"
#include "reports/quarter_shipment/Statements.h"

using namespace r14;
using reports::ReportFilters;

namespace {

// The plant is written once for the whole suite.
test::HandBuiltPlant& plant() {
    // Built at the first call and not deleted, so its destructor does not run at exit. The tests
    // share its rows and must leave them unchanged.
    static test::HandBuiltPlant* shared = new test::HandBuiltPlant();
    return *shared;
}

ReportFilters allRows() {
    ReportFilters f;
    f.idLinhaProducao = 1;
    return f;
}

// Each row as the listed columns joined by "|"; a null column is empty.
QStringList rowsOf(const QString& file, const ReportFilters& filters, const QStringList& columns) {
    db::Query query(plant().session().DBXConnection);
    query.setSql(reports::statementLines(file));
    // Each statement has its own prepare function, and it runs after setSql because it works on
    // the text already set in the query.
    if (file == "legend.sql") reports::prepareLegendQuery(query, filters);
    else reports::prepareReportQuery(query, filters);
    // The rows are used only while `query` is alive; what is returned are texts built from them.
    const db::Dataset& rows = query.open();
    QStringList result;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (const QString& column : columns) cells << rows.asString(r, rows.requireField(column));
        result << cells.join('|');
    }
    return result;
}

// This order fixes the position of each field in the expected rows below, so a change here means
// rewriting them all.
const QStringList kPieceColumns = {"GRUPO", "CODIGO_PRODUTO", "SEQUENCIA_ABATE", "BANDA", "PESO", "CAMARA", "LOTE",
                                   "NUMERO_DIA", "HABILITACAO", "CLASSE", "CODIGO_SIF", "RASTREABILIDADE", "STATUS"};

// Hindquarter and forequarter of carcass 11, the "ponta de agulha" of carcass 12 (no storage
// address, no animal record), and the received hindquarter of carcass 1 (SIF 1234, no lot).
const QString kDianteiro11 = "Dianteiro|DT01|11|B|50.2|3|7|105500000000001|UE|UE|4321|4321-01/12/2026-ØØ-Ø-Ø|UE";
// The empty field after the weight 15.1 is CAMARA; LOTE, 7, follows it.
const QString kPonta12 = "Ponta de Agulha|PA01|12|A|15.1||7|0737|MI|MI|2543|2543-01/12/2026-ØØ-Ø-Ø|MI";
const QString kTraseiro11 = "Traseiro|TR01|11|A|60.4|3|7|105500000000001|UE|UE|2543|2543-01/12/2026-ØØ-Ø-Ø|UE";
// CAMARA and LOTE are both empty, hence the three bars before X9. CODIGO_SIF has a leading space
// that RASTREABILIDADE does not carry, and the closing bar stands before an empty STATUS.
const QString kTraseiroRecebido = "Traseiro|TR01|1|A|62.1|||X9|MI|MI| 1234|1234-30/11/2026-ØØ-Ø-Ø|";

}  // namespace

TEST(ReportQuery, ReturnsEveryShippedQuarterOnceInReportOrder) {
    // The piece of a family without a quarter kind (MD01) never appears.
    EXPECT_EQ(rowsOf("report.sql", allRows(), kPieceColumns),
              (QStringList{kDianteiro11, kPonta12, kTraseiro11, kTraseiroRecebido}));
}

TEST(ReportQuery, CarriesTheOrderTheLineAndTheUser) {
    // The row ends in a bar because P_DATA_ABATE is empty while no slaughter period is set; the
    // test of the markers sees it filled.
    const QStringList rows = rowsOf("report.sql", allRows(),
                                    {"NUMERO_PEDIDO", "SEQUENCIAL_PEDIDO", "NOTA_SAIDA", "DATA_SAIDA", "CLIENTE", "SIF",
                                     "LINHA_PRODUCAO", "USUARIO", "HORARIO_EXPEDICAO", "ORDEM", "P_DATA_ABATE"});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "77|900|123456|02/12/2026|50 - CLIENTE A|Serviço de Inspeção Federal - 2543 - BARRA DO GARÇAS-MT|"
                       "(1) ABATE|R14TESTE|08:01:00|11|");
}

TEST(ReportQuery, TwoLinesOfTheCompanyDifferOnlyInTheirTexts) {
    ReportFilters f = allRows();
    // All four rows still come back, so the line chooses the texts and does not narrow the pieces.
    f.idLinhaProducao = 2;
    const QStringList rows = rowsOf("report.sql", f, {"SIF", "LINHA_PRODUCAO"});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "Serviço de Inspeção Federal - 2543 - UNIDADE 2|(2) QUARTEJAMENTO");
}

TEST(ReportQuery, EveryMarkerReplacedNarrowsToTheFilteredPieces) {
    ReportFilters f = allRows();
    // Both ends are the same day and its pieces are kept, so the period includes its ends. The
    // received hindquarter, dated 30/11/2026, drops out.
    f.abate = reports::DatePeriod{QDate(2026, 12, 1), QDate(2026, 12, 1)};
    EXPECT_EQ(rowsOf("report.sql", f, kPieceColumns), (QStringList{kDianteiro11, kPonta12, kTraseiro11}));

    f = allRows();
    // The pieces of carcass 11 left at 08:01:00 and fall inside. The one of carcass 12 does not,
    // and enters further down when the end moves from 08:01:30 to 08:02:30.
    f.carregamento = reports::DateTimePeriod{QDateTime(QDate(2026, 12, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 2), QTime(8, 1, 30))};
    EXPECT_EQ(rowsOf("report.sql", f, kPieceColumns), (QStringList{kDianteiro11, kTraseiro11}));

    f = allRows();
    // 61 matches nothing, while 60 below keeps the pieces, so the empty result comes from this
    // filter alone.
    f.sequencialRomaneio = 61;
    EXPECT_TRUE(rowsOf("report.sql", f, kPieceColumns).isEmpty());

    // All the optional filters together, to show that their conditions combine in one statement.
    f.sequencialRomaneio = 60;
    f.abate = reports::DatePeriod{QDate(2026, 12, 1), QDate(2026, 12, 1)};
    f.carregamento = reports::DateTimePeriod{QDateTime(QDate(2026, 12, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 2), QTime(8, 2, 30))};
    EXPECT_EQ(rowsOf("report.sql", f, kPieceColumns), (QStringList{kDianteiro11, kPonta12, kTraseiro11}));
    EXPECT_EQ(rowsOf("report.sql", f, {"P_DATA_ABATE"}).first(), "01/12/2026");
}

TEST(ReportQuery, AlwaysPresentFiltersLetEverythingPassAtZero) {
    struct Case {
        const char* what;
        std::function<void(ReportFilters&)> set;
        QStringList expected;
    };
    // Each case sets one field over allRows(), so a difference points to that filter. SIF "1234"
    // must find the row whose CODIGO_SIF prints as " 1234": the padding may not get in the way.
    const Case cases[] = {
        {"family of hindquarters", [](ReportFilters& f) { f.referenciaRastreabilidade = 1; }, {kTraseiro11, kTraseiroRecebido}},
        {"family without a kind", [](ReportFilters& f) { f.referenciaRastreabilidade = 9; }, {}},
        {"eligibility MI", [](ReportFilters& f) { f.idDestinoAbate = 2; }, {kPonta12, kTraseiroRecebido}},
        {"order 900", [](ReportFilters& f) { f.sequencialPedido = 900; }, {kDianteiro11, kPonta12, kTraseiro11, kTraseiroRecebido}},
        {"another order", [](ReportFilters& f) { f.sequencialPedido = 901; }, {}},
        {"entry SIF 4321", [](ReportFilters& f) { f.codigoSif = "4321"; }, {kDianteiro11}},
        {"reception SIF 1234", [](ReportFilters& f) { f.codigoSif = "1234"; }, {kTraseiroRecebido}},
        {"empty SIF", [](ReportFilters& f) { f.codigoSif = ""; }, {}},
        {"the company's other line", [](ReportFilters& f) { f.idLinhaProducao = 2; }, {kDianteiro11, kPonta12, kTraseiro11, kTraseiroRecebido}},
    };
    for (const Case& c : cases) {
        ReportFilters f = allRows();
        c.set(f);
        EXPECT_EQ(rowsOf("report.sql", f, kPieceColumns), c.expected) << c.what;
    }
}

TEST(ReportQuery, WithoutTheChamberColumnSideAHasNoStatusAndWeightsAreTheShippedOnes) {
    ReportFilters f = allRows();
    // Compared with the rows above, 50.2 becomes 50.3, 15.1 becomes 15.2, 60.4 becomes 60.45 and
    // 62.1 becomes 62.2. Carcass 11 shows the rule for the status: its side B keeps UE and its
    // side A loses it.
    f.exibirCamara = false;
    EXPECT_EQ(rowsOf("report.sql", f, {"CODIGO_PRODUTO", "BANDA", "PESO", "STATUS"}),
              (QStringList{"DT01|B|50.3|UE", "PA01|A|15.2|", "TR01|A|60.45|", "TR01|A|62.2|"}));
    // A plant that weighs at shipping always prints the shipped weight, but for received quarters.
    f.exibirCamara = true;
    // The first three weights are the shipped ones although the chamber is shown. The received
    // hindquarter stays at 62.1 and does not turn into 62.2.
    f.pesoFinalExpedicao = true;
    EXPECT_EQ(rowsOf("report.sql", f, {"PESO"}), (QStringList{"50.3", "15.2", "60.45", "62.1"}));
}

TEST(ReportQuery, WithoutTheOrderBreakTheOrderColumnsAreZero) {
    ReportFilters f = allRows();
    // The columns are still there and hold zero instead of 77, 900 and 123456, so code that reads
    // them by name goes on working.
    f.quebrarPorPedido = false;
    EXPECT_EQ(rowsOf("report.sql", f, {"NUMERO_PEDIDO", "SEQUENCIAL_PEDIDO", "NOTA_SAIDA"}),
              (QStringList{"0|0|0", "0|0|0", "0|0|0", "0|0|0"}));
}

TEST(ReportQuery, ShippingTimeOrdersDayFirst) {
    ReportFilters f = allRows();
    f.ordem = 1;
    // Reads as day 2, month 12, year 2026, 08:01:00, with no leading zero on the day. With the day
    // in front, 1 January 2027 would give 1012027080100, a smaller value than this one.
    EXPECT_EQ(rowsOf("report.sql", f, {"ORDEM"}).first(), "2122026080100");
}

TEST(LegendQuery, CountsAndWeighsEachPieceByDestinationAndClassification) {
    const QStringList columns = {"CLASSIFICACAO_RASTREABILIDADE", "DESCRICAO_DESTINO", "RESULTADO_CLASSIFICACAO",
                                 "QUANTIDADE_TRASEIRO", "QUANTIDADE_DIANTEIRO", "QUANTIDADE_PA", "PESO_TRASEIRO",
                                 "PESO_DIANTEIRO", "PESO_PA", "QUANTIDADE_CLASSIFICACAO", "PESO_CLASSIFICACAO"};
    // The weights are the shipped ones, 62.2 and 15.2, not the 62.1 and 15.1 of the report. In the
    // last row a hindquarter and a forequarter add up: 60.45 + 50.3 = 110.75 for 2 pieces.
    EXPECT_EQ(rowsOf("legend.sql", allRows(), columns),
              (QStringList{"MI|MI - MERCADO INTERNO|B1|1|0|0|62.2|0|0|1|62.2",
                           "MI|MI - MERCADO INTERNO|M2|0|0|1|0|0|15.2|1|15.2",
                           "UE|UE - UNIAO EUROPEIA|C2|1|1|0|60.45|50.3|0|2|110.75"}));

    ReportFilters f = allRows();
    f.abate = reports::DatePeriod{QDate(2026, 12, 1), QDate(2026, 12, 1)};
    f.carregamento = reports::DateTimePeriod{QDateTime(QDate(2026, 12, 2), QTime(8, 0)), QDateTime(QDate(2026, 12, 2), QTime(8, 1, 30))};
    f.sequencialRomaneio = 60;
    // The loading period ends before carcass 12 was shipped and the slaughter day leaves out the
    // received piece, so only the group of carcass 11 remains, with unchanged totals.
    EXPECT_EQ(rowsOf("legend.sql", f, columns), (QStringList{"UE|UE - UNIAO EUROPEIA|C2|1|1|0|60.45|50.3|0|2|110.75"}));
}
