/*
 * Prints a main report whose summary holds a sub-report with its own dataset, and checks rows,
 * totals and vertical positions. LegendReport wires two datasets to two pipelines: the main rows
 * fill the detail band, the legend rows fill the child report inside the summary. A region placed
 * below the sub-report shows how following content moves when the child prints taller or shorter
 * than its designed 5 mm. The tests vary the legend rows or the sub-report's visibility, then
 * generate and measure.
 */
#include <gtest/gtest.h>

#include "support/ReportPages.h"
#include "platform/report/Generator.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Keeps both datasets and the report together because the pipelines hold raw pointers. The
// datasets are declared first, so they outlive the report on destruction.
struct LegendReport {
    LegendReport(const std::vector<Row>& legendRows) {
        main = makeDataset({"GRUPO", "PESO"}, {{"Traseiro", 10.0}, {"Traseiro", 20.0}});
        legend = makeDataset({"DESCRICAO_DESTINO", "QUANTIDADE_TRASEIRO", "PESO_TRASEIRO"}, legendRows);
        report.pipeline().setName("ppBDEPipeline1");
        report.pipeline().setDataset(main.get());
        report.detail().setHeightMm(5);
        report.detail().add<DataField>("ppGrupo", "GRUPO").setBoxMm(0, 0, 50, 5);

        Band& summary = report.summary();
        summary.setHeightMm(35.45);
        summary.setHeightMode(Band::HeightMode::FollowsContent);
        summary.add<Label>("ppLblTotalGeral", "Total Geral").setBoxMm(0, 0, 22.5, 5.56);
        auto& sub = summary.add<SubReport>("ppSubReportLegenda");
        // Designed 5 mm high, ending at 10.8 mm; the region below starts at 14.7. The gap of 3.9
        // mm stays the same when the sub-report's printed height changes.
        sub.setBoxMm(0, 5.8, 197.3, 5);
        auto& observation = summary.add<Region>("ppRegionObservacao");
        observation.setBoxMm(0, 14.7, 197.3, 10);
        observation.add<Label>("ppLblObservacao", "Observação").setBoxMm(1, 1, 30, 5);

        Report& child = sub.report();
        child.pipeline().setName("ppBDEPipeline2");
        child.pipeline().setDataset(legend.get());
        child.title().setHeightMm(16.67);
        child.title().add<Label>("ppLblLegenda", "Legenda").setBoxMm(0, 0, 40, 5);
        child.detail().setHeightMm(4.76);
        child.detail().add<DataField>("ppDestino", "DESCRICAO_DESTINO").setBoxMm(0, 0, 65, 4.76);
        auto& pieces = child.detail().add<DataField>("ppQtdTraseiro", "QUANTIDADE_TRASEIRO");
        pieces.setBoxMm(82.8, 0, 12.7, 4.76);
        // Hides zeros in the detail lines, so a destination without pieces prints an empty text
        // and not "0".
        pieces.setNumberFormat(NumberFormat().setBlankWhenZero(true));
        auto& weight = child.detail().add<DataField>("ppPesoTraseiro", "PESO_TRASEIRO");
        weight.setBoxMm(95.3, 0, 16.7, 4.76);
        weight.setNumberFormat(NumberFormat::weight().setBlankWhenZero(true));
        child.summary().setHeightMm(6.35);
        auto& total = child.summary().add<CalcValue>("ppTotalPesoTraseiro", CalcValue::Sum, "PESO_TRASEIRO");
        total.setBoxMm(95.3, 0, 16.7, 6.35);
        total.setNumberFormat(NumberFormat::weight().setBlankWhenZero(true));
        auto& count = child.summary().add<CalcValue>("ppTotalQtdTraseiro", CalcValue::Sum, "QUANTIDADE_TRASEIRO");
        // The piece total keeps the default number format, which prints the sum 3 + 0 + 2 as plain
        // "5".
        count.setBoxMm(82.8, 0, 12.7, 6.35);
    }
    std::unique_ptr<r14::db::Dataset> main;
    std::unique_ptr<r14::db::Dataset> legend;
    Report report{"ppRelatorio"};
};

}  // namespace

