/*
 * Writes a page document to a device as a PDF, front to back. The numbers of the catalog, page
 * tree and information are reserved first, because pages name their parent long before it is
 * written. Pages are taken from the pipeline in order, or encoded here when it returns one
 * unencoded, and each is written with the pictures and transparency states it is the first to
 * need. Fonts follow the last page, when their glyph sets are complete, and finish closes the
 * file.
 */
#include "platform/report/pdf/DocumentWriter.h"

#include <QDateTime>
#include <array>
#include <map>

#include "platform/report/pdf/Deflate.h"
#include "platform/report/pdf/EmbeddedFonts.h"
#include "platform/report/pdf/FallbackText.h"
#include "platform/report/pdf/PagePipeline.h"
#include "platform/report/pdf/PdfFile.h"
#include "platform/report/pdf/PdfImages.h"
#include "platform/report/pdf/TextStyles.h"

namespace r14::report::pdf {

namespace {

// What pages point at, each object written once, when a page first needs it.
class SharedResources {
public:
    SharedResources(PdfFile& file, Deflater& deflater, EmbeddedFonts& fonts, const PageResources& resources)
        : file_(file), deflater_(deflater), fonts_(fonts), resources_(resources) {}

    // The page's /Resources dictionary; the glyphs it draws are added to its fonts.
    void write(PdfBuffer& out, const PageUse& use) {
        out << "<<";
        // The dictionary is opened by the first font with glyphs, so a page without text gets
        // none. Fonts 0 and 2 as objects 5 and 9 give "/Font <</F0 5 0 R /F2 9 0 R>>".
        bool any = false;
        for (std::size_t f = 0; f < use.fonts.size(); ++f) {
            if (use.fonts[f].empty()) continue;
            const int index = static_cast<int>(f);
            out << (any ? " /F" : "/Font <</F");
            any = true;
            out.integer(index).space().reference(fonts_.object(index, file_));
            fonts_.use(index, use.fonts[f]);
        }
        if (any) out << ">>";
        if (!use.pictures.empty()) {
            out << "/XObject <<";
            for (const std::uint16_t picture : use.pictures) (out << "/I").integer(picture).space().reference(pictureObject(picture));
            out << ">>";
        }
        if (use.fillAlphas.any() || use.strokeAlphas.any()) {
            out << "/ExtGState <<";
            // Fill and stroke opacity have separate names, told apart by case alone: /a128 for
            // fills and /A128 for strokes. The page content must use the same names.
            for (int a = 0; a < 256; ++a) {
                if (use.fillAlphas[static_cast<std::size_t>(a)]) (out << "/a").integer(a).space().reference(alphaObject(a, false));
                if (use.strokeAlphas[static_cast<std::size_t>(a)]) (out << "/A").integer(a).space().reference(alphaObject(a, true));
            }
            out << ">>";
        }
        out << ">>";
    }

private:
    int pictureObject(std::uint16_t picture) {
        // A picture not seen before enters the map as 0, which marks it as unwritten; PDF reserves
        // object 0, so it cannot be a real number.
        int& object = pictures_[picture];
        if (object == 0) {
            object = file_.allocate();
            writeImage(resources_.pictureAt(picture), object, file_, deflater_);
        }
        return object;
    }

    int alphaObject(int alpha, bool stroke) {
        int& object = (stroke ? strokeAlphas_ : fillAlphas_)[static_cast<std::size_t>(alpha)];
        if (object == 0) {
            object = file_.allocate();
            PdfBuffer state;
            state << "<</Type /ExtGState " << (stroke ? "/CA " : "/ca ");
            // An alpha of 128 becomes 128 / 255, about 0.502.
            state.number(alpha / 255.0, 4) << ">>";
            file_.object(object, state.data());
        }
        return object;
    }

