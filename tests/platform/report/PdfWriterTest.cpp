// The report's own PDF writer against what Qt's PDF engine gave for the same pages: a valid file,
// fonts embedded as subsets with their characters, the same text, the same picture of each page;
// and what a report can hold at its edges (texts the font cannot draw, a text wider than its box,
// no page at all, a run stopped half way).

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include "platform/report/PdfDevice.h"
#include "support/PdfTools.h"
#include "support/QtPdfWriter.h"
#include "support/TempDir.h"

using namespace r14::report;
namespace pdf = r14::test::pdf;

namespace {

// A test that inspects the written file passes this list to hasTools first, so a machine without
// the tools reports a skip and not a failure.
const QStringList kTools{"pdftotext", "pdffonts", "pdftoppm", "qpdf"};

// Builds pages primitive by primitive, places in millimetres.
class DocumentBuilder {
public:
    // The title is looked for again in the pdfinfo output of the first test.
    DocumentBuilder() { document_.setTitle(QStringLiteral("Amostra")); }

    // The reference points into the document being built. The tests finish one page before they
    // ask for the next, and so never use it after another page was added.
    Page& page(double widthMm = 210, double heightMm = 297) { return document_.addPage(fromMm(widthMm), fromMm(heightMm)); }

    // The style is stored in the document's resources and the primitive keeps what textStyle
    // returns for it. The primitive therefore belongs to this document and means nothing in
    // another one.
    void text(Page& page, const QString& text, double x, double y, double w, double h, Font font = {}, HAlign align = HAlign::Left,
              QRgb color = 0xff000000) {
        Primitive p = placed(PrimitiveKind::Text, x, y, w, h);
        p.style = document_.resources().textStyle(TextStyle{std::move(font), align, color});
        page.addText(p, text);
    }
    // A zero height gives a horizontal line and a zero width a vertical one; the sample uses both.
    // penWidth is already in micrometres and does not go through fromMm like the places do: 700 is
    // 0.7 mm.
    void line(Page& page, double x, double y, double w, double h, Micrometres penWidth, QRgb pen = 0xff000000) {
        Primitive p = placed(PrimitiveKind::Line, x, y, w, h);
        p.style = document_.resources().paintStyle(PaintStyle{pen, penWidth, 0});
        page.add(p);
    }
    // The outline is opaque black in each case. The default fill of 0 has alpha 0 and so paints
    // nothing, and sides is a bit mask of the edges to draw.
    void box(Page& page, double x, double y, double w, double h, Micrometres penWidth, QRgb fill = 0, std::uint8_t sides = AllSides) {
        Primitive p = placed(PrimitiveKind::Box, x, y, w, h);
        p.style = document_.resources().paintStyle(PaintStyle{0xff000000, penWidth, fill});
        p.sides = sides;
        page.add(p);
    }
    void image(Page& page, const QImage& picture, double x, double y, double w, double h) {
        Primitive p = placed(PrimitiveKind::Image, x, y, w, h);
        p.style = document_.resources().picture(picture);
        page.add(p);
    }
    // Marks the document as complete and moves it out, so the builder is used up afterwards: call
    // this once, as the last step.
    PageDocument take() {
        document_.setComplete(true);
        return std::move(document_);
    }

private:
    // Fills in what all kinds share and leaves the style to the caller, because texts, lines and
    // boxes, and images each take theirs from a different resource call.
    Primitive placed(PrimitiveKind kind, double x, double y, double w, double h) {
        Primitive p;
        p.kind = kind;
        p.object = document_.resources().objectName(QStringLiteral("obj"));
        p.x = fromMm(x);
        p.y = fromMm(y);
        p.width = fromMm(w);
        p.height = fromMm(h);
        return p;
    }
    PageDocument document_;
};

Font arial(double size, bool bold = false, bool italic = false) { return Font{QStringLiteral("Arial"), size, bold, italic}; }

// A logo-like picture: a red disc on a transparent ground beside opaque stripes.
QImage logo() {
    QImage image(180, 90, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first; the ground also has to be
    // transparent for the file to carry an alpha channel worth comparing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(160, 20, 20));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(5, 5, 80, 80);
    painter.fillRect(95, 20, 80, 15, QColor(20, 90, 40));
    painter.fillRect(95, 55, 80, 15, QColor(200, 160, 20));
    return image;
}

// What the report draws, on two pages of two sizes.
PageDocument sample() {
    DocumentBuilder b;
    Page& first = b.page();
    b.image(first, logo(), 10, 10, 48.95, 24.5);
    b.text(first, QStringLiteral("Mapeamento Expedição Quartos"), 90, 12, 110, 7, arial(14, true), HAlign::Right);
    b.box(first, 10, 40, 190, 30, 265);
    b.text(first, QStringLiteral("Linha Produção:"), 12, 42, 30, 4, arial(8, true), HAlign::Right);
    b.text(first, QStringLiteral("(1) ABATE E QUARTEJAMENTO"), 43, 42, 80, 4, arial(8));
    b.text(first, QStringLiteral("Rastreabilidade: 2543-02/11/2026-ØØ-Ø-Ø"), 12, 47, 100, 4, arial(9, true));
    b.text(first, QStringLiteral("Serviço de Inspeção Federal - 2543 - BARRA DO GARÇAS - MT"), 60, 60, 120, 4, arial(8, false, true),
           HAlign::Center);
    b.box(first, 10, 75, 190, 6, 0, 0xffeeeeee);
    b.text(first, QStringLiteral("Açougue e Casa de Carnes São Jorge Ltda"), 12, 76, 120, 4, arial(9, true, true), HAlign::Left, 0xffb00000);
    for (int row = 0; row < 30; ++row) {
        const double y = 85 + row * 4;
        // The top edge is left out because the row above has already drawn its bottom edge there;
        // the first row starts at 85 mm, below the grey bar that ends at 81.
        b.box(first, 10, y, 190, 4, 1, 0, SideLeft | SideRight | SideBottom);
        b.text(first, QString::number(100 + row), 11, y + 0.3, 15, 3.4, arial(8), HAlign::Center);
        b.text(first, QStringLiteral("%L1").arg(45.5 + row * 1.25, 0, 'f', 3), 30, y + 0.3, 25, 3.4, arial(8), HAlign::Right);
        // This text is far wider than its 35 mm, so the sample also covers clipping, 30 times on
        // one page.
        b.text(first, QStringLiteral("UE / LISTA TRACES / HILTON / CHINA / MERCADO INTERNO"), 60, y + 0.3, 35, 3.4, arial(8));
    }
    b.line(first, 10, 210, 190, 0, 700, 0xff204080);
    b.line(first, 105, 215, 0, 20, 1);
    // No pen and a fill with alpha 0x80: a half-transparent red area, which makes the comparison
    // cover blending as well.
    b.box(first, 120, 215, 40, 20, 0, 0x80ff0000);
    b.text(first, QStringLiteral("Página 1 de 2"), 150, 285, 50, 4, arial(8), HAlign::Right);

    Page& second = b.page(297, 210);
    b.text(second, QStringLiteral("Resumo geral — classificação"), 10, 10, 200, 6, arial(11, true), HAlign::Center);
    b.box(second, 10, 20, 277, 100, 530);
    b.text(second, QStringLiteral("Total Família 1.234 Peças 56.789,012 kg"), 15, 30, 200, 4, arial(10, true));
    b.text(second, QStringLiteral("Página 2 de 2"), 230, 195, 50, 4, arial(8), HAlign::Right);
    return b.take();
}

struct Written {
    // dir has to stay the first member: members are initialised in the order of declaration, and
    // the two paths below are taken from it.
    r14::test::TempDir dir;
    QString ours = dir.path(QStringLiteral("ours.pdf"));
    QString qt = dir.path(QStringLiteral("qt.pdf"));
};

// Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this helper
// only: the calling test goes on, without the Qt file.
void writeBothWays(const PageDocument& document, Written& out) {
    ASSERT_TRUE(writePdf(document, out.ours));
    r14::test::writePdfThroughQt(document, out.qt);
}

// Gives 0 when pdfinfo prints no page count, since toInt of an empty capture is 0; a broken file
// thus fails the comparison with 1.
int pageCount(const QString& path) {
    const QString info = pdf::runTool(QStringLiteral("pdfinfo"), {path}).out;
    return QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info).captured(1).toInt();
}

}  // namespace

