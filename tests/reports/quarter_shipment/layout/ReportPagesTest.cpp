// Report R14 generated from rows held in memory: pages, group headers and footers, totals, the
// legend, the regions that print or not, the optional columns and a stretching detail line.

#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <numeric>
#include <set>

#include "platform/report/Generator.h"
#include "reports/quarter_shipment/ColumnLayout.h"
#include "reports/quarter_shipment/QuarterShipmentReport.h"
#include "support/QtApplication.h"
#include "support/ReportPages.h"

using namespace r14::report;
using namespace r14::report::test;
using r14::reports::ajustaColunasLegenda;
using r14::reports::ajustaColunasRelatorio;
using r14::reports::ColumnSwitches;

namespace {

// A quarter of an inch. Places within the report count from the margin and places on the page from
// the paper's edge, so this is added whenever the two are compared.
constexpr double kMargin = 6.35;
// Band heights in mm, added up from the top of the page to find where a line must stand. The body
// starts at 6.35 + 50.01 = 56.36.
constexpr double kPageHeader = 50.01;
constexpr double kFamilyHeader = 5.03;
constexpr double kDateHeader = 8.73;
// Made up of 6.79 for the order line, 9.09 for the column headings and 0.52 below them. Without
// the order line, 9.61 remains.
constexpr double kInvoiceHeader = 16.40;
constexpr double kProductHeader = 4.76;
constexpr double kDetailLine = 3.44;
// Wider than a single rounding step because an expected place may be the sum of several rounded
// heights.
constexpr double kTolerance = 0.002;  // mm: places are whole micrometres

// One shipped quarter: a row of the report query.
struct Piece {
    // The defaults form a complete row, so a test names just the fields it cares about. The order
    // of the fields matters: twoFamiliesThreeDates fills them by position, and designated
    // initialisers must follow it.
    QString grupo = QStringLiteral("TRASEIRO");
    QDate dataSaida{2024, 3, 4};
    int pedido = 1;  // SEQUENCIAL_PEDIDO; NUMERO_PEDIDO is 7000 more
    int nota = 501;
    QString produto = QStringLiteral("1010");
    int sequencia = 1;
    double peso = 100.0;
    QString status = QStringLiteral("UE");
};

// Matched by position with the values pushed in reportRows, 22 of each. A column added here needs
// its value at the same place there.
const std::vector<QString> kReportColumns{
    "GRUPO", "DATA_SAIDA", "SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "NOTA_SAIDA", "CLIENTE", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO",
    "CAMARA", "LOTE", "SEQUENCIA_ABATE", "BANDA", "NUMERO_DIA", "PESO", "CODIGO_SIF", "HORARIO_EXPEDICAO", "HABILITACAO",
    "STATUS", "LINHA_PRODUCAO", "SIF", "USUARIO", "RASTREABILIDADE"};

// Keeps the rows in the order given and sorts nothing, so a caller has to list the rows of a group
// next to each other.
std::unique_ptr<r14::db::Dataset> reportRows(const std::vector<Piece>& pieces) {
    std::vector<Row> rows;
    for (const Piece& p : pieces) {
        // Several values derive from the piece: order 2 becomes number 7002, and slaughter
        // sequence 2 gives side B and day number 102, while sequence 1 gives A and 101.
        rows.push_back({p.grupo, QDateTime(p.dataSaida, QTime(0, 0)), p.pedido, 7000 + p.pedido, p.nota,
                        QStringLiteral("FRIGORÍFICO CLIENTE %1").arg(p.pedido), p.produto, QStringLiteral("QUARTO ") + p.produto, 3, 12,
                        p.sequencia, p.sequencia % 2 ? "A" : "B", QStringLiteral("10%1").arg(p.sequencia), p.peso, "1234", "08:15:00",
                        "UE", p.status, "1 - ABATE BOVINOS", "S.I.F. 1234 - Inspecionado", "maria", "RASTR-2024"});
    }
    return makeDataset(kReportColumns, rows);
}

// The order in which the legend rows below are written: destination, classification, then a
// quantity and a weight for each of the three quarters and for the total. The PA pair is what the
// Agulha objects print.
const std::vector<QString> kLegendColumns{"DESCRICAO_DESTINO",    "RESULTADO_CLASSIFICACAO", "QUANTIDADE_TRASEIRO",
                                          "PESO_TRASEIRO",        "QUANTIDADE_DIANTEIRO",    "PESO_DIANTEIRO",
                                          "QUANTIDADE_PA",        "PESO_PA",                 "QUANTIDADE_CLASSIFICACAO",
                                          "PESO_CLASSIFICACAO"};

// Brazilian grouping and decimal comma with three decimals: 7723.875 becomes 7.723,875.
QString weightText(double kg) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(kg, 'f', 3); }

// Expected totals of a group level: one count and one weight per run of rows with the same key,
// in print order.
struct ExpectedTotals {
    // Parallel lists: entry i of both belongs to the i-th run.
    QStringList counts, weights;
};
// Works out the totals independently of the report, straight from the pieces. A key that comes
// back after another one opens a new run, as a group break would, so the lists match the footers
// one by one. No pieces give empty lists.
ExpectedTotals totalsBy(const std::vector<Piece>& pieces, const std::function<QString(const Piece&)>& key) {
    ExpectedTotals out;
    for (std::size_t first = 0; first < pieces.size();) {
        // The inner loop takes at least the row at first, whose key equals itself, so end moves on
        // and the outer loop finishes.
        std::size_t end = first;
        double weight = 0;
        while (end < pieces.size() && key(pieces[end]) == key(pieces[first])) weight += pieces[end++].peso;
        out.counts << QString::number(end - first);
        out.weights << weightText(weight);
        first = end;
    }
    return out;
}

