/*
 * Generates reports from small in-memory datasets and checks on which page, at which position and
 * with which text each object comes out. ListReport builds a list whose band heights are known, so
 * expected positions can be worked out by hand, and ClosingSummary adds a more complex ending to
 * it. The tests adjust such a report, call generate and look objects up by name in the resulting
 * PageDocument. Positions are millimetres from the page edge, so they include the 6.35 mm margin.
 * The fixtures own the datasets and pipelines get plain pointers, so a fixture must stay alive
 * while generate runs.
 */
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
        // Row i holds "Item i+1" and the number i+1, so a printed text tells which row it came
        // from.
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
    // Declared before the report so that it is destroyed after it; the report's pipeline holds a
    // pointer to this dataset.
    std::unique_ptr<r14::db::Dataset> dataset;
    Report report{"ppRelatorio"};
};

}  // namespace

TEST(Bands, PageHeaderAndFooterPrintOnEveryPageAndLinesFollowTheHeader) {
    ListReport list(120);
    const PageDocument document = generate(list.report);
    // 269.3 mm of body divided by 5 mm gives 53 whole lines; the 4.3 mm left over cannot take
    // another.
    ASSERT_EQ(document.pageCount(), 3);  // 53 + 53 + 14 lines
    EXPECT_TRUE(document.isComplete());

    const auto headers = textsOf(document, u"ppTitulo");
    const auto footers = textsOf(document, u"ppRodape");
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_EQ(footers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(headers[i].page, i + 1);
        EXPECT_DOUBLE_EQ(headers[i].xMm(), 6.35);
        // Top margin 6.35 plus the label's own 2 mm within the band.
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
    // The body starts at 6.35 + 10 = 16.35. Row index 52 is the 53rd line, at 276.35, and ends at
    // 281.35, above the footer's top at 285.65. Index 53 would end at 286.35, so it opens page 2.
    // Index 106 opens page 3, and 119 is the 14th line there.
    const Expected expected[] = {{0, 1, 16.35}, {1, 1, 21.35}, {52, 1, 16.35 + 52 * 5}, {53, 2, 16.35}, {106, 3, 16.35}, {119, 3, 16.35 + 13 * 5}};
    for (const Expected& e : expected) {
        EXPECT_EQ(items[e.row].text, QStringLiteral("Item %1").arg(e.row + 1));
        EXPECT_EQ(items[e.row].page, e.page) << e.row;
        EXPECT_NEAR(items[e.row].yMm(), e.y, 1e-9) << e.row;
        // Left margin 6.35 plus the field's 10 mm.
        EXPECT_DOUBLE_EQ(items[e.row].xMm(), 16.35);
    }
}

// The summary of ListReport made like a report's closing: a framed grand total (0-5.56 mm), a
// legend sub-report that keeps together (6 mm down: a 10 mm title and 5 mm rows) and an
// observation box 3 mm under the legend (a frame growing with a bar and a memo of Arial 8 lines).
struct ClosingSummary {
    // Rebuilds the summary of the given list in place. This object owns the legend's dataset,
    // which the sub-report inside the list's report points to, so it must still exist when
    // generate is called.
    ClosingSummary(ListReport& list, int legendRows, int observationLines, double observationHeight = 10) {
        std::vector<Row> rows;
        for (int i = 0; i < legendRows; ++i) rows.push_back({QStringLiteral("Destino %1").arg(i + 1)});
        legend = makeDataset({"DESTINO"}, rows);
        Band& summary = list.report.summary();
        // The summary now takes its height from what it prints, which it needs because the legend
        // and the observation vary in length.
        summary.setHeightMode(Band::HeightMode::FollowsContent);
        // The plain "Fim" label would otherwise print over the grand total.
        list.report.object<Label>("ppResumo").setVisible(false);
        auto& bar = summary.add<Shape>("ppBarraTotal");
        bar.setBoxMm(0, 0, 197.3, 5.56);
        summary.add<Label>("ppTotalGeral", "Total Geral").setBoxMm(1, 1, 40, 4);
        auto& sub = summary.add<SubReport>("ppLegenda");
        sub.setBoxMm(0, 6, 197.3, 5);
        sub.setKeepTogether(true);
        Report& child = sub.report();
        child.pipeline().setName("ppBDEPipeline2");
        child.pipeline().setDataset(legend.get());
        child.title().setHeightMm(10);
        child.title().add<Label>("ppTituloLegenda", "Legenda").setBoxMm(0, 2, 60, 5);
        child.detail().setHeightMm(5);
        child.detail().add<Shape>("ppCelulaLegenda").setBoxMm(0, 0, 80, 5);
        child.detail().add<DataField>("ppLinhaLegenda", "DESTINO").setBoxMm(1, 0.5, 78, 4);
        auto& observation = summary.add<Region>("ppObservacao");
        // The sub-report is designed from 6 to 11 mm, so a top of 14 leaves a gap of 3 mm. That
        // gap is what has to survive when the legend prints taller than its 5 mm box.
        observation.setBoxMm(0, 14, 197.3, observationHeight);
        auto& frame = observation.add<Shape>("ppMolduraObservacao");
        frame.setBoxMm(0, 0, 197.3, observationHeight);
        // The memo grows with its lines and makes the region taller; the frame has no content of
        // its own and takes its growth from the region.
        frame.setStretchWithParent(true);
        observation.add<Label>("ppTituloObservacao", "Observação").setBoxMm(1, 1, 40, 4);
        auto& memo = observation.add<Memo>("ppMemoObservacao");
        memo.setBoxMm(1, 6, 190, 3.4);
        memo.setFont("Arial", 8);
        memo.setStretch(true);
        QStringList lines;
        for (int i = 0; i < observationLines; ++i) lines << QStringLiteral("Observação %1").arg(i + 1);
        memo.setLines(lines);
    }
    std::unique_ptr<r14::db::Dataset> legend;
};

TEST(Bands, TheSummaryFollowsTheLastLineAndOnlyTheLegendKeepsTogether) {
    // bodyTop is the margin plus the page header. limit, 285.65, is the top of the page footer,
    // which nothing in the body may cross.
    constexpr double bodyTop = 16.35, limit = 297 - 6.35 - 5;
    struct Case {
        const char* what;
        int rows, legendRows, observationLines;
        int totalPage;
        // With 48 rows 29.3 mm are left: the 5.56 mm total fits, but the legend needs 6 + 30 = 36
        // and moves to page 2. With 53 rows 4.3 mm are left, too little even for the total, so
        // both move. The added 1 is the label's offset inside the frame.
        double totalY;
        // Sixty legend rows need 310 mm, more than the 269.3 mm of an empty page, so keeping them
        // together is impossible and the legend starts where it stands.
        int legendPage;       // of the legend's title; 0: the legend breaks between pages
        double legendY;
        int observationPage;  // of its caption
        int lastLinePage;     // of the memo's last line, the last page
        // The last case uses 20. After 43 rows 54.3 mm are left, and the observation starts 6 + 30
        // + 3 = 39 mm down, which leaves 15.3 mm. Caption and the single memo line fit in that,
        // the 20 mm frame does not, and its blank remainder must not open a second page.
        double observationHeight = 10;
    };
    // Under n lines, 269.3 - 5 n mm are left on the first page; the legend with k rows is 10 + 5 k.
    const Case cases[] = {
        {"everything fits", 10, 4, 2, 1, bodyTop + 50 + 1, 1, bodyTop + 50 + 6 + 2, 1, 1},
        {"the grand total fits, the legend does not", 48, 4, 2, 1, bodyTop + 240 + 1, 2, bodyTop + 2, 2, 2},
        {"not even the grand total fits", 53, 4, 2, 2, bodyTop + 1, 2, bodyTop + 6 + 2, 2, 2},
        {"a legend taller than a page breaks where it must", 10, 60, 2, 1, bodyTop + 50 + 1, 0, bodyTop + 50 + 6 + 2, 2, 2},
        {"the observation breaks between its lines", 35, 4, 20, 1, bodyTop + 175 + 1, 1, bodyTop + 175 + 6 + 2, 1, 2},
        {"only the end of the observation's frame is left", 43, 4, 1, 1, bodyTop + 215 + 1, 1, bodyTop + 215 + 6 + 2, 1, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for every case, because ClosingSummary changes the report it is given.
        ListReport list(c.rows);
        ClosingSummary closing(list, c.legendRows, c.observationLines, c.observationHeight);
        const PageDocument document = generate(list.report);

        const auto total = textsOf(document, u"ppTotalGeral");
        ASSERT_EQ(total.size(), 1u);
        EXPECT_EQ(total[0].page, c.totalPage);
        EXPECT_NEAR(total[0].yMm(), c.totalY, 1e-9);
        // The grand total's frame is never cut.
        const auto bar = findAll(document, u"ppBarraTotal");
        ASSERT_EQ(bar.size(), 1u);
        // A full height in a single piece shows that the frame was not divided at a page break.
        EXPECT_NEAR(bar[0].heightMm(), 5.56, 1e-9);

        const auto title = textsOf(document, u"ppTituloLegenda");
        const auto rows = textsOf(document, u"ppLinhaLegenda");
        ASSERT_EQ(title.size(), 1u);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.legendRows));
        EXPECT_NEAR(title[0].yMm(), c.legendY, 1e-9);
        if (c.legendPage > 0) {
            EXPECT_EQ(title[0].page, c.legendPage);
            EXPECT_EQ(rows.back().page, c.legendPage) << "kept together";
        } else {
            // A legend too tall for any page must not first skip to a new one, which would waste
            // the space under the total.
            EXPECT_EQ(title[0].page, c.totalPage) << "right under the grand total";
            EXPECT_GT(rows.back().page, title[0].page);
        }
        // No row of the legend is cut: every cell is whole and above the page footer.
        for (const Found& cell : findAll(document, u"ppCelulaLegenda")) {
            // A cell cut by a page break would come out as pieces shorter than 5 mm.
            EXPECT_NEAR(cell.heightMm(), 5, 1e-9);
            EXPECT_LE(cell.bottomMm(), limit + 1e-9);
        }

        const auto caption = textsOf(document, u"ppTituloObservacao");
        const auto lines = textsOf(document, u"ppMemoObservacao");
        ASSERT_EQ(caption.size(), 1u);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.observationLines));
        // The exact position is compared just when caption and last legend row share a page. The
        // row's text lies 0.5 mm inside its 5 mm cell, so the caption is expected 4.5 + 3 + 1 =
        // 8.5 mm below it.
        EXPECT_EQ(caption[0].page, c.observationPage);
        EXPECT_EQ(lines.back().page, c.lastLinePage);
        // The observation follows the legend, 3 mm under it, on the legend's last page.
        if (caption[0].page == rows.back().page)
            EXPECT_NEAR(caption[0].yMm(), rows.back().yMm() - 0.5 + 5 + 3 + 1, 1e-9);
        for (const Found& line : lines) EXPECT_LE(line.bottomMm(), limit + 1e-9);
        // Its frame grows with it on each page it prints on.
        for (const Found& frame : findAll(document, u"ppMolduraObservacao")) {
            EXPECT_LE(frame.bottomMm(), limit + 1e-9);
            // A frame split between pages yields one piece per page, so each memo line is measured
            // against the piece on its own page.
            for (const Found& line : lines)
                if (line.page == frame.page) EXPECT_LE(line.bottomMm(), frame.bottomMm() + 1e-9);
        }
        EXPECT_EQ(document.pageCount(), c.lastLinePage) << "no page for the blank end of a frame";
        // Pages opened by the summary alone need their footer too.
        EXPECT_EQ(pagesOf(document, u"ppRodape").size(), static_cast<std::size_t>(document.pageCount()));
    }
}

