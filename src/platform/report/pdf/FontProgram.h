#pragma once
// What a PDF font descriptor says of a font, read from its tables, and the font file cut down to
// the glyphs a document uses (HarfBuzz's subsetter, glyph indices kept, so that a CID font can
// name glyphs by index).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/report/pdf/FontFace.h"

namespace r14::report::pdf {

// In thousandths of the em, as PDF font descriptors and widths are given.
struct FontMetrics {
    double bboxLeft = 0, bboxBottom = 0, bboxRight = 1000, bboxTop = 1000;
    double ascent = 800, descent = -200, capHeight = 700;
    double italicAngle = 0;
    bool italic = false;
    bool fixedPitch = false;
    bool serif = false;
    bool bold = false;
    QString postScriptName;
    std::vector<double> advances;  // by glyph index
};

FontMetrics readMetrics(const FontFace& face);

// True for a font of TrueType outlines, the kind a CIDFontType2 embeds.
bool hasTrueTypeOutlines(const FontFace& face);

// The font file holding only `glyphs` (and glyph 0, whose outline is kept for characters the
// font lacks) at their own indices, with a character map for `characters`. Empty when the
// subsetter fails.
QByteArray subsetFont(const FontFace& face, const std::vector<std::uint16_t>& glyphs, const std::vector<char32_t>& characters);

}  // namespace r14::report::pdf