// Holds the report together with the data it reads. A test adjusts the report first and then calls
// print, which attaches the rows and generates the pages.
class QuarterReportPages : public ::testing::Test {
protected:
    // Run by the framework before each test, and called again by tests that loop over cases.
    // Replacing the report drops the switches, texts and visibility set for the previous case.
    void SetUp() override {
        r14::test::application();
        report = r14::reports::createQuarterShipmentReport();
    }

    // The main report and the legend sub-report have a pipeline each and get their data
    // separately. Without legend rows the legend does not print, which is how the tests below
    // leave it out.
    PageDocument print(const std::vector<Piece>& pieces, const std::vector<Row>& legendRows = {}) {
        // Kept in members because the pipelines receive plain pointers: the datasets must still
        // exist while the pages are generated. A second call frees the former dataset, so the new
        // one has to be attached before generating.
        rows = reportRows(pieces);
        legend = makeDataset(kLegendColumns, legendRows);
        report->pipeline().setDataset(rows.get());
        report->object<SubReport>("ppSubReportLegenda").report().pipeline().setDataset(legend.get());
        // A fixed print moment, 05/03/2024 14:07, so that the date in the page header can be
        // compared as text.
        return generate(*report, fixedMoment());
    }

    // The order-break switch as the report's event applies it.
    void breakByOrder(bool on) {
        // Three changes that belong together: the order line, the order's footer and the place of
        // the headings. 0.2673 inch is the 6.79 mm the order line takes up; if the second region
        // stayed there with the first one hidden, the header would keep a gap.
        report->object<Region>("ppRegion1").setVisible(on);
        report->band("ppGroupFooterBand3").setVisible(on);
        report->object<Region>("ppRegion2").setTopInches(on ? 0.2673 : 0);
    }

    std::unique_ptr<Report> report;
    // Owned here, since the pipelines only point to them.
    std::unique_ptr<r14::db::Dataset> rows;
    std::unique_ptr<r14::db::Dataset> legend;
};

// Two families; the first ships on two dates, with two orders on the first one.
std::vector<Piece> twoFamiliesThreeDates() {
    std::vector<Piece> pieces;
    // Numbers the pieces on across the calls, from 1 to 12, because the sequence comes from the
    // size of the list before each push.
    auto add = [&](const char* grupo, QDate date, int pedido, int nota, const char* produto, std::initializer_list<double> weights) {
        for (double peso : weights)
            pieces.push_back(Piece{grupo, date, pedido, nota, produto, static_cast<int>(pieces.size()) + 1, peso});
    };
    const QDate monday(2024, 3, 4), tuesday(2024, 3, 5);
    // The weights are multiples of one eighth, which a double holds exactly, so the sums compare
    // as text without rounding differences. The twelve add up to 7723.875.
    add("DIANTEIRO", monday, 1, 501, "2020", {512.25, 498.5, 640.125});
    add("DIANTEIRO", monday, 1, 501, "2030", {87.75, 91.0});
    add("DIANTEIRO", monday, 2, 502, "2020", {701.5, 655.375});
    add("DIANTEIRO", tuesday, 3, 503, "2020", {433.0, 402.625});
    add("TRASEIRO", tuesday, 4, 504, "1010", {1210.5, 1187.25, 1304.0});
    return pieces;
}

}  // namespace