TEST(SubReport, PrintsItsOwnRowsWithItsTitleAndSummaryInsideTheBand) {
    LegendReport legend({{"UE", 3, 301.5}, {"Chile", 0, 0.0}, {"China", 2, 180.25}});
    const PageDocument document = generate(legend.report);
    ASSERT_EQ(document.pageCount(), 1);

    // 6.35 mm is the top margin; there is no page header, so the detail lines start right under
    // it.
    const double summaryTop = 6.35 + 10;  // two detail lines
    const double subTop = summaryTop + 5.8;
    EXPECT_NEAR(findText(document, u"ppLblLegenda", u"Legenda").yMm(), subTop, 1e-9);
    const auto destinations = textsOf(document, u"ppDestino");
    ASSERT_EQ(destinations.size(), 3u);
    const char* names[] = {"UE", "Chile", "China"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(destinations[i].text, names[i]);
        // Child bands are placed from the top of the sub-report: title first, then one line of
        // 4.76 mm for each row. The third row lies at 22.15 + 16.67 + 9.52 = 48.34 mm.
        EXPECT_NEAR(destinations[i].yMm(), subTop + 16.67 + 4.76 * i, 1e-9);
        EXPECT_NEAR(destinations[i].xMm(), 6.35, 1e-9);
    }
    // Chile's zeros still yield a text object, but an empty one, so the list keeps three entries.
    EXPECT_EQ(textList(document, u"ppQtdTraseiro"), (QStringList{"3", "", "2"}));
    EXPECT_EQ(textList(document, u"ppPesoTraseiro"), (QStringList{"301,500", "", "180,250"}));
    EXPECT_EQ(textList(document, u"ppTotalPesoTraseiro"), QStringList{"481,750"});
    EXPECT_EQ(textList(document, u"ppTotalQtdTraseiro"), QStringList{"5"});
    // 16.67 + 14.28 + 6.35 = 37.3 mm, which is 32.3 mm more than designed. The final 1 in the
    // check below is the label's offset inside its region.
    const double subHeight = 16.67 + 3 * 4.76 + 6.35;
    EXPECT_NEAR(findText(document, u"ppTotalPesoTraseiro", u"481,750").yMm(), subTop + 16.67 + 3 * 4.76, 1e-9);
    // The observation below moves down by how much the legend grew beyond its 5 mm.
    EXPECT_NEAR(findText(document, u"ppLblObservacao", u"Observação").yMm(), summaryTop + 14.7 + (subHeight - 5) + 1, 1e-6);
    // The main report's rows are not those of the legend.
    EXPECT_EQ(textList(document, u"ppGrupo"), (QStringList{"Traseiro", "Traseiro"}));
}

// Having no rows suppresses the child's title and summary too, so the sub-report takes no height
// at all. The region rises by the designed 5 mm: 16.35 + 14.7 - 5 + 1 = 27.05 mm.
TEST(SubReport, WithoutRowsItPrintsNothingAndWhatFollowsMovesUp) {
    LegendReport legend({});
    const PageDocument document = generate(legend.report);
    EXPECT_TRUE(textsOf(document, u"ppLblLegenda").empty());
    const double summaryTop = 6.35 + 10;
    EXPECT_NEAR(findText(document, u"ppLblObservacao", u"Observação").yMm(), summaryTop + 14.7 - 5 + 1, 1e-6);

    // Hidden (the summary's event when the legend is not asked for): the same.
    LegendReport hidden({{"UE", 1, 1.0}});
    // Here a row does exist, so only the visibility can make the sub-report vanish; its space
    // closes up as it does without rows.
    hidden.report.object<SubReport>("ppSubReportLegenda").setVisible(false);
    const PageDocument second = generate(hidden.report);
    EXPECT_TRUE(textsOf(second, u"ppDestino").empty());
    EXPECT_NEAR(findText(second, u"ppLblObservacao", u"Observação").yMm(), summaryTop + 14.7 - 5 + 1, 1e-6);
}

TEST(SubReport, ItsTotalsStartAgainOnEveryGeneration) {
    LegendReport legend({{"UE", 3, 1.5}});
    generate(legend.report);
    const PageDocument second = generate(legend.report);
    // Generating the same report twice must not carry the sum over: a total that was not reset
    // would print 3,000.
    EXPECT_EQ(textList(second, u"ppTotalPesoTraseiro"), QStringList{"1,500"});
}