    PdfFile& file_;
    Deflater& deflater_;
    EmbeddedFonts& fonts_;
    const PageResources& resources_;
    std::map<std::uint16_t, int> pictures_;
    std::array<int, 256> fillAlphas_{}, strokeAlphas_{};
};

// The content must already be compressed, since the stream is declared as FlateDecode and written
// as it comes.
void writePage(PdfFile& file, int object, int parent, Micrometres width, Micrometres height, const std::string& content,
               SharedResources& shared, const PageUse& use) {
    const int contents = file.allocate();
    file.stream(contents, "/Filter /FlateDecode", content);
    PdfBuffer page;
    page << "<</Type /Page /Parent ";
    page.reference(parent) << " /MediaBox [0 0 ";
    page.integer(paperPoints(width)).space().integer(paperPoints(height)) << "] /Resources ";
    // This may write pictures and states to the file at once. The page's own dictionary is
    // therefore gathered in memory and handed over only afterwards, or one object would land
    // inside another.
    shared.write(page, use);
    page << " /Contents ";
    page.reference(contents) << ">>";
    file.object(object, page.data());
}

}  // namespace

bool writeDocument(const PageDocument& document, QIODevice& device, const PdfOptions& options) {
    PdfFile file(device);
    const int catalog = file.allocate(), pageTree = file.allocate(), info = file.allocate();
    Deflater deflater;
    EmbeddedFonts fonts;
    // Pixels per inch become pixels per mm, 1200 giving 47.24. Styles, pipeline and encoder must
    // all get this same value, or pages encoded by different routes would differ in scale.
    const double pixelsPerMm = options.resolution / 25.4;
    const TextStyles styles(document.resources(), pixelsPerMm, fonts);
    SharedResources shared(file, deflater, fonts, document.resources());
    std::vector<int> kids;

    const int total = document.pageCount();
    if (total == 0) {
        // As before: an empty document is one blank A4 page.
        kids.push_back(file.allocate());
        std::string content;
        // Even no content needs a valid zlib stream, because writePage declares the filter
        // regardless.
        deflater.compress({}, content);
        writePage(file, kids.back(), pageTree, fromMm(210), fromMm(297), content, shared, PageUse());
    } else {
        FallbackText fallback(fonts);
        // Only this encoder is given the fallback, which works on the shared fonts; it runs on the
        // calling thread, and the pipeline gets none.
        PageEncoder encoder(styles, pixelsPerMm, &fallback);
        PdfBuffer content;
        PagePipeline pipeline(document, styles, pixelsPerMm, pipelineThreads(total));
        for (int i = 0; i < total; ++i) {
            // Taking by index keeps pages and object numbers in document order, whichever page is
            // ready first.
            EncodedPage encoded = pipeline.take(i);
            const Page& page = document.page(i);
            if (!encoded.encoded) {
                encoder.encode(page, content, encoded.use);
                deflater.compress(content.data(), encoded.content);
            }
            kids.push_back(file.allocate());
            writePage(file, kids.back(), pageTree, page.width(), page.height(), encoded.content, shared, encoded.use);
            // Progress is reported once the page is written. Stopping here leaves out the fonts,
            // the page tree and the closing part of the file.
            if (options.progress && !options.progress(i + 1, total)) return false;
        }
    }
    fonts.write(file, deflater);

    PdfBuffer tree;
    tree << "<</Type /Pages /Count ";
    tree.integer(static_cast<std::int64_t>(kids.size())) << " /Kids [";
    // All pages hang directly under one root, and the order of Kids is the order in which readers
    // show them.
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (i) tree.space();
        tree.reference(kids[i]);
    }
    tree << "]>>";
    file.object(pageTree, tree.data());

    PdfBuffer information;
    information << "<</Title ";
    // A title in the options takes precedence over the document's own.
    information.textString(options.title.isEmpty() ? document.title() : options.title) << " /Creator ";
    information.textString(options.creator) << " /CreationDate (D:"
                                            << QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString()
                                            << "Z)>>";
    file.object(info, information.data());

    PdfBuffer root;
    root << "<</Type /Catalog /Pages ";
    root.reference(pageTree) << ">>";
    file.object(catalog, root.data());
    // This has to come last, as the cross-reference table needs the place of every object.
    file.finish(catalog, info);
    return true;
}

}  // namespace r14::report::pdf