// The same rows are totalled twice, by the report and by totalsBy, and compared at the five
// levels. The few literal figures further down guard against both being wrong in the same way.
TEST_F(QuarterReportPages, EachShippingDateStartsAPageAndEveryTotalIsTheSumOfItsRows) {
    const std::vector<Piece> pieces = twoFamiliesThreeDates();
    const PageDocument document = print(pieces);

    // Three pages for two dates: the second date occurs in both families, and the change of family
    // starts it again on a page of its own.
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_EQ(textList(document, u"ppDBText2"), (QStringList{"04/03/2024", "05/03/2024", "05/03/2024"}));
    EXPECT_EQ(pagesOf(document, u"ppDBText2"), (std::vector<int>{1, 2, 3}));
    // The family continues on the second page: its header prints again there.
    EXPECT_EQ(textList(document, u"ppDBText1"), (QStringList{"DIANTEIRO", "DIANTEIRO", "TRASEIRO"}));

    auto number = [](int value) { return QString::number(value); };
    const std::function<QString(const Piece&)> family = [](const Piece& p) { return p.grupo; };
    // Each key contains the key of the level above. With the date alone, the second date of
    // DIANTEIRO and that of TRASEIRO would run together into one total of 5 instead of 2 and 3.
    const std::function<QString(const Piece&)> date = [&](const Piece& p) { return family(p) + p.dataSaida.toString(Qt::ISODate); };
    const std::function<QString(const Piece&)> invoice = [&](const Piece& p) { return date(p) + number(p.pedido) + '/' + number(p.nota); };
    const std::function<QString(const Piece&)> product = [&](const Piece& p) { return invoice(p) + '/' + p.produto; };
    // The same key for all rows, so totalsBy returns a single run: the grand total.
    const std::function<QString(const Piece&)> whole = [](const Piece&) { return QString(); };
    struct Level {
        const char16_t* count;
        const char16_t* weight;
        std::function<QString(const Piece&)> key;
    };
    const Level levels[] = {
        {u"ppDBCalc9", u"ppcalccamaProdutoPeso", product}, {u"ppDBCalc2", u"ppcalccamaNfPeso", invoice},
        {u"ppDBCalc6", u"ppcalccamaDataPeso", date},       {u"ppDBCalc1", u"ppcalccamaFamiliaPeso", family},
        {u"ppDBCalc3", u"ppcalccamaTotalPeso", whole},
    };
    // The expected counts are 3, 2, 2, 2, 3 by product, 5, 2, 2, 3 by invoice, 7, 2, 3 by date, 9,
    // 3 by family and 12 overall.
    for (const Level& level : levels) {
        SCOPED_TRACE(QString::fromUtf16(level.count).toStdString());
        const ExpectedTotals expected = totalsBy(pieces, level.key);
        EXPECT_EQ(textList(document, level.count), expected.counts);
        EXPECT_EQ(textList(document, level.weight), expected.weights);
    }
    // Thousands grouping and three decimals.
    EXPECT_EQ(textList(document, u"ppcalccamaTotalPeso"), QStringList{"7.723,875"});
    EXPECT_EQ(textList(document, u"ppDBCalc3"), QStringList{"12"});
    EXPECT_EQ(textList(document, u"ppdbtcamaPeso").first(), "512,250");
    // Each footer under the last line of its group: the second date's total on the second page.
    EXPECT_EQ(pagesOf(document, u"ppDBCalc6"), (std::vector<int>{1, 2, 3}));
    // The first family has no footer on page 1, because it goes on with its second date on page 2.
    EXPECT_EQ(pagesOf(document, u"ppDBCalc1"), (std::vector<int>{2, 3}));
    // The order group's header never prints; its footer line closes each order.
    EXPECT_TRUE(findAll(document, u"ppShape3").empty());
    // One line for each of the four orders in the data.
    EXPECT_EQ(findAll(document, u"ppLine6").size(), 4u);
}

TEST_F(QuarterReportPages, GroupHeadersPrintAgainAtTheTopOfAContinuedPageUnderThePageHeader) {
    std::vector<Piece> pieces;
    // One group at each level, so the second page can come only from lack of room. The lines start
    // at 91.28 mm and the page footer at 286.95, which leaves room for 56 lines of 3.44 mm; 90
    // rows need a second page but not a third.
    for (int i = 1; i <= 90; ++i) pieces.push_back(Piece{"TRASEIRO", QDate(2024, 3, 4), 1, 501, "1010", i, 100.0 + i});
    const PageDocument document = print(pieces);
    ASSERT_EQ(document.pageCount(), 2);

    // Page header, family, date, (order header hidden), invoice and product headers, then lines.
    const double bodyTop = kMargin + kPageHeader;
    // 56.36 + 5.03 + 8.73 = 70.12 mm. The first detail line follows 16.40 + 4.76 further down, at
    // 91.28, and on the continued page at the same height, since the headers repeat in full.
    const double invoiceTop = bodyTop + kFamilyHeader + kDateHeader;
    const double firstLine = invoiceTop + kInvoiceHeader + kProductHeader;
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        // Narrows the search to the current page. Frames have to be asked for as boxes, as the
        // default finds texts.
        auto onPage = [&](QStringView name, PrimitiveKind kind = PrimitiveKind::Text) {
            std::vector<Found> found;
            for (const Found& f : findAll(document, name, kind))
                if (f.page == page) found.push_back(f);
            return found;
        };
        ASSERT_EQ(onPage(u"ppDBText1").size(), 1u);
        EXPECT_NEAR(onPage(u"ppDBText1")[0].yMm(), bodyTop + 0.4, kTolerance);
        ASSERT_EQ(onPage(u"ppDBText2").size(), 1u);
        EXPECT_NEAR(onPage(u"ppDBText2")[0].yMm(), bodyTop + kFamilyHeader + 0.2, kTolerance);
        ASSERT_EQ(onPage(u"ppDBText5").size(), 1u);
        EXPECT_EQ(onPage(u"ppDBText5")[0].text, "7001");
        EXPECT_NEAR(onPage(u"ppDBText5")[0].yMm(), invoiceTop + 1.5, kTolerance);
        ASSERT_EQ(onPage(u"pplblcamaSequencial").size(), 1u);
        ASSERT_EQ(onPage(u"ppDBText9").size(), 1u);
        EXPECT_EQ(onPage(u"ppDBText9")[0].text, "1010");
        const auto frames = onPage(u"pprecdbtcamaLote", PrimitiveKind::Box);
        ASSERT_FALSE(frames.empty());
        EXPECT_NEAR(frames[0].yMm(), firstLine, kTolerance);
        // The frames of successive lines stand exactly one line height apart, without gaps.
        for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i].yMm() - frames[i - 1].yMm(), kDetailLine, kTolerance);
        // Page header and footer on every page.
        EXPECT_EQ(onPage(u"ppLabel1")[0].text, "Mapeamento Expedição Quartos");
        EXPECT_EQ(onPage(u"ppSystemVariable3")[0].text, QStringLiteral("Página: %1").arg(page));
        // The footer is 3.70 mm high and ends at the bottom margin of a 297 mm page, so it starts
        // at 286.95; the text stands 0.3 below that.
        EXPECT_NEAR(onPage(u"ppLabel2")[0].yMm(), 297 - kMargin - 3.70 + 0.3, kTolerance);
    }
    // Counted over both pages, so a row lost or printed twice at the page break would show.
    EXPECT_EQ(textList(document, u"ppdbtcamaSequencial").size(), 90u);
    // The family footer waits for the last row: it is missing on page 1 and counts the rows of
    // both pages.
    EXPECT_EQ(pagesOf(document, u"ppDBCalc9"), std::vector<int>{2});
    EXPECT_EQ(textList(document, u"ppDBCalc9"), QStringList{"90"});
}

