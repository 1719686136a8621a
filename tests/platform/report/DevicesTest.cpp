/*
 * Checks what becomes of a generated report on its way out: written as a PDF, sent through a
 * QPrinter, painted on an image or dumped as text. Each test builds a Report, has generate turn it
 * into a PageDocument, and hands that document to writePdf, printDocument, paintPage or
 * dumpDocument. The PDF and printer tests share one two-page fixture, and two of them read the
 * text back with pdftotext where it is installed. The painting tests look at the pixels of a
 * QImage instead. Expected page positions are millimetres from the paper's corner, so a header
 * object appears 6.35 mm further right and down than its box says.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include "support/ReportPages.h"
#include "platform/report/Generator.h"
#include "platform/report/Painter.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/TextDump.h"
#include "support/TempDir.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Two pages: a header with a title and a right-aligned code, lines of (lot, weight), a footer.
struct ShippingReport {
    ShippingReport() {
        std::vector<Row> rows;
        // Row i is lot 100 + i with weight 1000 + 2.5 i, so the last one is "Lote 169". The 70
        // rows of 4 mm take 280 mm; with the 12 mm header, the 4 mm footer and the top margin of
        // 6.35 mm that is more than the 297 mm of an A4 page, which forces the second page.
        for (int i = 0; i < 70; ++i) rows.push_back({QStringLiteral("Lote %1").arg(100 + i), 1000.0 + i * 2.5});
        dataset = makeDataset({"LOTE", "PESO"}, rows);
        report.pipeline().setDataset(dataset.get());
        report.pageHeader().setHeightMm(12);
        auto& title = report.pageHeader().add<Label>("ppLabel1", "Mapeamento Expedição Quartos");
        title.setFont("Arial", 14, true);
        title.setBoxMm(0, 0, 120, 7);
        auto& code = report.pageHeader().add<Label>("ppLabel25", "R14");
        code.setFont("Arial", 11, true);
        code.setAlignment(HAlign::Right);
        // The right edge, 160 + 37.3 = 197.3 mm, is the width of an A4 page between two margins of
        // 6.35 mm, so the code ends at the right margin.
        code.setBoxMm(160, 0, 37.3, 6);
        report.detail().setHeightMm(4);
        auto& frame = report.detail().add<Shape>("pprecdbtcamaLote");
        frame.setBoxMm(0, 0, 60, 4);
        auto& lot = report.detail().add<DataField>("ppdbtcamaLote", "LOTE");
        lot.setFont("Arial", 8);
        lot.setBoxMm(1, 0.3, 58, 3.4);
        auto& weight = report.detail().add<DataField>("ppdbtcamaPeso", "PESO");
        weight.setFont("Arial", 8);
        weight.setAlignment(HAlign::Right);
        weight.setNumberFormat(NumberFormat::weight());
        weight.setBoxMm(70, 0.3, 40, 3.4);
        report.pageFooter().setHeightMm(4);
        auto& page = report.pageFooter().add<SystemVariable>("ppSystemVariable3", SystemVariable::PageOfTotal);
        page.setCaption("Página ");
        page.setFont("Arial", 8);
        page.setBoxMm(150, 0, 37.6, 4);
    }
    // Declared before the report because the pipeline is given a plain pointer to it: members are
    // destroyed in reverse order, so the dataset outlives the report that refers to it.
    std::unique_ptr<r14::db::Dataset> dataset;
    Report report{"ppRelatorio"};
};

// Runs a program to its end and returns its standard output as UTF-8. A program that cannot be
// started, or has not finished within 30 seconds, gives an empty string, so callers see "no tool"
// and "no output" alike.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

TEST(Devices, PdfTextsReadBackInTheirPlaces) {
    ShippingReport shipping;
    const PageDocument document = generate(shipping.report);
    ASSERT_EQ(document.pageCount(), 2);
    r14::test::TempDir dir;
    const QString path = dir.path("report.pdf");
    ASSERT_TRUE(writePdf(document, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // The name with ".tmp" added must be gone once writePdf has succeeded.
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The skip leaves the test here, so the checks above still count on a machine without the
    // tool.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    const QString text = run(pdftotext, {"-layout", path, "-"});
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. That is why the size is checked as a minimum.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    // The -layout option keeps vertical gaps as blank lines; dropping them lets the indexes below
    // count printed lines only.
    QStringList lines = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    // The title and the code share the first line, title on the left, code on the right.
    EXPECT_TRUE(lines[0].contains("Mapeamento Expedição Quartos")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].trimmed().endsWith("R14")) << lines[0].toStdString();
    // Then one line per row, lot and weight side by side, in row order; the footer last.
    EXPECT_TRUE(lines[1].contains("Lote 100")) << lines[1].toStdString();
    // The weight format has a dot for thousands, a comma for decimals and three decimals: row 0
    // holds 1000.0, row 1 holds 1002.5.
    EXPECT_TRUE(lines[1].contains("1.000,000")) << lines[1].toStdString();
    EXPECT_LT(lines[1].indexOf("Lote 100"), lines[1].indexOf("1.000,000"));
    EXPECT_TRUE(lines[2].contains("Lote 101")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains("1.002,500")) << lines[2].toStdString();
    EXPECT_TRUE(lines.last().contains("Página 1 de 2")) << lines.last().toStdString();
    const QStringList second = pages[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(second.last().contains("Página 2 de 2"));
    // Without pdffonts the program name is empty, run returns an empty string and the font check
    // is passed over.
    const QString fonts = run(QStandardPaths::findExecutable("pdffonts"), {path});
    // Liberation is accepted beside Arial because it is the usual substitute with the same
    // character widths on systems without Arial.
    if (!fonts.isEmpty()) EXPECT_TRUE(fonts.contains("Liberation") || fonts.contains("Arial")) << fonts.toStdString();
}

// Two ways of not getting a file are told apart: a path that cannot be opened throws a ReportError
// naming the file, while a stop asked for by the progress callback makes writePdf return false
// without an exception.
TEST(Devices, APdfThatCannotBeWrittenIsAClearErrorAndLeavesNoFile) {
    ShippingReport shipping;
    const PageDocument document = generate(shipping.report);
    r14::test::TempDir dir;
    const QString path = dir.path("missing-folder/report.pdf");
    try {
        writePdf(document, path);
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_TRUE(error.message().contains("report.pdf")) << error.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // Stopped half way: no file, and a file already there stays as it was.
    const QString existing = dir.path("report.pdf");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    PdfOptions options;
    // Returning false asks for a stop. The callback does so as soon as done reaches 1, while the
    // document has two pages, so the write is broken off before its end.
    options.progress = [](int done, int) { return done < 1; };
    EXPECT_FALSE(writePdf(document, existing, options));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    // The listing takes in files of any name, so a temporary file left behind by either attempt
    // would show up here.
    EXPECT_EQ(QDir(dir.root()).entryList(QDir::Files), QStringList{"report.pdf"});
}

#if defined(__GLIBC__)
// Every call of the C library's allocator tuning in this test program lands here.
namespace {
// Atomic because a library may tune the allocator from a thread of its own.
std::atomic<int> allocatorTunings{0};
}
// Stands outside the unnamed namespace because it needs external linkage: a definition in the
// program itself is found before the one in the shared C library. The 1 is mallopt's value for
// success, so callers carry on as usual although no setting changes.
extern "C" int mallopt(int, int) {
    ++allocatorTunings;
    return 1;
}

// The library runs inside the plant's host program: making and writing a report leaves that
// program's allocator as it found it.
TEST(Devices, MakingAndWritingAReportLeavesTheProgramsAllocatorAlone) {
    ShippingReport shipping;
    const PageDocument document = generate(shipping.report);
    r14::test::TempDir dir;
    ASSERT_TRUE(writePdf(document, dir.path("report.pdf")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path("printed.pdf"));
    ASSERT_TRUE(printDocument(document, printer));
    // The counter is not reset anywhere, so it also covers calls made since the program started,
    // during loading or in earlier tests.
    EXPECT_EQ(allocatorTunings.load(), 0);
}
#endif

TEST(Devices, ThePrinterDevicePrintsEveryPage) {
    ShippingReport shipping;
    const PageDocument document = generate(shipping.report);
    r14::test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path("printed.pdf"));
    ASSERT_TRUE(printDocument(document, printer));
    EXPECT_EQ(printer.docName(), "Report");
    // With fullPage the origin is the paper's corner and not the printer's own margin, which is
    // what the document's positions are measured from.
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    const QString text = run(pdftotext, {"-layout", dir.path("printed.pdf"), "-"});
    // The last of the 70 rows, 100 + 69, stands on the second page, so finding it shows that
    // printing went on past the first.
    EXPECT_TRUE(text.contains("Lote 169"));
    // One form feed per page: two pages and no blank one after them.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
}

TEST(Devices, PaintingAPageDrawsItsPrimitivesWhereTheModelPlacesThem) {
    Report report("r");
    report.pageHeader().setHeightMm(30);
    auto& black = report.pageHeader().add<Shape>("ppPreto");
    black.setBoxMm(10, 10, 20, 10);
    black.setFill(Qt::black);
    report.pageHeader().add<Label>("ppTexto", "MMMMMMMM").setBoxMm(50, 10, 60, 8);
    const PageDocument document = generate(report);

    const double scale = 4.0;  // pixels per millimetre
    QImage image(static_cast<int>(210 * scale), static_cast<int>(297 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        paintPage(document.page(0), painter, scale);
    }
    auto at = [&](double xMm, double yMm) { return QColor(image.pixel(static_cast<int>(xMm * scale), static_cast<int>(yMm * scale))); };
    // The box covers 16.35 to 36.35 mm across and 16.35 to 26.35 mm down. The first sample, at
    // 26.35 and 21.35 mm, is pixel (105, 85) well inside it; the second lies 5 mm left of its
    // edge.
    EXPECT_EQ(at(6.35 + 20, 6.35 + 15), QColor(Qt::black));
    EXPECT_EQ(at(6.35 + 5, 6.35 + 15), QColor(Qt::white));
    int dark = 0;
    // Counts the dark pixels within the label's own box, 60 by 8 mm. The threshold of 128 takes
    // the strokes and passes over their faint smoothed edges.
    for (int x = static_cast<int>((6.35 + 50) * scale); x < static_cast<int>((6.35 + 110) * scale); ++x)
        for (int y = static_cast<int>((6.35 + 10) * scale); y < static_cast<int>((6.35 + 18) * scale); ++y)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    // The header ends at 6.35 + 30 = 36.35 mm, so from 40 mm down the page must be blank. The
    // threshold of 250 is stricter here, to catch even a faint trace.
    int outside = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = static_cast<int>(40 * scale); y < image.height(); ++y) outside += qGray(image.pixel(x, y)) < 250;
    EXPECT_EQ(outside, 0);
}

// Lines come in the order the objects were added, with left, top, width and height in millimetres
// to two decimals. A bottom line is placed at the lower edge of its box, 6.35 + 5.03 = 11.38, with
// height 0. The box keeps its 32.20 mm although its band is only 20 mm high.
TEST(TextDump, OneLinePerPrimitiveWithPageNameKindPlaceAndText) {
    Report report("r");
    report.pageHeader().setHeightMm(20);
    report.pageHeader().add<Label>("ppLabel1", "Mapeamento Expedição Quartos").setBoxMm(120, 11.6, 74.7, 5.6);
    auto& line = report.pageHeader().add<Line>("ppLine9", Line::Bottom);
    line.setBoxMm(0, 0, 197.3, 5.03);
    report.pageHeader().add<Shape>("ppShapeFiltro").setBoxMm(0, 17.2, 197.3, 32.2);
    const PageDocument document = generate(report);
    EXPECT_EQ(dumpDocument(document),
              "1 | ppLabel1 | text | 126.35 17.95 74.70 5.60 | Mapeamento Expedição Quartos\n"
              "1 | ppLine9 | line | 6.35 11.38 197.30 0.00\n"
              "1 | ppShapeFiltro | box | 6.35 23.55 197.30 32.20\n");
}

TEST(Devices, ATextWiderThanItsBoxIsCutAtTheBox) {
    Report report("r");
    report.pageHeader().setHeightMm(30);
    auto& label = report.pageHeader().add<Label>("ppEstreito", "MMMMMMMMMMMMMMMMMMMM");
    label.setFont("Arial", 20, true);
    label.setBoxMm(20, 10, 15, 10);
    const PageDocument document = generate(report);
    const double scale = 4.0;
    QImage image(static_cast<int>(210 * scale), static_cast<int>(60 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(document.page(0), painter, scale);
    }
    int inside = 0, outside = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) > 128) continue;
            // Converts the pixel column back to a position within the band. The box edges fall
            // inside a pixel, as 26.35 mm is pixel 105.4, so the limits below allow 0.1 mm on
            // either side of 20 and 35.
            const double xMm = x / scale - 6.35;
            (xMm >= 19.9 && xMm <= 35.1 ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}
