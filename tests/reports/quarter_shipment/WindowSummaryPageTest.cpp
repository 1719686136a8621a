// The end of a generated plant's day as the window writes it to PDF: the grand total follows the
// last family on its page whenever it fits there, the legend moves whole to the next page when it
// does not, and the observation follows the legend. Checked on the page model of the run and on
// the text of the PDF, page by page.

#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include "GeneratedPlantWindow.h"
#include "platform/report/Generator.h"
#include "platform/report/ReportModel.h"
#include "support/GeneratedPlant.h"
#include "support/TempDir.h"

namespace r14::test::window {
namespace {

constexpr double kPageFooterTop = 297 - 6.35 - 3.70;  // mm
constexpr double kGrandTotalBar = 5.56;

// The text of each page of a PDF.
QStringList pdfPages(const QString& path) {
    QStringList pages = pdftotextLayout(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// 1-based pages on which an object printed.
std::vector<int> pagesOf(const report::PageDocument& document, QStringView object) {
    std::vector<int> pages;
    for (int i = 0; i < document.pageCount(); ++i)
        if (!document.page(i).find(object).empty()) pages.push_back(i + 1);
    return pages;
}

TEST(SummaryPage, OnAGeneratedPlantsDaysTheGrandTotalStaysWithTheLastFamilyWhenItFits) {
    application();
    if (!hasPdftotext()) GTEST_SKIP() << "pdftotext not installed";
    GeneratedPlantWindow run(8, 30, 3);
    TF_RMapeamentoExpedicaoQuartosV8& window = run.window;
    TempDir dir;

    struct Case {
        QDate day;
        bool legendOnTheNextPage;  // the room under "Total Família" holds the grand total, not the legend
    };
    const Case cases[] = {{QDate(2026, 11, 2), false}, {QDate(2026, 11, 3), false}, {QDate(2026, 11, 4), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        window.cxDateEditDataAbate->setDate(c.day);
        window.cxDateEditDataAbateFinal->setDate(c.day);
        const QString pdf = dir.path(c.day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf"));
        ASSERT_TRUE(window.SalvarPdf(pdf));
        const report::PageDocument document = report::generate(*window.ppRelatorio);

        // Page model: the summary begins right under the last family footer.
        const std::vector<int> familyPages = pagesOf(document, u"ppShape1");
        ASSERT_FALSE(familyPages.empty());
        const int lastFamilyPage = familyPages.back();
        const report::Page& page = document.page(lastFamilyPage - 1);
        const report::Primitive& footer = page.primitives()[static_cast<std::size_t>(page.find(u"ppShape1").back())];
        const double room = kPageFooterTop - report::toMm(footer.y + footer.height);
        ASSERT_GE(room, kGrandTotalBar) << "the day ends with room for the grand total";
        EXPECT_EQ(pagesOf(document, u"ppLabel26"), std::vector<int>{lastFamilyPage});
        const int legendPage = lastFamilyPage + (c.legendOnTheNextPage ? 1 : 0);
        EXPECT_EQ(pagesOf(document, u"ppLabel29"), std::vector<int>{legendPage}) << "room " << room;
        EXPECT_EQ(pagesOf(document, u"ppcalccamalegPecasTotal"), std::vector<int>{legendPage}) << "the legend is whole";
        EXPECT_EQ(pagesOf(document, u"ppLabel28"), std::vector<int>{legendPage}) << "the observation follows the legend";
        EXPECT_EQ(document.pageCount(), legendPage);

        // The PDF the window wrote: the same pages.
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), document.pageCount());
        const QString pieces = QStringLiteral("%1 Peças").arg(window.cds_Relatorio->rowCount());
        const QString& last = pages[lastFamilyPage - 1];
        EXPECT_TRUE(last.contains(QStringLiteral("Total Família")));
        const qsizetype grandTotal = last.indexOf(QStringLiteral("Total Geral"));
        ASSERT_GE(grandTotal, 0) << last.toStdString();
        EXPECT_GT(grandTotal, last.lastIndexOf(QStringLiteral("Total Família")));
        EXPECT_TRUE(last.mid(grandTotal).section(QLatin1Char('\n'), 0, 0).contains(pieces));
        for (int i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].contains(QStringLiteral("Legenda")), i + 1 == legendPage) << "page " << i + 1;
            EXPECT_EQ(pages[i].contains(QStringLiteral("Observação")), i + 1 == legendPage) << "page " << i + 1;
        }
        if (c.legendOnTheNextPage) EXPECT_FALSE(pages[legendPage - 1].contains(QStringLiteral("Total Família")));
    }
    EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace r14::test::window