TEST_F(QuarterReportPages, PageHeaderAndFooterShowTheRowsLineSifUserPrintMomentAndJobName) {
    // A single row with default values is enough, as the texts checked here come from that row,
    // the print moment or the report itself.
    const PageDocument document = print({Piece{}});
    EXPECT_EQ(document.jobName(), "Report");
    EXPECT_EQ(textList(document, u"ppDBText6"), QStringList{"1 - ABATE BOVINOS"});
    EXPECT_EQ(textList(document, u"ppDBText4"), QStringList{"maria"});
    EXPECT_EQ(textList(document, u"ppSystemVariable1"), QStringList{"05/03/2024 14:07"});
    EXPECT_EQ(textList(document, u"ppLabel25"), QStringList{"R14"});
    // The SIF text is as wide as it is and ends just left of the "R14" box.
    const Found sif = findText(document, u"ppDBText21", u"S.I.F. 1234 - Inspecionado");
    // Stops the test if the text is missing, because the style check below goes through its
    // primitive.
    ASSERT_TRUE(sif);
    // The left edge depends on the font's width of the text, so the right edge is checked: 6.35 +
    // 184.4 = 190.75 mm.
    EXPECT_NEAR(sif.xMm() + sif.widthMm(), kMargin + 184.4, kTolerance);
    EXPECT_LT(sif.widthMm(), 60.0);
    // A primitive carries a reference to its style, which has to be looked up in the resources of
    // its own page.
    EXPECT_TRUE(document.page(0).resources().textStyleAt(sif.primitive->style).font.italic);
    const Found pageNumber = textsOf(document, u"ppSystemVariable3")[0];
    // Aligned to the right as well, ending at 193.95 mm whatever the number of digits.
    EXPECT_NEAR(pageNumber.xMm() + pageNumber.widthMm(), kMargin + 187.6, kTolerance);
}

