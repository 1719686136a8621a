/*
 * Resolves each text style up front, so that drawing text needs only lookups. The constructor
 * registers the style's font with EmbeddedFonts, scales it to the resolution and measures it
 * through advancesOf(), and styles with the same font and size share one table of advances. The
 * styles keep pointers to faces obtained from `fonts`, which must stay valid as long as they are
 * used.
 */
#include "platform/report/pdf/TextStyles.h"

#include <QRawFont>
#include <map>

#include "platform/report/pdf/EmbeddedFonts.h"

namespace r14::report::pdf {

namespace {
// The advance of each direct character: the face's distinct glyphs are measured once.
std::vector<float> advancesOf(const FontFace& face, const QRawFont& sized) {
    std::vector<quint32> distinct;
    // Maps a glyph to its place in `distinct`, -1 when not seen: glyphs 5, 9, 5 give distinct {5,
    // 9}, slot[5] = 0 and slot[9] = 1.
    std::vector<int> slot(static_cast<std::size_t>(face.glyphCount()) + 1, -1);
    for (const std::uint16_t g : face.glyphs()) {
        if (g >= slot.size()) slot.resize(g + 1u, -1);
        if (slot[g] < 0) {
            slot[g] = static_cast<int>(distinct.size());
            distinct.push_back(g);
        }
    }
    std::vector<QPointF> measured(distinct.size());
    sized.advancesForGlyphIndexes(distinct.data(), measured.data(), static_cast<int>(distinct.size()), QRawFont::UseDesignMetrics);
    std::vector<float> out(kDirectCharacters);
    // Relies on glyph(c) being among glyphs(), as a glyph not measured still has slot -1.
    for (char16_t c = 0; c < kDirectCharacters; ++c) out[c] = static_cast<float>(measured[static_cast<std::size_t>(slot[face.glyph(c)])].x());
    return out;
}
}  // namespace

TextStyles::TextStyles(const PageResources& resources, double pixelsPerMm, EmbeddedFonts& fonts) {
    std::map<std::pair<int, double>, std::shared_ptr<const std::vector<float>>> measured;  // by font and size
    styles_.resize(resources.textStyleCount());
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        const Font& font = resources.textStyleAt(static_cast<std::uint16_t>(i)).font;
        QRawFont raw = QRawFont::fromFont(PageResources::qfont(font));
        StyleFont& style = styles_[i];
        style.font = fonts.add(raw);
        style.face = &fonts.face(style.font);
        // N points cover N/72 in of paper.
        style.pixelSize = font.pointSize / 72.0 * 25.4 * pixelsPerMm;
        // Set before the ascent and advances are read, as both depend on it. A 10 pt font at 10
        // pixels per mm is 10 / 72 * 25.4 * 10, about 35.3 pixels.
        raw.setPixelSize(style.pixelSize);
        style.ascent = raw.ascent();
        auto& advances = measured[{style.font, style.pixelSize}];
        // A new map entry is a null pointer, which marks a font and size not measured yet.
        if (!advances) advances = std::make_shared<const std::vector<float>>(advancesOf(*style.face, raw));
        style.advances = advances;
    }
}

}  // namespace r14::report::pdf
