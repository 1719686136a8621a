#pragma once
// The fonts of a document: one per font file, whatever the sizes it is drawn at. Pages name them
// by index; the glyphs the pages draw are gathered, and at the end each font is written once as
// a Type 0 font of Identity-H encoding over a CIDFontType2 holding the subset of its file, with
// the design widths of its glyphs and a ToUnicode map.

#include <QRawFont>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/report/pdf/FontFace.h"
#include "platform/report/pdf/GlyphSet.h"

namespace r14::report::pdf {

class Deflater;
class PdfFile;

class EmbeddedFonts {
public:
    // The index of the face of `font`, added when new.
    int add(const QRawFont& font);
    const FontFace& face(int index) const { return *fonts_[static_cast<std::size_t>(index)].face; }

    // The font's object, given its number on first use.
    int object(int font, PdfFile& file);
    void use(int font, const GlyphSet& glyphs) { fonts_[static_cast<std::size_t>(font)].used.merge(glyphs); }

    // Writes every font a page named.
    void write(PdfFile& file, Deflater& deflater) const;

private:
    struct Font {
        std::unique_ptr<FontFace> face;
        GlyphSet used;
        int object = 0;
    };
    void write(const Font& font, PdfFile& file, Deflater& deflater) const;

    std::vector<Font> fonts_;
    std::unordered_map<QString, int> index_;
};

}  // namespace r14::report::pdf