TEST_F(QuarterReportPages, LegendCellsAndTotalsLeaveZeroQuartersEmptyAndTotalGeralPrintsZero) {
    struct LegendCase {
        const char* name;
        std::vector<Row> rows;
        bool weights;
        // An empty string and an empty list mean different things: a list with "" expects an
        // object that was found with no text in it, while {} expects no text object at all, as in
        // a collapsed weight column.
        std::map<QString, QStringList> values;  // detail values and totals by object
    };
    // The last pair of a row is the sum of the three before it: 3 + 0 + 2 = 5 pieces and 301.5 +
    // 180.25 = 481.75 kg. Both rows contain zeros, so blank and filled cells appear in the same
    // column.
    const std::vector<Row> mixed{{"União Europeia", "A", 3, 301.5, 0, 0.0, 2, 180.25, 5, 481.75},
                                 {"China", "B", 0, 0.0, 4, 1400.0, 0, 0.0, 4, 1400.0}};
    // Separates the two rules for zero: the columns of the quarters stay blank in rows and totals,
    // while the overall columns print 0 and 0,000.
    const std::vector<Row> zeros{{"Chile", "C", 0, 0.0, 0, 0.0, 0, 0.0, 0, 0.0}};
    const LegendCase cases[] = {
        {"mixed, with weights",
         mixed,
         true,
         {{"ppdbtcamalegHabilitacao", {"União Europeia", "China"}},
          {"ppdbtcamalegStatus", {"A", "B"}},
          {"ppdbtcamalegPecaTra", {"3", ""}},
          {"ppdbtcamalegTraseiro", {"301,500", ""}},
          {"ppdbtcamalegPecaDia", {"", "4"}},
          {"ppdbtcamalegdianteiro", {"", "1.400,000"}},
          {"ppdbtcamalegPecaAgulha", {"2", ""}},
          {"ppdbtcamalegAgulha", {"180,250", ""}},
          {"ppdbtcamalegPecasTotal", {"5", "4"}},
          {"ppdbtcamalegGeral", {"481,750", "1.400,000"}},
          {"ppcalccamalegPecaTra", {"3"}},
          {"ppcalccamalegTraseiro", {"301,500"}},
          {"ppcalccamalegPecaDia", {"4"}},
          {"ppcalccamalegdianteiro", {"1.400,000"}},
          {"ppcalccamalegPecaAgulha", {"2"}},
          {"ppcalccamalegAgulha", {"180,250"}},
          {"ppcalccamalegPecasTotal", {"9"}},
          {"ppcalccamalegGeral", {"1.881,750"}}}},
        {"only zeros",
         zeros,
         true,
         {{"ppdbtcamalegPecaTra", {""}},
          {"ppdbtcamalegTraseiro", {""}},
          {"ppdbtcamalegPecaAgulha", {""}},
          {"ppdbtcamalegPecasTotal", {"0"}},
          {"ppdbtcamalegGeral", {"0,000"}},
          {"ppcalccamalegPecaDia", {""}},
          {"ppcalccamalegdianteiro", {""}},
          {"ppcalccamalegPecasTotal", {"0"}},
          {"ppcalccamalegGeral", {"0,000"}}}},
        {"mixed, without weights",
         mixed,
         false,
         {{"ppdbtcamalegPecaTra", {"3", ""}},
          {"ppdbtcamalegTraseiro", {}},
          {"ppdbtcamalegdianteiro", {}},
          {"ppdbtcamalegPecasTotal", {"5", "4"}},
          {"ppdbtcamalegGeral", {}},
          {"ppcalccamalegPecasTotal", {"9"}},
          {"ppcalccamalegGeral", {}},
          {"pplblcamalegTraseiro", {}},
          {"pplblcamalegPecaTra", {"Peças"}}}},
    };
    for (const LegendCase& legendCase : cases) {
        SCOPED_TRACE(legendCase.name);
        // A new report for each case, so the widths start from the built layout.
        SetUp();
        ajustaColunasLegenda(*report, legendCase.weights);
        // The main report still gets one row, because the legend is printed as part of it.
        const PageDocument document = print({Piece{}}, legendCase.rows);
        EXPECT_EQ(textList(document, u"ppLabel29"), QStringList{"Legenda"});
        for (const auto& [name, expected] : legendCase.values) EXPECT_EQ(textList(document, name), expected) << name.toStdString();

        // Pieces under their caption: beside the weights, or across the whole quarter box.
        const Found pieces = textsOf(document, u"ppdbtcamalegPecaTra")[0];
        const Found heading = findText(document, u"pplblcamalegPecaTra", u"Peças");
        EXPECT_NEAR(pieces.xMm(), heading.xMm(), kTolerance);
        // The expected widths are rounded to hundredths, hence a wider tolerance than the one used
        // for places.
        EXPECT_NEAR(pieces.widthMm(), legendCase.weights ? 10.59 : 26.47, 0.005);
        const auto cells = findAll(document, u"pprecdbtcamalegPecaTra", PrimitiveKind::Box);
        // One box per legend row, even where the quantity is zero and its text is blank.
        ASSERT_EQ(cells.size(), legendCase.rows.size());
        EXPECT_NEAR(cells[0].widthMm(), legendCase.weights ? 12.70 : 28.92, 0.005);
        // Without weights the frames are gone too, not just their texts; a column of width 0
        // leaves no border behind.
        EXPECT_EQ(findAll(document, u"pprecdbtcamalegTraseiro").size(), legendCase.weights ? legendCase.rows.size() : 0u);
    }
}