TEST(Bands, TitlePrintsOnceAfterThePageHeaderOfTheFirstPage) {
    // Sixty rows run on to a second page, so a title repeated on each page would be found twice.
    ListReport list(60);
    list.report.title().setHeightMm(12);
    list.report.title().add<Label>("ppTituloRelatorio", "Título").setBoxMm(0, 0, 80, 6);
    const PageDocument document = generate(list.report);
    const auto title = textsOf(document, u"ppTituloRelatorio");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].page, 1);
    EXPECT_DOUBLE_EQ(title[0].yMm(), 16.35);
    // The 12 mm title pushes the first line from 16.35 to 28.35.
    EXPECT_DOUBLE_EQ(textsOf(document, u"ppItem")[0].yMm(), 28.35);
}

TEST(Bands, AReportWithoutRowsStillPrintsItsHeaderSummaryAndFooter) {
    ListReport list(0);
    // A group opens with a row, so without rows its header is absent from the expected texts
    // below.
    Group& group = list.report.addGroup("ppGroup1", "ITEM");
    group.header().setHeightMm(5);
    group.header().add<DataField>("ppCabecalhoGrupo", "ITEM").setBoxMm(0, 0, 50, 5);
    list.report.pageHeader().add<DataField>("ppItemNoCabecalho", "ITEM").setBoxMm(120, 2, 50, 5);
    list.report.summary().add<CalcValue>("ppTotal", CalcValue::Sum, "NUMERO").setBoxMm(60, 1, 30, 5);
    list.report.summary().add<CalcValue>("ppContagem", CalcValue::Count, "NUMERO").setBoxMm(100, 1, 30, 5);

    const PageDocument document = generate(list.report);
    ASSERT_EQ(document.pageCount(), 1);
    const Page& page = document.page(0);
    // The list is in print order. A field without a current row prints as empty text instead of
    // disappearing, while Sum and Count over no rows both print 0.
    EXPECT_EQ(pageTexts(page), (QStringList{"ppTitulo=Lista", "ppItemNoCabecalho=", "ppResumo=Fim", "ppTotal=0", "ppContagem=0", "ppRodape=Rodapé"}));
    // With no lines the summary starts at the top of the body: 16.35 plus the label's 1 mm.
    EXPECT_DOUBLE_EQ(findText(document, u"ppResumo", u"Fim").yMm(), 17.35);
}

