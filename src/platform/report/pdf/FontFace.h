#pragma once
// One font file as the PDF embeds it: its tables, read through QRawFont, and the glyph of each
// character the page painter looks up itself (below U+3000), in a table that threads may read at
// once. Made and read for its tables on the writer's thread only.

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <vector>

namespace r14::report::pdf {

// Characters below this are drawn from the text style's own font, glyph by glyph, as the page
// painter draws them; others are laid out by Qt with font fallback.
inline constexpr char16_t kDirectCharacters = 0x3000;

class FontFace {
public:
    explicit FontFace(const QRawFont& font);

    // Tells faces apart: the same family and style at another size is the same face.
    static QString keyOf(const QRawFont& font);
    const QString& key() const { return key_; }
    const QRawFont& font() const { return font_; }
    QByteArray table(const char* tag) const;

    int glyphCount() const { return glyphCount_; }
    int unitsPerEm() const { return unitsPerEm_; }
    // Control characters print as spaces; a character the font lacks gets glyph 0.
    std::uint16_t glyph(char16_t c) const { return glyphs_[c]; }
    const std::vector<std::uint16_t>& glyphs() const { return glyphs_; }

private:
    QRawFont font_;
    QString key_;
    int glyphCount_ = 0;
    int unitsPerEm_ = 1000;
    std::vector<std::uint16_t> glyphs_;  // by character below kDirectCharacters
};

}  // namespace r14::report::pdf
