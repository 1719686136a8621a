#pragma once
// The ToUnicode CMap of a font: the character each glyph a document draws stands for, so that text
// is found and copied out of the PDF. A glyph reads as the lowest character of the font's
// character map that gives it (a space for the glyph control characters print as); a glyph no
// character gives reads as nothing, and the text around it carries its characters as ActualText.

#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/report/pdf/FontFace.h"

namespace r14::report::pdf {

// (glyph, character) for each of `glyphs` (ascending) that a character of the Basic Multilingual
// Plane gives.
std::vector<std::pair<std::uint16_t, char16_t>> charactersOf(const FontFace& face, const std::vector<std::uint16_t>& glyphs);

QByteArray toUnicodeCMap(const std::vector<std::pair<std::uint16_t, char16_t>>& characters);

}  // namespace r14::report::pdf