TEST(Bands, FixedBandsKeepTheirHeightAndContentBandsFollowWhatTheyPrint) {
    ListReport list(2);
    Band& detail = list.report.detail();
    detail.setHeightMm(9);
    auto& optional = detail.add<Label>("ppOpcional", "extra");
    // Ends at 8 mm, lower than the item field's 5 mm, so it decides the content height whenever it
    // is visible.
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
    // The hidden label does not count, so the item field alone sets 5 mm, and the 9 mm set earlier
    // no longer applies.
    EXPECT_NEAR(items[1].yMm() - items[0].yMm(), 5.0, 1e-9);
    optional.setVisible(true);
    detail.setBottomOffset(fromMm(0.5));
    document = generate(list.report);
    items = textsOf(document, u"ppItem");
    // The visible label ends at 8 mm, and the bottom offset adds 0.5.
    EXPECT_NEAR(items[1].yMm() - items[0].yMm(), 8.5, 1e-9);
}

TEST(Bands, AHiddenBandDoesNotPrint) {
    ListReport list(3);
    list.report.summary().setVisible(false);
    list.report.pageHeader().setVisible(false);
    const PageDocument document = generate(list.report);
    EXPECT_TRUE(textsOf(document, u"ppResumo").empty());
    EXPECT_TRUE(textsOf(document, u"ppTitulo").empty());
    // A hidden page header gives up its 10 mm as well, so the first line starts right at the
    // margin.
    EXPECT_DOUBLE_EQ(textsOf(document, u"ppItem")[0].yMm(), 6.35);
}