TEST_F(QuarterReportPages, HiddenRegionsCloseTheirGapButTheHeaderDatesKeepTheirLines) {
    // One legend row, so the legend's height in the summary is known: heading, one line and
    // totals.
    const std::vector<Row> legendRows{{"China", "B", 0, 0.0, 4, 400.0, 0, 0.0, 4, 400.0}};
    struct RegionCase {
        const char* name;
        bool orderLine, slaughterDates, loadingDates, legend, observation;
    };
    const RegionCase cases[] = {
        {"everything", true, true, true, true, true},
        {"no order line", false, true, true, true, true},
        {"no slaughter dates", true, false, true, false, true},
        {"no date regions, no legend", false, false, false, false, true},
        {"no observation", true, true, false, true, false},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // All switches and texts have to be set before print, which generates the pages at once.
        breakByOrder(c.orderLine);
        report->object<Region>("ppRegionDataAbate").setVisible(c.slaughterDates);
        report->object<Region>("ppRegionDataCarregamento").setVisible(c.loadingDates);
        report->object<Label>("ppLblCarregaIniFimRel").setText("01/03/2024 a 05/03/2024");
        report->object<Label>("ppLabelDataInicial").setText("01/03/2024");
        report->object<Label>("ppLabelDataFinal").setText("05/03/2024");
        report->object<Region>("ppRegionObservacao").setVisible(c.observation);
        report->object<Memo>("ppMemoObservacao").setText("Conferido na doca 2.");
        const PageDocument document = print({Piece{}, Piece{.sequencia = 2}}, c.legend ? legendRows : std::vector<Row>{});
        ASSERT_EQ(document.pageCount(), 1);

        // Page header: each date range on its own line whether the other prints or not; the
        // header keeps its height under the filter frame.
        EXPECT_EQ(textsOf(document, u"ppLabelDataInicial").size(), c.slaughterDates ? 1u : 0u);
        // The two date lines have fixed places in the page header, 40.7 and 44.9 mm below the
        // margin. The second does not move up when the first is hidden, unlike the regions in the
        // invoice header and the summary.
        if (c.slaughterDates) EXPECT_NEAR(textsOf(document, u"ppLabelDataInicial")[0].yMm(), kMargin + 40.7, kTolerance);
        if (c.loadingDates)
            EXPECT_NEAR(textsOf(document, u"ppLblCarregaIniFimRel")[0].yMm(), kMargin + 44.9, kTolerance);
        else
            EXPECT_TRUE(textsOf(document, u"ppLblCarregaIniFimRel").empty());
        const double invoiceTop = kMargin + kPageHeader + kFamilyHeader + kDateHeader;
        // The body starts at the same height in all five cases, so hiding the dates does not
        // shorten the page header.
        EXPECT_NEAR(textsOf(document, u"ppDBText1")[0].yMm(), kMargin + kPageHeader + 0.4, kTolerance);

        // Invoice header: without the order line the headings stand at its top and it shrinks.
        const double headingsTop = invoiceTop + (c.orderLine ? 6.79 : 0);
        EXPECT_NEAR(findAll(document, u"ppreclblcamaLote", PrimitiveKind::Box)[0].yMm(), headingsTop + 0.36, kTolerance);
        EXPECT_EQ(textsOf(document, u"ppDBText8").size(), c.orderLine ? 1u : 0u);
        const double invoiceHeight = c.orderLine ? kInvoiceHeader : 9.09 + 0.52;
        // The first detail line moves up with the shrunken header: from 70.12 + 16.40 + 4.76 =
        // 91.28 mm to 70.12 + 9.61 + 4.76 = 84.49.
        EXPECT_NEAR(findAll(document, u"pprecdbtcamaLote", PrimitiveKind::Box)[0].yMm(), invoiceTop + invoiceHeight + kProductHeader,
                    kTolerance);
        EXPECT_EQ(textsOf(document, u"ppDBCalc2").size(), c.orderLine ? 1u : 0u);

        // Summary: the observation follows the legend, or takes its place.
        const double summaryTop = findAll(document, u"ppShape6", PrimitiveKind::Box)[0].yMm();
        // The design place of the observation, 14.78, is made up of 5.8 above the legend, 5.08 for
        // the legend's own object and 3.9 below it. The 5.08 is replaced by the printed height:
        // with one row 27.78 - 5.08 = 22.70 is added, and without a legend 5.08 is taken away.
        const double legendGrowth = c.legend ? 16.67 + 4.76 + 6.35 - 5.08 : -5.08;
        if (c.observation) {
            EXPECT_NEAR(findText(document, u"ppLabel28", u"Observação").yMm(), summaryTop + 14.78 + legendGrowth + 0.75, kTolerance);
            EXPECT_EQ(textList(document, u"ppMemoObservacao"), QStringList{"Conferido na doca 2."});
        } else {
            // Both the bar and the text must be gone, as the region hides its contents with it.
            EXPECT_TRUE(findAll(document, u"ppShape7").empty());
            EXPECT_TRUE(textsOf(document, u"ppMemoObservacao").empty());
        }
        EXPECT_EQ(textsOf(document, u"ppLabel29").size(), c.legend ? 1u : 0u);
    }
}