TEST(PdfWriter, WritesAValidFileWithEveryFontEmbeddedAsASubsetThatKnowsItsCharacters) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    Written out;
    writeBothWays(sample(), out);
    EXPECT_EQ(pdf::checkProblems(out.ours), QString());
    const std::vector<pdf::FontRow> fonts = pdf::fonts(out.ours);
    ASSERT_EQ(fonts.size(), 4u) << "regular, bold, italic and bold italic";
    for (const pdf::FontRow& font : fonts) {
        SCOPED_TRACE(font.name.toStdString());
        // Six capitals and a plus sign are the PDF mark of a subset font. The report asks for
        // Arial and the file is expected to hold Liberation Sans, so the machine running this
        // needs that substitute.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+LiberationSans")).match(font.name).hasMatch());
        EXPECT_EQ(font.type, QStringLiteral("CID TrueType"));
        EXPECT_EQ(font.encoding, QStringLiteral("Identity-H"));
        EXPECT_TRUE(font.embedded);
        EXPECT_TRUE(font.subset);
        // Identity-H codes are glyph numbers and say nothing about characters. Searching and
        // copying text need the map to Unicode that this flag stands for.
        EXPECT_TRUE(font.unicode);
    }
    // Each page has its own size; the document keeps its title and creator.
    const QString info = pdf::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                   QStringLiteral("2"), out.ours})
                             .out;
    // 210 x 297 mm is 595.28 x 841.89 points. The pattern accepts whole points only, so a page
    // written with decimals would fail here.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page\s+1 size:\s+595 x 842 pts)")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page\s+2 size:\s+842 x 595 pts)")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Title:\s+Amostra\n)"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Creator:\s+R14\n)"))));
}