TEST(Bands, ABandTallerThanAPageIsSplitBetweenLinesOfText) {
    ListReport list(1);
    auto& memo = list.report.summary().add<Memo>("ppMemoLongo");
    memo.setBoxMm(0, 8, 120, 4);
    memo.setStretch(true);
    memo.setFont("Arial", 8);
    QStringList lines;
    // Text of 8 points is about 2.8 mm high, so 150 lines need more than 400 mm against a body of
    // 269.3 mm, and at least one break is certain.
    for (int i = 0; i < 150; ++i) lines << QStringLiteral("Linha %1").arg(i + 1);
    memo.setLines(lines);
    list.report.summary().setHeightMode(Band::HeightMode::FollowsContent);

    const PageDocument document = generate(list.report);
    const auto printed = textsOf(document, u"ppMemoLongo");
    ASSERT_EQ(printed.size(), 150u);
    ASSERT_GE(document.pageCount(), 2);
    EXPECT_NEAR(printed[0].yMm(), 16.35 + 5 + 8, 1e-9);  // the summary starts under the only line
    // Starting at 0 on page 1 lets the first line pass the same check as those that follow.
    double previousY = 0;
    int previousPage = 1;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        // Numbered lines show that none is lost, repeated or moved at a page break.
        EXPECT_EQ(printed[i].text, QStringLiteral("Linha %1").arg(i + 1));
        EXPECT_LE(printed[i].bottomMm(), 297 - 6.35 - 5 + 1e-9) << i;  // above the page footer
        // On the same page each line must lie below the one before; on a new page the memo's 8 mm
        // offset does not apply again.
        if (printed[i].page == previousPage) EXPECT_GT(printed[i].yMm(), previousY);
        else EXPECT_DOUBLE_EQ(printed[i].yMm(), 16.35);  // a continued band starts under the page header
        previousY = printed[i].yMm();
        previousPage = printed[i].page;
    }
    EXPECT_EQ(pagesOf(document, u"ppRodape").size(), static_cast<std::size_t>(document.pageCount()));
}

