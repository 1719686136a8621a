#include <gtest/gtest.h>

#include "support/ReportPages.h"
#include "platform/report/Generator.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Page header 10 mm, page footer 5 mm, detail lines 5 mm: 53 lines fit on a page
// (297 - 2 x 6.35 - 10 - 5 = 269.3 mm).
struct ListReport {
    explicit ListReport(int rows) {
        std::vector<Row> data;
        for (int i = 0; i < rows; ++i) data.push_back({QStringLiteral("Item %1").arg(i + 1), i + 1});
        dataset = makeDataset({"ITEM", "NUMERO"}, data);
        report.pipeline().setName("ppBDEPipeline1");
        report.pipeline().setDataset(dataset.get());
        report.pageHeader().setHeightMm(10);
        report.pageHeader().add<Label>("ppTitulo", "Lista").setBoxMm(0, 2, 100, 5);
        report.pageFooter().setHeightMm(5);
        report.pageFooter().add<Label>("ppRodape", "Rodapé").setBoxMm(0, 1, 50, 4);
        report.detail().setHeightMm(5);
        report.detail().add<DataField>("ppItem", "ITEM").setBoxMm(10, 0, 50, 5);
        report.summary().setHeightMm(8);
        report.summary().add<Label>("ppResumo", "Fim").setBoxMm(0, 1, 50, 5);
    }
    std::unique_ptr<r14::db::Dataset> dataset;
    Report report{"ppRelatorio"};
};

}  // namespace

TEST(Bands, PageHeaderAndFooterPrintOnEveryPageAndLinesFollowTheHeader) {
    ListReport list(120);
    const PageDocument document = generate(list.report);
    ASSERT_EQ(document.pageCount(), 3);  // 53 + 53 + 14 lines
    EXPECT_TRUE(document.isComplete());

    const auto headers = textsOf(document, u"ppTitulo");
    const auto footers = textsOf(document, u"ppRodape");
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_EQ(footers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(headers[i].page, i + 1);
        EXPECT_DOUBLE_EQ(headers[i].xMm(), 6.35);
        EXPECT_DOUBLE_EQ(headers[i].yMm(), 8.35);
        EXPECT_EQ(footers[i].page, i + 1);
        EXPECT_DOUBLE_EQ(footers[i].yMm(), 297 - 6.35 - 5 + 1);  // footer band at the bottom margin
    }

    const auto items = textsOf(document, u"ppItem");
    ASSERT_EQ(items.size(), 120u);
    struct Expected {
        int row;
        int page;
        double y;
    };
    const Expected expected[] = {{0, 1, 16.35}, {1, 1, 21.35}, {52, 1, 16.35 + 52 * 5}, {53, 2, 16.35}, {106, 3, 16.35}, {119, 3, 16.35 + 13 * 5}};
    for (const Expected& e : expected) {
        EXPECT_EQ(items[e.row].text, QStringLiteral("Item %1").arg(e.row + 1));
        EXPECT_EQ(items[e.row].page, e.page) << e.row;
        EXPECT_NEAR(items[e.row].yMm(), e.y, 1e-9) << e.row;
        EXPECT_DOUBLE_EQ(items[e.row].xMm(), 16.35);
    }
}

TEST(Bands, SummaryFollowsTheLastLineOrMovesToANewPageWhenItDoesNotFit) {
    struct Case {
        int rows;
        int summaryPage;
        double summaryY;
    };
    const Case cases[] = {
        {10, 1, 16.35 + 50 + 1},  // right under the last line
        {52, 1, 16.35 + 260 + 1}, // 9.3 mm left: it fits
        {53, 2, 16.35 + 1},       // 4.3 mm left, the summary needs 8: a new page with its page header
    };
    for (const Case& c : cases) {
        ListReport list(c.rows);
        const PageDocument document = generate(list.report);
        const auto summary = textsOf(document, u"ppResumo");
        ASSERT_EQ(summary.size(), 1u) << c.rows;
        EXPECT_EQ(summary[0].page, c.summaryPage) << c.rows;
        EXPECT_NEAR(summary[0].yMm(), c.summaryY, 1e-9) << c.rows;
        EXPECT_EQ(document.pageCount(), c.summaryPage) << c.rows;
        EXPECT_EQ(pagesOf(document, u"ppRodape").size(), static_cast<std::size_t>(c.summaryPage));
    }
}

TEST(Bands, TitlePrintsOnceAfterThePageHeaderOfTheFirstPage) {
    ListReport list(60);
    list.report.title().setHeightMm(12);
    list.report.title().add<Label>("ppTituloRelatorio", "Título").setBoxMm(0, 0, 80, 6);
    const PageDocument document = generate(list.report);
    const auto title = textsOf(document, u"ppTituloRelatorio");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].page, 1);
    EXPECT_DOUBLE_EQ(title[0].yMm(), 16.35);
    EXPECT_DOUBLE_EQ(textsOf(document, u"ppItem")[0].yMm(), 28.35);
}

TEST(Bands, AReportWithoutRowsStillPrintsItsHeaderSummaryAndFooter) {
    ListReport list(0);
    Group& group = list.report.addGroup("ppGroup1", "ITEM");
    group.header().setHeightMm(5);
    group.header().add<DataField>("ppCabecalhoGrupo", "ITEM").setBoxMm(0, 0, 50, 5);
    list.report.pageHeader().add<DataField>("ppItemNoCabecalho", "ITEM").setBoxMm(120, 2, 50, 5);
    list.report.summary().add<CalcValue>("ppTotal", CalcValue::Sum, "NUMERO").setBoxMm(60, 1, 30, 5);
    list.report.summary().add<CalcValue>("ppContagem", CalcValue::Count, "NUMERO").setBoxMm(100, 1, 30, 5);

    const PageDocument document = generate(list.report);
    ASSERT_EQ(document.pageCount(), 1);
    const Page& page = document.page(0);
    EXPECT_EQ(pageTexts(page), (QStringList{"ppTitulo=Lista", "ppItemNoCabecalho=", "ppResumo=Fim", "ppTotal=0", "ppContagem=0", "ppRodape=Rodapé"}));
    EXPECT_DOUBLE_EQ(findText(document, u"ppResumo", u"Fim").yMm(), 17.35);
}