TEST_F(QuarterReportPages, TheGrandTotalStaysOnThePageOfTheLastFamilyWhenItFitsAndTheLegendMovesWhole) {
    const std::vector<Row> legendRows{{"União Europeia", "A", 3, 301.5, 0, 0.0, 0, 0.0, 3, 301.5},
                                      {"China", "B", 0, 0.0, 4, 1400.0, 0, 0.0, 4, 1400.0}};
    // 286.95 mm. What does not fit above this line moves to the next page.
    constexpr double limit = 297 - kMargin - 3.70;  // top of the page footer
    constexpr double bodyTop = kMargin + kPageHeader;
    // With two rows the legend is 16.67 + 9.52 + 6.35 = 32.54 mm high and starts 5.8 below the top
    // of the summary. Total and legend together thus need 38.34 mm, the total alone 5.56.
    constexpr double grandTotalBar = 5.56, legendTop = 5.8, legendHeight = 16.67 + 2 * 4.76 + 6.35;
    // The caption is 3.7 mm high and centred in its bar, which puts it 0.93 below the bar's top.
    constexpr double textInBar = (grandTotalBar - 3.7) / 2;
    enum Where { AllOnThePage, LegendOnTheNextPage, SummaryOnTheNextPage };
    std::set<Where> seen;
    // One more line each time: the room left under "Total Família" shrinks by 3.44 mm.
    for (int pieces = 36; pieces <= 54; ++pieces) {
        SCOPED_TRACE(pieces);
        SetUp();
        report->object<Memo>("ppMemoObservacao").setText("Conferido na doca 2.");
        std::vector<Piece> rows;
        for (int i = 1; i <= pieces; ++i) rows.push_back(Piece{.sequencia = i, .peso = 100.0 + i});
        const PageDocument document = print(rows, legendRows);

        const auto familyFooters = findAll(document, u"ppShape1", PrimitiveKind::Box);
        ASSERT_EQ(familyFooters.size(), 1u);
        const int page = familyFooters[0].page;
        // Measured from the family footer as printed, on whatever page it landed, so the
        // prediction does not need to know how many lines a page holds.
        const double room = limit - familyFooters[0].bottomMm();
        // With 40 mm left everything stays, with 20 mm the total stays and the legend moves, and
        // with 5 mm the whole summary moves.
        const Where where = room >= legendTop + legendHeight ? AllOnThePage
                            : room >= grandTotalBar          ? LegendOnTheNextPage
                                                             : SummaryOnTheNextPage;
        seen.insert(where);

        const Found total = findText(document, u"ppLabel26", u"Total Geral");
        ASSERT_TRUE(total);
        EXPECT_EQ(total.page, where == SummaryOnTheNextPage ? page + 1 : page) << "room " << room;
        EXPECT_NEAR(total.yMm(), (where == SummaryOnTheNextPage ? bodyTop : familyFooters[0].bottomMm()) + textInBar, kTolerance);
        EXPECT_EQ(textList(document, u"ppDBCalc3"), QStringList{QString::number(pieces)});

        // The legend is whole on one page: right under the grand total, or at the top of the next page.
        const auto legendBars = findAll(document, u"ppShape9", PrimitiveKind::Box);
        ASSERT_EQ(legendBars.size(), 1u);
        const auto legendTotals = textsOf(document, u"ppcalccamalegPecasTotal");
        ASSERT_EQ(legendTotals.size(), 1u);
        // 3 + 4 pieces from the two rows; since the totals line closes the legend, finding it on
        // the page of the bar shows that the legend was not split.
        EXPECT_EQ(legendTotals[0].text, "7");
        const int legendPage = where == AllOnThePage ? page : page + 1;
        EXPECT_EQ(legendBars[0].page, legendPage);
        EXPECT_EQ(legendTotals[0].page, legendPage);
        // On a new page the legend starts at 62.16 mm when the grand total moved with it, but at
        // 56.36 when it moved alone, without the 5.8 that separates it from the total.
        const double legendY = where == AllOnThePage          ? familyFooters[0].bottomMm() + legendTop
                               : where == SummaryOnTheNextPage ? bodyTop + legendTop
                                                               : bodyTop;
        EXPECT_NEAR(legendBars[0].yMm(), legendY, kTolerance);

        // The observation follows the legend 3.9 mm under it; only its grey bar with the caption
        // (4.9 mm) has to fit there, its text may go on on the next page.
        const Found observation = findText(document, u"ppLabel28", u"Observação");
        ASSERT_TRUE(observation);
        // A look at the room left under the legend: 8.8 mm are enough for the observation to start
        // there, otherwise it opens another page.
        const bool besideLegend = limit - (legendY + legendHeight) >= 3.9 + 4.9;
        EXPECT_EQ(observation.page, besideLegend ? legendPage : legendPage + 1);
        EXPECT_NEAR(observation.yMm(), (besideLegend ? legendY + legendHeight + 3.9 : bodyTop) + 0.75, kTolerance);
        const auto text = textsOf(document, u"ppMemoObservacao");
        ASSERT_EQ(text.size(), 1u);
        // The observation's text is the last thing in the report, so no empty page may follow it.
        EXPECT_EQ(document.pageCount(), text[0].page);
    }
    // Without this check a changed height could push one of the outcomes out of the range of
    // lengths, and its branch would go untested unnoticed.
    EXPECT_EQ(seen, (std::set<Where>{AllOnThePage, LegendOnTheNextPage, SummaryOnTheNextPage}));
}