TEST(PdfWriter, ReadsAndLooksAsWhatQtsEngineWroteForTheSamePages) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    Written out;
    const PageDocument document = sample();
    writeBothWays(document, out);
    const QString ours = pdf::text(out.ours);
    // Equality with Qt's file is not enough alone, since both could lose the same character; the
    // literal texts below, with accents, Ø and a long dash, close that gap.
    EXPECT_EQ(pdf::words(ours), pdf::words(pdf::text(out.qt)));
    EXPECT_EQ(pdf::text(out.ours, false), pdf::text(out.qt, false));
    for (const QString& expected : {QStringLiteral("Mapeamento Expedição Quartos"), QStringLiteral("2543-02/11/2026-ØØ-Ø-Ø"),
                                    QStringLiteral("BARRA DO GARÇAS"), QStringLiteral("Resumo geral — classificação")})
        EXPECT_TRUE(ours.contains(expected)) << expected.toStdString();
    for (int page = 1; page <= document.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const pdf::PixelDifference d = pdf::compare(pdf::render(out.ours, page), pdf::render(out.qt, page));
        // An ASSERT, because the differences below mean nothing for pictures of two sizes.
        ASSERT_TRUE(d.sameSize);
        // Edges of glyphs and of the picture may be smoothed otherwise; nothing stands elsewhere.
        EXPECT_LT(d.meanDifference, 0.5);
        EXPECT_LT(d.farApart, 0.0005);
    }
}

