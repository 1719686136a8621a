/*
 * Collects the fonts a document uses and writes each as a subset of the glyphs drawn. A font gets
 * an index from add, an object number when a page first refers to it, and its contents only in
 * write, so write must follow the last page. Each font becomes a chain of objects: a Type0 font
 * names a CID font, which names a descriptor, which names the font file if there is one, while a
 * separate map leads from glyphs back to characters for search and copy.
 */
#include "platform/report/pdf/EmbeddedFonts.h"

#include "platform/report/pdf/Deflate.h"
#include "platform/report/pdf/FontProgram.h"
#include "platform/report/pdf/PdfFile.h"
#include "platform/report/pdf/ToUnicodeMap.h"

namespace r14::report::pdf {

namespace {

// Six capitals naming a subset, the same for the same glyphs of the same font.
QString subsetTag(const QString& fontName, const std::vector<std::uint16_t>& glyphs) {
    std::uint64_t hash = 1469598103934665603ull;
    // The result depends on order, so the same glyphs must come in the same order to give the same
    // tag.
    auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (const QChar c : fontName) mix(c.unicode());
    for (const std::uint16_t g : glyphs) mix(g);
    QString tag;
    for (int i = 0; i < 6; ++i) {
        // The letters are base 26 digits, lowest first: a hash of 27 would give "BBAAAA".
        tag += QChar(u'A' + static_cast<char16_t>(hash % 26));
        hash /= 26;
    }
    return tag;
}

std::string_view bytesOf(const QByteArray& data) { return {data.constData(), static_cast<std::size_t>(data.size())}; }

// Runs of consecutive glyphs: "first [w w w]".
void writeWidths(PdfBuffer& out, const std::vector<std::uint16_t>& glyphs, const std::vector<double>& advances) {
    // Glyphs 0, 3, 4, 5 and 9 give three runs, starting at 0, 3 and 9. The list should be
    // ascending, as each break in the sequence starts another run.
    out << "/W [";
    for (std::size_t i = 0; i < glyphs.size();) {
        std::size_t end = i + 1;
        while (end < glyphs.size() && glyphs[end] == glyphs[end - 1] + 1) ++end;
        out.integer(glyphs[i]) << " [";
        for (std::size_t k = i; k < end; ++k) {
            if (k > i) out.space();
            // A glyph beyond the table of advances gets width 0 rather than a read past its end.
            out.number(glyphs[k] < advances.size() ? advances[glyphs[k]] : 0.0, 4);
        }
        out << "] ";
        i = end;
    }
    out << ']';
}

}  // namespace

int EmbeddedFonts::add(const QRawFont& font) {
    const QString key = FontFace::keyOf(font);
    const auto found = index_.find(key);
    if (found != index_.end()) return found->second;
    fonts_.push_back(Font{std::make_unique<FontFace>(font), {}, 0});
    // The index is the position in fonts_ and also the number in the page's /F name, so entries
    // must not be removed or reordered.
    const int index = static_cast<int>(fonts_.size() - 1);
    index_.emplace(key, index);
    return index;
}

int EmbeddedFonts::object(int index, PdfFile& file) {
    Font& font = fonts_[static_cast<std::size_t>(index)];
    // Only the number is reserved here, which lets pages refer to a font whose glyphs are not all
    // known yet.
    if (font.object == 0) font.object = file.allocate();
    return font.object;
}

void EmbeddedFonts::write(PdfFile& file, Deflater& deflater) const {
    // A font without an object number was never named by a page, so nothing is written for it.
    for (const Font& font : fonts_)
        if (font.object != 0) write(font, file, deflater);
}

void EmbeddedFonts::write(const Font& font, PdfFile& file, Deflater& deflater) const {
    const FontFace& face = *font.face;
    const FontMetrics metrics = readMetrics(face);
    GlyphSet used = font.used;
    // Glyph 0 is the one shown for missing characters, and a font program has to contain it. It is
    // added to a copy, leaving the collected set as it was.
    used.add(0);
    const std::vector<std::uint16_t> glyphs = used.glyphs();
    const auto characters = charactersOf(face, glyphs);
    std::vector<char32_t> unicodes;
    for (const auto& [glyph, c] : characters) unicodes.push_back(c);

    const bool trueType = hasTrueTypeOutlines(face);
    const QByteArray program = subsetFont(face, glyphs, unicodes);
    // The tag and plus sign mark a subset, so they are left out when there is no program to embed
    // and the plain name must find an installed font.
    const QString name = (program.isEmpty() ? QString() : subsetTag(metrics.postScriptName, glyphs) + QLatin1Char('+')) + metrics.postScriptName;
    const QByteArray baseFont = "/" + name.toLatin1();

    // All numbers are taken before anything is written, because the dictionaries refer to objects
    // that come later.
    const int descendant = file.allocate(), descriptor = file.allocate(), toUnicode = file.allocate();
    const int fontFile = program.isEmpty() ? 0 : file.allocate();

    PdfBuffer type0;
    // With Identity-H the two-byte codes in the text are glyph numbers themselves, so the subset
    // must keep the font's original numbering.
    type0 << "<</Type /Font /Subtype /Type0 /BaseFont " << bytesOf(baseFont) << " /Encoding /Identity-H /DescendantFonts [";
    type0.reference(descendant) << "] /ToUnicode ";
    type0.reference(toUnicode) << ">>";
    file.object(font.object, type0.data());

    PdfBuffer cid;
    cid << "<</Type /Font /Subtype " << (trueType ? "/CIDFontType2" : "/CIDFontType0") << " /BaseFont " << bytesOf(baseFont)
        << " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor ";
    cid.reference(descriptor);
    if (trueType) cid << " /CIDToGIDMap /Identity";
    cid.space();
    writeWidths(cid, glyphs, metrics.advances);
    cid << ">>";
    file.object(descendant, cid.data());

    PdfBuffer fd;
    int flags = 4;  // symbolic: glyphs are named by index, not by a standard encoding
    // The flags add up: an italic serif font has 4 + 2 + 64 = 70.
    if (metrics.fixedPitch) flags |= 1;
    if (metrics.serif) flags |= 2;
    if (metrics.italic) flags |= 64;
    fd << "<</Type /FontDescriptor /FontName " << bytesOf(baseFont) << " /Flags ";
    fd.integer(flags) << " /FontBBox [";
    fd.number(metrics.bboxLeft, 0).space().number(metrics.bboxBottom, 0).space().number(metrics.bboxRight, 0).space().number(metrics.bboxTop, 0);
    fd << "] /ItalicAngle ";
    fd.number(metrics.italicAngle, 2) << " /Ascent ";
    fd.number(metrics.ascent, 0) << " /Descent ";
    fd.number(metrics.descent, 0) << " /CapHeight ";
    // The stem width is not measured but chosen from two fixed values by weight.
    fd.number(metrics.capHeight, 0) << " /StemV " << (metrics.bold ? "120" : "80");
    if (fontFile) {
        fd << (trueType ? " /FontFile2 " : " /FontFile3 ");
        fd.reference(fontFile);
    }
    fd << ">>";
    file.object(descriptor, fd.data());

    std::string compressed;
    // The view points into a temporary that lives until the end of this statement, so the
    // compression has to happen within it.
    deflater.compress(bytesOf(toUnicodeCMap(characters)), compressed);
    file.stream(toUnicode, "/Filter /FlateDecode", compressed);

    if (fontFile) {
        deflater.compress(bytesOf(program), compressed);
        // Length1 is the size of the TrueType program before compression, hence program.size() and
        // not compressed.size().
        PdfBuffer dictionary;
        // A font of PostScript outlines travels as an OpenType file (PDF 1.6).
        if (trueType) (dictionary << "/Filter /FlateDecode /Length1 ").integer(program.size());
        else dictionary << "/Filter /FlateDecode /Subtype /OpenType";
        file.stream(fontFile, dictionary.data(), compressed);
    }
}

}  // namespace r14::report::pdf
