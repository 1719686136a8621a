/*
 * Drives the Viewer widget through its public calls and checks the page shown, the signals, the
 * zoom and its state after a broken-off generation. A viewer gets its pages either from
 * setDocument, with a finished document, or from generate, which fills one while reporting
 * progress. Page numbers in the viewer start at 1, with 0 meaning that no page is there, while the
 * document's pages and the thumbnail rows start at 0.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>

#include "support/ReportPages.h"
#include "platform/report/Painter.h"
#include "platform/report/Viewer.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Lines of 10 mm on 284.3 mm of printable height, without header or footer, put 28 on a page: 80
// rows give 28 + 28 + 24.
struct NumberedReport {
    explicit NumberedReport(int rows) {
        std::vector<Row> data;
        for (int i = 0; i < rows; ++i) data.push_back({i + 1});
        dataset = makeDataset({"NUMERO"}, data);
        report.pipeline().setDataset(dataset.get());
        report.detail().setHeightMm(10);
        report.detail().add<DataField>("ppNumero", "NUMERO").setBoxMm(0, 0, 30, 5);
    }
    std::unique_ptr<r14::db::Dataset> dataset;
    Report report{"ppRelatorio"};
};

}  // namespace

TEST(Viewer, NavigatesPagesAndReportsPageAndStatus) {
    NumberedReport numbered(80);  // 28 lines a page: 3 pages
    auto document = std::make_shared<PageDocument>(generate(numbered.report));
    ASSERT_EQ(document->pageCount(), 3);
    Viewer viewer;
    viewer.resize(900, 700);
    QSignalSpy pages(&viewer, &Viewer::pageChanged);
    QSignalSpy status(&viewer, &Viewer::statusChanged);
    viewer.setDocument(document);
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.statusText(), "Página 1 de 3");
    EXPECT_EQ(viewer.thumbnails()->model()->rowCount(), 3);

    struct Step {
        std::function<void()> action;
        int page;
    };
    // The steps depend on their order, as each starts on the page where the one before ended.
    // Moves past either end stop there: page 99 becomes 3 and page -4 becomes 1.
    const Step steps[] = {
        {[&] { viewer.nextPage(); }, 2},   {[&] { viewer.lastPage(); }, 3},  {[&] { viewer.nextPage(); }, 3},
        {[&] { viewer.priorPage(); }, 2},  {[&] { viewer.firstPage(); }, 1}, {[&] { viewer.priorPage(); }, 1},
        {[&] { viewer.goToPage(99); }, 3}, {[&] { viewer.goToPage(2); }, 2}, {[&] { viewer.goToPage(-4); }, 1},
    };
    for (const Step& step : steps) {
        // Drops the signals of earlier steps, so the count below belongs to this step alone.
        pages.clear();
        const int before = viewer.currentPage();
        step.action();
        EXPECT_EQ(viewer.currentPage(), step.page);
        EXPECT_EQ(viewer.statusText(), QStringLiteral("Página %1 de 3").arg(step.page));
        // Compares addresses: the view shows the page inside the document itself, not a copy.
        EXPECT_EQ(viewer.pageView()->page(), &document->page(step.page - 1));
        EXPECT_EQ(viewer.thumbnails()->currentIndex().row(), step.page - 1);
        // pageChanged must be emitted once for a real change and not at all when the page stays
        // the same, as with nextPage on the last page.
        if (before != step.page) {
            ASSERT_EQ(pages.count(), 1);
            EXPECT_EQ(pages.takeFirst().at(0).toInt(), step.page);
        } else {
            EXPECT_EQ(pages.count(), 0);
        }
    }
    EXPECT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), "Página 1 de 3");

    // Thumbnails are drawn pages.
    const QVariant thumbnail = viewer.thumbnails()->model()->data(viewer.thumbnails()->model()->index(0, 0), Qt::DecorationRole);
    const QImage picture = thumbnail.value<QImage>();
    EXPECT_EQ(picture.width(), ThumbnailModel::kWidth);
    EXPECT_GT(picture.height(), picture.width());
}

TEST(Viewer, ZoomFitsThePageWidthTheWholePageOrAPercentage) {
    NumberedReport numbered(3);
    Viewer viewer;
    viewer.resize(1000, 800);
    // Showing the widget makes Qt lay it out, so the viewport sizes read below are the real ones.
    viewer.show();
    viewer.setDocument(std::make_shared<PageDocument>(generate(numbered.report)));
    PageView& view = *viewer.pageView();
    const int dead = view.deadSpace();
    EXPECT_EQ(viewer.zoomMode(), ZoomMode::PageWidth);
    // The scale is in pixels per millimetre: the 210 mm of paper width fill the viewport except
    // for the dead space on both sides.
    EXPECT_NEAR(view.scale() * 210, view.viewport()->width() - 2 * dead, 1e-6);

    viewer.setZoomMode(ZoomMode::WholePage);
    // In this wide window the height is the limit, so the 297 mm fit exactly and the width only
    // has to stay within bounds.
    EXPECT_NEAR(view.scale() * 297, view.viewport()->height() - 2 * dead, 1e-6);
    EXPECT_LE(view.scale() * 210, view.viewport()->width() - 2 * dead + 1e-6);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);

    viewer.setZoomPercentage(150);
    EXPECT_EQ(viewer.zoomMode(), ZoomMode::Percentage);
    EXPECT_NEAR(view.scale(), pixelsPerMm(*view.viewport()) * 1.5, 1e-9);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    // The scroll range is the page height in pixels, rounded up, plus the space above and below,
    // less the visible part.
    EXPECT_EQ(view.verticalScrollBar()->maximum(),
              static_cast<int>(std::ceil(297 * view.scale())) + 2 * dead - view.viewport()->height());
}

TEST(Viewer, ACancelledGenerationLeavesTheViewerUsable) {
    NumberedReport numbered(2000);  // 28 lines a page
    Viewer viewer;
    viewer.resize(800, 600);
    int firstPageShownAt = -1;
    GenerateOptions options;
    options.progressInterval = 50;
    // Returns true throughout, so the stop can come only from cancelGeneration, called here while
    // generate is still running.
    options.progress = [&](int done, int) {
        if (firstPageShownAt < 0 && viewer.pageView()->page()) firstPageShownAt = done;
        if (done >= 300) viewer.cancelGeneration();
        return true;
    };
    EXPECT_FALSE(viewer.generate(numbered.report, options));
    EXPECT_FALSE(viewer.isGenerating());
    EXPECT_EQ(firstPageShownAt, 50);  // the first page was on show while the rest was generated
    ASSERT_TRUE(viewer.document());
    EXPECT_TRUE(viewer.document()->wasCancelled());
    EXPECT_EQ(viewer.pageCount(), 11);  // 300 lines: 10 full pages and part of an 11th
    EXPECT_EQ(viewer.statusText(), "Página 1 de 11 (geração interrompida)");
    viewer.lastPage();
    EXPECT_EQ(viewer.currentPage(), 11);
    EXPECT_EQ(textsOf(*viewer.document(), u"ppNumero").back().text, "300");

    // And it generates again, completely.
    EXPECT_TRUE(viewer.generate(numbered.report));
    EXPECT_EQ(viewer.pageCount(), 72);
    EXPECT_EQ(viewer.statusText(), "Página 1 de 72");
}

TEST(Viewer, AGenerationErrorLeavesTheViewerUsable) {
    NumberedReport numbered(3);
    // PESO is not in the dataset, so generation throws. The exception passes through the viewer,
    // which must still leave its generating state.
    numbered.report.detail().add<DataField>("ppPeso", "PESO");
    Viewer viewer;
    EXPECT_THROW(viewer.generate(numbered.report), ReportError);
    EXPECT_FALSE(viewer.isGenerating());
    EXPECT_EQ(viewer.pageCount(), 0);
    // With no pages, navigation does nothing and the current page stays 0.
    viewer.nextPage();
    EXPECT_EQ(viewer.currentPage(), 0);
}