TEST(Bands, DataFieldsPrintDatesNumbersAndTextsInTheirForms) {
    // The second row holds the awkward values: a time other than midnight, nulls, a negative
    // number and an empty string.
    auto data = makeDataset({"DATA_SAIDA", "CAMARA", "PESO", "BANDA", "STATUS"},
                            {{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 12, 1234.5, "D", "UE"},
                             {QDateTime(QDate(2024, 12, 31), QTime(18, 30)), QVariant(), -2.0, QVariant(), ""}});
    Report report("ppRelatorio");
    report.pipeline().setDataset(data.get());
    report.detail().setHeightMm(5);
    const char* fields[] = {"DATA_SAIDA", "CAMARA", "PESO", "BANDA", "STATUS"};
    // Objects are named "pp" plus the field, which is how the lookups below find them; the columns
    // are 30 mm apart.
    for (int i = 0; i < 5; ++i) report.detail().add<DataField>(QStringLiteral("pp%1").arg(fields[i]), fields[i]).setBoxMm(i * 30, 0, 30, 5);
    report.object<DataField>("ppPESO").setNumberFormat(NumberFormat::weight());
    const PageDocument document = generate(report);
    // The default form drops the time, so 18:30 shows up only after the format is changed below.
    EXPECT_EQ(textList(document, u"ppDATA_SAIDA"), (QStringList{"05/03/2024", "31/12/2024"}));
    // A null still produces an entry with empty text, so the lists stay aligned with the rows.
    EXPECT_EQ(textList(document, u"ppCAMARA"), (QStringList{"12", ""}));
    // The weight format prints three decimals, with a comma before them and dots between
    // thousands.
    EXPECT_EQ(textList(document, u"ppPESO"), (QStringList{"1.234,500", "-2,000"}));
    EXPECT_EQ(textList(document, u"ppBANDA"), (QStringList{"D", ""}));
    report.object<DataField>("ppDATA_SAIDA").setDateFormat(DateFormat::dateTime());
    // Generating again from the same report must pick up the new format and read the dataset from
    // its first row.
    EXPECT_EQ(textList(generate(report), u"ppDATA_SAIDA"), (QStringList{"05/03/2024 00:00", "31/12/2024 18:30"}));
}