TEST_F(QuarterReportPages, ASwitchedOffColumnPrintsNothing) {
    struct Column {
        const char16_t* headingFrame;
        const char16_t* heading;
        const char16_t* detailFrame;
        const char16_t* value;
        // A pointer to a member, so the table can name the switch and the loop can read it from
        // whichever case is being run.
        bool ColumnSwitches::*shownBy;  // nullptr: always shown
    };
    const Column columns[] = {
        {u"ppreclblcamaCamara", u"pplblcamaCamara", u"pprecdbtcamaCamara", u"ppdbtcamaCamara", &ColumnSwitches::camara},
        {u"ppreclblcamaLote", u"pplblcamaLote", u"pprecdbtcamaLote", u"ppdbtcamaLote", nullptr},
        {u"ppreclblcamaPeso", u"pplblcamaPeso", u"pprecdbtcamaPeso", u"ppdbtcamaPeso", &ColumnSwitches::peso},
        {u"ppreclblcamaHorarioExpedicao", u"pplblcamaExpedicao", u"pprecdbtcamaExpedicao", u"ppdbtcamaExpedicao",
         &ColumnSwitches::horarioExpedicao},
        {u"ppreclblcamaHabilitacao", u"pplblcamaHabilitacao", u"pprecdbtcamaHabilitacao", u"ppdbtcamaHabilitacao", nullptr},
        {u"ppreclblcamaComformePara", u"pplblcamaComformePara", u"pprecdbtcamaComformePara", u"ppdbtcamaComformePara",
         &ColumnSwitches::conformePara},
    };
    // All on, all off, and then each switch off by itself, so that a column tied to the wrong
    // switch shows up.
    const ColumnSwitches cases[] = {
        {true, true, true, true}, {false, false, false, false}, {false, true, true, true},
        {true, false, true, true}, {true, true, false, true},   {true, true, true, false},
    };
    // The totals and units of the five levels. The layout hides some by visibility and others by
    // width; on the page the result has to be the same.
    const char16_t* const weightTotals[] = {u"ppcalccamaProdutoPeso", u"ppcalccamaNfPeso", u"ppcalccamaDataPeso", u"ppcalccamaFamiliaPeso",
                                            u"ppcalccamaTotalPeso", u"pplblcamaProdutoPeso", u"pplblcamaNfPeso", u"pplblcamaDataPeso",
                                            u"pplblcamaFamiliaPeso", u"pplblcamaTotalPeso"};
    for (const ColumnSwitches& on : cases) {
        SCOPED_TRACE(testing::Message() << on.camara << on.conformePara << on.horarioExpedicao << on.peso);
        SetUp();
        ajustaColunasRelatorio(*report, on);
        // Two rows of one product: a heading is then expected once and a detail object twice.
        const PageDocument document = print({Piece{}, Piece{.sequencia = 2, .peso = 1234.5}});
        for (const Column& column : columns) {
            // The test for null comes first, as a column that is always shown has no switch to
            // read.
            const bool shown = !column.shownBy || on.*column.shownBy;
            SCOPED_TRACE(QString::fromUtf16(column.value).toStdString());
            EXPECT_EQ(findAll(document, column.headingFrame).size(), shown ? 1u : 0u);
            EXPECT_EQ(textsOf(document, column.heading).size(), shown ? 1u : 0u);
            EXPECT_EQ(findAll(document, column.detailFrame).size(), shown ? 2u : 0u);
            EXPECT_EQ(textsOf(document, column.value).size(), shown ? 2u : 0u);
            if (!shown) continue;
            // Where the layout put it.
            const auto& frame = report->object<ReportObject>(QString::fromUtf16(column.headingFrame));
            // The heading frame in the report serves as the reference for the detail frame on the
            // page, shifted by the margin.
            EXPECT_NEAR(findAll(document, column.detailFrame)[0].xMm(), kMargin + toMm(frame.left()), kTolerance);
            EXPECT_NEAR(findAll(document, column.detailFrame)[0].widthMm(), toMm(frame.width()), kTolerance);
        }
        for (const char16_t* name : weightTotals)
            EXPECT_EQ(textsOf(document, name).empty(), !on.peso) << QString::fromUtf16(name).toStdString();
        // The piece counts do not depend on the weight column and stay at 2 in each case.
        EXPECT_EQ(textList(document, u"ppDBCalc3"), QStringList{"2"});
        EXPECT_EQ(textList(document, u"ppDBCalc9"), QStringList{"2"});
    }
}

TEST_F(QuarterReportPages, ALongConformeParaTextStretchesItsLineAndEveryFrameOfIt) {
    // Contains no blanks, so the text can only be broken inside a word, and joining its lines
    // again must give exactly this string.
    const QString longStatus = QStringLiteral("UE/CHILE/CHINA/HONGKONG/ARABIASAUDITA/RUSSIA/EGITO/IRA/ISRAEL/SINGAPURA/FILIPINAS");
    for (const bool conformePara : {true, false}) {
        SCOPED_TRACE(conformePara ? "Conforme Para shown" : "Conforme Para off");
        SetUp();
        ajustaColunasRelatorio(*report, ColumnSwitches{true, conformePara, true, true});
        const PageDocument document = print({Piece{.sequencia = 1, .status = longStatus}, Piece{.sequencia = 2, .status = "UE"}});

        const QStringList lines = textList(document, u"ppdbtcamaComformePara");
        // The Lote column has no switch, so its frames can be used to measure the lines in both
        // cases.
        const auto lotes = findAll(document, u"pprecdbtcamaLote", PrimitiveKind::Box);
        ASSERT_EQ(lotes.size(), 2u);
        // The height of the first line is taken as the distance between the tops of the two
        // frames; this works because the lines follow each other without a gap.
        const double firstLineHeight = lotes[1].yMm() - lotes[0].yMm();
        if (!conformePara) {
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_NEAR(firstLineHeight, kDetailLine, kTolerance);
            continue;
        }
        // Cut at any character: every piece of the text prints, over several lines.
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()), longStatus);
        EXPECT_EQ(lines.last(), "UE");
        const auto memoLines = textsOf(document, u"ppdbtcamaComformePara");
        const double textHeight = memoLines[0].heightMm();
        // The text starts 0.1 mm below the top of the line, and the last entry is left out of the
        // count because it belongs to the second row.
        EXPECT_NEAR(firstLineHeight, 0.1 + (lines.size() - 1) * textHeight, kTolerance);
        EXPECT_GT(firstLineHeight, 2 * kDetailLine);
        for (const char16_t* name : {u"pprecdbtcamaCamara", u"pprecdbtcamaLote", u"pprecdbtcamaSequencial", u"pprecdbtcamaBanda",
                                     u"pprecdbtcamaSisbov", u"pprecdbtcamaPeso", u"pprecdbtcamaSif", u"pprecdbtcamaExpedicao",
                                     u"pprecdbtcamaHabilitacao", u"pprecdbtcamaComformePara"}) {
            const auto frames = findAll(document, name, PrimitiveKind::Box);
            ASSERT_EQ(frames.size(), 2u) << QString::fromUtf16(name).toStdString();
            // The frames grow with their line, not with their own contents: Lote holds a short
            // value and still reaches the full height. The second line returns to 3.44 mm, so the
            // stretch does not carry over.
            EXPECT_NEAR(frames[0].heightMm(), firstLineHeight, kTolerance);
            EXPECT_NEAR(frames[1].heightMm(), kDetailLine, kTolerance);
        }
    }
}