TEST(PdfWriter, TextsTheFontCannotDrawStillReadAsWritten) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    struct Case {
        const char* what;
        QString text;
        QString reads;
    };
    // Only the last case reads differently from what was written: the tab comes back as a space.
    // The digits of the third case take two UTF-16 units each, so a writer that goes unit by unit
    // would split them.
    const Case cases[] = {
        {"a ligature above U+3000, laid out by Qt", QStringLiteral("ﬁlé de alcatra"), QStringLiteral("ﬁlé de alcatra")},
        {"a character the font lacks", QStringLiteral("Câmara ☃ 3"), QStringLiteral("Câmara ☃ 3")},
        {"outside the Basic Multilingual Plane", QStringLiteral("Lote 𝟙𝟚"), QStringLiteral("Lote 𝟙𝟚")},
        {"control characters print as spaces", QStringLiteral("Nota\t501"), QStringLiteral("Nota 501")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b;
        Page& page = b.page();
        // The plain texts before and after show that handling the odd one does not disturb what is
        // drawn around it.
        b.text(page, QStringLiteral("Antes"), 10, 10, 60, 5, arial(10));
        b.text(page, c.text, 10, 20, 150, 6, arial(10));
        b.text(page, QStringLiteral("Depois"), 10, 30, 60, 5, arial(10));
        Written out;
        ASSERT_TRUE(writePdf(b.take(), out.ours));
        EXPECT_EQ(pdf::checkProblems(out.ours), QString());
        const QString text = pdf::text(out.ours, false);
        EXPECT_TRUE(text.contains(c.reads)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Antes")) && text.contains(QStringLiteral("Depois")));
        // The fonts that stand in for missing characters are held to the same rule as the main
        // one: embedded, and with their map to Unicode.
        for (const pdf::FontRow& font : pdf::fonts(out.ours)) EXPECT_TRUE(font.embedded && font.unicode) << font.name.toStdString();
    }
}

// A script no font of the machine draws (Oriya here, CJK on a machine without its fonts) prints
// as missing-glyph boxes; the file is whole and the texts around it read as written.
TEST(PdfWriter, TextsNoFontOfTheMachineDrawsPrintAsMissingGlyphs) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    const QString texts[] = {QString::fromUtf8("\u4e2d\u0b6e"), QString::fromUtf8("AÇOUGUE \u4e2d\u0b6e"),
                             QString::fromUtf8("\u0b6e"), QString::fromUtf8("\u0ba4\u0bae\u0bbf\u0bb4\u0bcd"),
                             QString::fromUtf8("\U0001F402 boi"), QString(QChar(0xFFFF)) + QStringLiteral(" fim"),
                             QString(QChar(0xD800)) + QStringLiteral(" só")};
    for (const QString& odd : texts) {
        SCOPED_TRACE(odd.toStdString());
        DocumentBuilder b;
        Page& page = b.page();
        b.text(page, QStringLiteral("Antes"), 10, 10, 60, 5, arial(10));
        b.text(page, odd, 10, 20, 150, 6, arial(10));
        b.text(page, QStringLiteral("Depois"), 10, 30, 60, 5, arial(10));
        Written out;
        ASSERT_TRUE(writePdf(b.take(), out.ours));
        EXPECT_EQ(pdf::checkProblems(out.ours), QString());
        const QString text = pdf::text(out.ours, false);
        EXPECT_TRUE(text.contains(QStringLiteral("Antes")) && text.contains(QStringLiteral("Depois"))) << text.toStdString();
        // Unlike in the test above, the map to Unicode is not asked for, since nothing is claimed
        // about how the odd text itself reads.
        for (const pdf::FontRow& font : pdf::fonts(out.ours)) EXPECT_TRUE(font.embedded) << font.name.toStdString();
    }
}

TEST(PdfWriter, ATextWiderThanItsBoxIsCutAtTheBox) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    const struct {
        HAlign align;
        const char* name;
    } alignments[] = {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
    for (const auto& a : alignments) {
        SCOPED_TRACE(a.name);
        DocumentBuilder b;
        Page& page = b.page();
        // Twenty bold capitals of 20 points need well over 100 mm and the box has 15. Left
        // alignment overflows to the right, right alignment to the left and centring to both
        // sides, so each case tests another edge.
        b.text(page, QStringLiteral("MMMMMMMMMMMMMMMMMMMM"), 20, 10, 15, 10, arial(20, true), a.align);
        Written out;
        writeBothWays(b.take(), out);
        const QImage image = pdf::render(out.ours, 1, 100);
        const double pixelsPerMm = 100 / 25.4;
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) > 128) continue;
                const double xMm = x / pixelsPerMm;
                (xMm >= 19.8 && xMm <= 35.2 ? inside : outside) += 1;
            }
        }
        // Without this a page with no ink at all would pass the check on the outside.
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
        // The cut concerns the picture; the text read from the file still has to match what Qt's
        // file gives.
        EXPECT_EQ(pdf::words(pdf::text(out.ours)), pdf::words(pdf::text(out.qt)));
    }
}