TEST(Bands, FixedBandsKeepTheirHeightAndContentBandsFollowWhatTheyPrint) {
    ListReport list(2);
    Band& detail = list.report.detail();
    detail.setHeightMm(9);
    auto& optional = detail.add<Label>("ppOpcional", "extra");
    optional.setBoxMm(70, 4, 20, 4);

    // Fixed: 9 mm per line whatever prints.
    optional.setVisible(false);
    PageDocument document = generate(list.report);
    auto items = textsOf(document, u"ppItem");
    EXPECT_NEAR(items[1].yMm() - items[0].yMm(), 9.0, 1e-9);

    // Follows the content: as low as the lowest printed object, plus the bottom offset.
    detail.setHeightMode(Band::HeightMode::FollowsContent);
    document = generate(list.report);
    items = textsOf(document, u"ppItem");
    EXPECT_NEAR(items[1].yMm() - items[0].yMm(), 5.0, 1e-9);
    optional.setVisible(true);
    detail.setBottomOffset(fromMm(0.5));
    document = generate(list.report);
    items = textsOf(document, u"ppItem");
    EXPECT_NEAR(items[1].yMm() - items[0].yMm(), 8.5, 1e-9);
}

TEST(Bands, AHiddenBandDoesNotPrint) {
    ListReport list(3);
    list.report.summary().setVisible(false);
    list.report.pageHeader().setVisible(false);
    const PageDocument document = generate(list.report);
    EXPECT_TRUE(textsOf(document, u"ppResumo").empty());
    EXPECT_TRUE(textsOf(document, u"ppTitulo").empty());
    EXPECT_DOUBLE_EQ(textsOf(document, u"ppItem")[0].yMm(), 6.35);
}

TEST(Bands, ABandTallerThanAPageIsSplitBetweenLinesOfText) {
    ListReport list(1);
    auto& memo = list.report.summary().add<Memo>("ppMemoLongo");
    memo.setBoxMm(0, 8, 120, 4);
    memo.setStretch(true);
    memo.setFont("Arial", 8);
    QStringList lines;
    for (int i = 0; i < 150; ++i) lines << QStringLiteral("Linha %1").arg(i + 1);
    memo.setLines(lines);
    list.report.summary().setHeightMode(Band::HeightMode::FollowsContent);

    const PageDocument document = generate(list.report);
    const auto printed = textsOf(document, u"ppMemoLongo");
    ASSERT_EQ(printed.size(), 150u);
    ASSERT_GE(document.pageCount(), 2);
    EXPECT_NEAR(printed[0].yMm(), 16.35 + 5 + 8, 1e-9);  // the summary starts under the only line
    double previousY = 0;
    int previousPage = 1;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].text, QStringLiteral("Linha %1").arg(i + 1));
        EXPECT_LE(printed[i].bottomMm(), 297 - 6.35 - 5 + 1e-9) << i;  // above the page footer
        if (printed[i].page == previousPage) EXPECT_GT(printed[i].yMm(), previousY);
        else EXPECT_DOUBLE_EQ(printed[i].yMm(), 16.35);  // a continued band starts under the page header
        previousY = printed[i].yMm();
        previousPage = printed[i].page;
    }
    EXPECT_EQ(pagesOf(document, u"ppRodape").size(), static_cast<std::size_t>(document.pageCount()));
}

TEST(Bands, DataFieldsPrintDatesNumbersAndTextsInTheirForms) {
    auto data = makeDataset({"DATA_SAIDA", "CAMARA", "PESO", "BANDA", "STATUS"},
                            {{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 12, 1234.5, "D", "UE"},
                             {QDateTime(QDate(2024, 12, 31), QTime(18, 30)), QVariant(), -2.0, QVariant(), ""}});
    Report report("ppRelatorio");
    report.pipeline().setDataset(data.get());
    report.detail().setHeightMm(5);
    const char* fields[] = {"DATA_SAIDA", "CAMARA", "PESO", "BANDA", "STATUS"};
    for (int i = 0; i < 5; ++i) report.detail().add<DataField>(QStringLiteral("pp%1").arg(fields[i]), fields[i]).setBoxMm(i * 30, 0, 30, 5);
    report.object<DataField>("ppPESO").setNumberFormat(NumberFormat::weight());
    const PageDocument document = generate(report);
    EXPECT_EQ(textList(document, u"ppDATA_SAIDA"), (QStringList{"05/03/2024", "31/12/2024"}));
    EXPECT_EQ(textList(document, u"ppCAMARA"), (QStringList{"12", ""}));
    EXPECT_EQ(textList(document, u"ppPESO"), (QStringList{"1.234,500", "-2,000"}));
    EXPECT_EQ(textList(document, u"ppBANDA"), (QStringList{"D", ""}));
    report.object<DataField>("ppDATA_SAIDA").setDateFormat(DateFormat::dateTime());
    EXPECT_EQ(textList(generate(report), u"ppDATA_SAIDA"), (QStringList{"05/03/2024 00:00", "31/12/2024 18:30"}));
}
