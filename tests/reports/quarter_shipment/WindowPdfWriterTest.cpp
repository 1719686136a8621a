// The PDF of a generated plant's report as the report's own writer makes it, against Qt's PDF
// engine drawing the same pages: a valid file, its fonts embedded as subsets, every text of the
// page model readable on its page, the same text as Qt's file and the same picture of the pages.

#include <QCheckBox>
#include <QDateEdit>

#include "GeneratedPlantWindow.h"
#include "platform/report/Generator.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/TextMetrics.h"
#include "support/PdfTools.h"
#include "support/QtPdfWriter.h"
#include "support/TempDir.h"

namespace r14::test::window {
namespace {

// The texts of a page that print whole: those wider than their box are cut there.
QStringList wholeTexts(const report::Page& page, report::TextMeasurer& measurer) {
    QStringList texts;
    for (const report::Primitive& p : page.primitives()) {
        if (p.kind != report::PrimitiveKind::Text) continue;
        const QString text = page.text(p).toString().simplified();
        const report::Font& font = page.resources().textStyleAt(p.style).font;
        if (!text.isEmpty() && measurer.measure(font).width(page.text(p)) <= p.width) texts << text;
    }
    return texts;
}

TEST(PdfOfAGeneratedPlant, ReadsAndLooksAsWhatQtsEngineWroteForTheSamePages) {
    application();
    if (!pdf::hasTools({"pdftotext", "pdffonts", "pdftoppm", "qpdf"})) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    GeneratedPlantWindow run(8, 15, 3);
    TF_RMapeamentoExpedicaoQuartosV8& window = run.window;
    window.cxDateEditDataAbate->setDate(QDate(2026, 11, 2));
    window.cxDateEditDataAbateFinal->setDate(QDate(2026, 11, 4));
    TempDir dir;
    const QString fromWindow = dir.path(QStringLiteral("janela.pdf")), ours = dir.path(QStringLiteral("nosso.pdf")),
                  qt = dir.path(QStringLiteral("qt.pdf"));
    ASSERT_TRUE(window.SalvarPdf(fromWindow));
    const report::PageDocument document = report::generate(*window.ppRelatorio);
    ASSERT_GT(document.pageCount(), 5);
    ASSERT_TRUE(report::writePdf(document, ours));
    writePdfThroughQt(document, qt);

    EXPECT_EQ(pdf::checkProblems(fromWindow), QString());
    EXPECT_EQ(pdf::checkProblems(ours), QString());
    const std::vector<pdf::FontRow> fonts = pdf::fonts(ours);
    EXPECT_FALSE(fonts.empty());
    for (const pdf::FontRow& font : fonts) EXPECT_TRUE(font.embedded && font.subset && font.unicode) << font.name.toStdString();

    const QString text = pdf::text(ours);
    EXPECT_EQ(pdf::words(text), pdf::words(pdf::text(qt)));
    const QStringList pages = pdf::words(text).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), document.pageCount());
    report::TextMeasurer measurer;
    for (int i = 0; i < document.pageCount(); ++i) {
        for (const QString& expected : wholeTexts(document.page(i), measurer))
            EXPECT_TRUE(pages[i].contains(expected)) << "page " << i + 1 << ": " << expected.toStdString();
    }

    for (const int page : {1, document.pageCount() / 2, document.pageCount()}) {
        SCOPED_TRACE(page);
        const pdf::PixelDifference d = pdf::compare(pdf::render(ours, page), pdf::render(qt, page));
        ASSERT_TRUE(d.sameSize);
        EXPECT_LT(d.meanDifference, 0.5);
        EXPECT_LT(d.farApart, 0.0005);
    }
    EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace r14::test::window
