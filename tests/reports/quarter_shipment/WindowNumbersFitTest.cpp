// A month of a 1,000-head plant as the window prints it: weights of millions of kilograms in the
// family, date and grand totals and in the legend's totals. No text on any page is wider than its
// box, so none is cut where the page is painted or written (the screen, the printer, the PDF), and
// a legend longer than a page goes on under its title and captions on every page it takes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QRegularExpression>

#include "GeneratedPlantWindow.h"
#include "platform/report/Generator.h"
#include "platform/report/TextMetrics.h"

namespace r14::test::window {
namespace {

using report::PrimitiveKind;

TEST(NumbersFit, OnAMonthOfALargePlantEveryTextFitsItsBoxAndTheLegendKeepsItsCaptions) {
    application();
    GeneratedPlantWindow run(21, 1000, 30);
    TF_RMapeamentoExpedicaoQuartosV8& window = run.window;
    window.cxDateEditDataAbate->setDate(QDate(2026, 11, 1));
    window.cxDateEditDataAbateFinal->setDate(QDate(2026, 12, 31));
    window.cbFiltrarDataAbate->setChecked(true);
    ASSERT_TRUE(window.reportRun().fetch(window.currentFilters(), {}));
    window.ppRelatorio->pipeline().setDataset(window.cds_Relatorio.get());
    const report::PageDocument document = window.reportRun().generate({});
    ASSERT_GT(document.pageCount(), 1000);

    report::TextMeasurer measurer;
    const QRegularExpression millions(QStringLiteral("^\\d{1,3}\\.\\d{3}\\.\\d{3},\\d{3}$"));
    int texts = 0, millionWeights = 0, legendPages = 0, legendTitles = 0, legendCaptions = 0;
    for (int i = 0; i < document.pageCount(); ++i) {
        const report::Page& page = document.page(i);
        for (const report::Primitive& p : page.primitives()) {
            if (p.kind != PrimitiveKind::Text) continue;
            const QStringView text = page.text(p);
            const report::Font& font = page.resources().textStyleAt(p.style).font;
            const report::Micrometres width = measurer.measure(font).width(text);
            ++texts;
            if (millions.match(text).hasMatch()) ++millionWeights;
            ASSERT_LE(width, p.width) << "page " << i + 1 << ", " << page.resources().objectNameAt(p.object).toStdString()
                                      << ": \"" << text.toString().toStdString() << "\" is " << width << " um in a box of "
                                      << p.width << " um";
        }
        if (!page.find(u"ppdbtcamalegHabilitacao").empty()) {
            ++legendPages;
            legendTitles += page.textsOf(u"ppLabel29").size() > 0;
            legendCaptions += page.textsOf(u"pplblcamalegHabilitacao").size() > 0;
        }
    }
    EXPECT_GT(texts, 100000);
    EXPECT_GE(millionWeights, 4);  // grand total, family totals, the legend's totals
    EXPECT_GE(legendPages, 2);     // the month's legend is longer than a page
    EXPECT_EQ(legendTitles, legendPages);
    EXPECT_EQ(legendCaptions, legendPages);
}

}  // namespace
}  // namespace r14::test::window