TEST(PdfWriter, AnEmptyDocumentIsOneBlankA4Page) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    PageDocument empty;
    Written out;
    ASSERT_TRUE(writePdf(empty, out.ours));
    EXPECT_EQ(pdf::checkProblems(out.ours), QString());
    EXPECT_EQ(pageCount(out.ours), 1);
    const QImage image = pdf::render(out.ours, 1, 30);
    // At 30 dpi an A4 page is 248.03 x 350.79 pixels; the tolerance of 1 covers rounding either
    // way.
    EXPECT_NEAR(image.width(), 210 / 25.4 * 30, 1);
    EXPECT_NEAR(image.height(), 297 / 25.4 * 30, 1);
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) marked += qGray(image.pixel(x, y)) < 255;
    EXPECT_EQ(marked, 0);
}

TEST(PdfWriter, PagesComeInTheirOrderAndTheSameDocumentGivesTheSameBytes) {
    if (!pdf::hasTools(kTools)) GTEST_SKIP() << "poppler-utils or qpdf not installed";
    DocumentBuilder b;
    const int pages = 60;
    for (int i = 1; i <= pages; ++i) {
        Page& page = b.page();
        for (int row = 0; row < 40; ++row) b.text(page, QStringLiteral("Linha %1 da página %2").arg(row).arg(i), 10, 20 + row * 5, 100, 4, arial(8));
        b.text(page, QStringLiteral("Página %1 de %2").arg(i).arg(pages), 150, 285, 50, 4, arial(8), HAlign::Right);
    }
    const PageDocument document = b.take();
    Written out;
    const QString again = out.dir.path(QStringLiteral("again.pdf"));
    ASSERT_TRUE(writePdf(document, out.ours));
    ASSERT_TRUE(writePdf(document, again));
    const QStringList texts = pdf::text(out.ours).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split leaves an extra piece after the last
    // page; hence at least, and not exactly, 60.
    ASSERT_GE(texts.size(), pages);
    for (int i = 1; i <= pages; ++i) EXPECT_TRUE(texts[i - 1].contains(QStringLiteral("Página %1 de %2").arg(i).arg(pages))) << i;

    // Workers finish pages in any order; the file does not show it.
    auto withoutDate = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        static const QRegularExpression date(QStringLiteral(R"(\(D:\d{14}Z\))"));
        // The creation date is the one part allowed to differ between the runs. Latin-1 turns each
        // byte into one character, so the binary streams are compared byte for byte.
        return QString::fromLatin1(file.readAll()).remove(date);
    };
    EXPECT_EQ(withoutDate(out.ours), withoutDate(again));
}

// Needs none of the external tools, as it looks at the directory and not into the PDF. The sample
// has two pages, which makes four runs; stopping at the last page counts too, although all pages
// are done by then.
TEST(PdfWriter, StoppedThroughProgressLeavesNoFileAndAnEarlierFileAsItWas) {
    const PageDocument document = sample();
    const int total = document.pageCount();
    for (const bool existed : {false, true}) {
        for (int stopAt = 1; stopAt <= total; ++stopAt) {
            SCOPED_TRACE(QStringLiteral("stop at %1, file there before: %2").arg(stopAt).arg(existed).toStdString());
            r14::test::TempDir dir;
            const QString path = dir.path(QStringLiteral("relatorio.pdf"));
            // The block closes the file, and so flushes it, before writePdf runs on the same path.
            if (existed) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("anterior");
            }
            std::vector<std::pair<int, int>> calls;
            PdfOptions options;
            options.progress = [&](int done, int all) {
                calls.emplace_back(done, all);
                // Returning false asks the writer to stop. With stopAt = 2 the calls are (1, 2)
                // and (2, 2), and the second one returns false.
                return done < stopAt;
            };
            EXPECT_FALSE(writePdf(document, path, options));
            // As many calls as stopAt means that none follows the refusal. It is an ASSERT because
            // the loop below indexes calls up to that number.
            ASSERT_EQ(static_cast<int>(calls.size()), stopAt);
            for (int i = 0; i < stopAt; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)], std::make_pair(i + 1, total));
            // Hidden files are listed as well, so a temporary file left behind by the stopped run
            // would show up here.
            EXPECT_EQ(QDir(dir.root()).entryList(QDir::Files | QDir::Hidden), existed ? QStringList{"relatorio.pdf"} : QStringList{});
            if (existed) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), "anterior");
            }
        }
    }
}
