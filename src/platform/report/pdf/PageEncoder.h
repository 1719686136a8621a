#pragma once
// The content stream of one page, drawn as the page painter draws it: places in micrometres from
// the paper's top left corner, texts as runs of glyphs gathered by style until something that
// could cover them (a fill, a picture) and at the end of the page, a text wider than its box cut
// at the box, lines and box sides with square caps and mitred joins, a pen thinner than a device
// pixel drawn as the thinnest line the device can draw. What the page draws with (fonts and
// their glyphs, pictures, opacities) is told apart, for the page's resources.
//
// Any thread may encode pages at once, each with its own encoder, except texts that only Qt's
// text layout can place: an encoder without a FallbackText gives such a page up.

#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/report/PageModel.h"
#include "platform/report/pdf/GlyphSet.h"
#include "platform/report/pdf/PdfBuffer.h"

namespace r14::report::pdf {

class FallbackText;
class TextStyles;
struct StyleFont;

// What a page draws with.
struct PageUse {
    std::vector<GlyphSet> fonts;          // by font index; empty for a font the page does not use
    std::vector<std::uint16_t> pictures;  // each once
    std::bitset<256> fillAlphas;          // opacities of fills and texts
    std::bitset<256> strokeAlphas;        // opacities of lines
};

// A length of paper in whole points, as Qt's PDF engine sized pages: files keep the page size,
// and the pixels a viewer puts each line on, that they had before.
int paperPoints(Micrometres length);

class PageEncoder {
public:
    PageEncoder(const TextStyles& styles, double pixelsPerMm, FallbackText* fallback = nullptr);

    // Replaces `content` by the page's (uncompressed) content stream and `use` by what it draws
    // with. False when the page has a text for Qt's layout and this encoder has no FallbackText.
    bool encode(const Page& page, PdfBuffer& content, PageUse& use);

private:
    // Glyphs of one text style waiting to be drawn.
    struct Run {
        PdfBuffer operators;
        std::int64_t x = 0, y = 0;  // tenths of a micrometre: where the last text began
    };

    bool text(const Primitive& p, QStringView text);
    bool laidOutText(const Primitive& p, QStringView text, const TextStyle& style, const StyleFont& font);
    void line(const Primitive& p);
    void box(const Primitive& p);
    void image(const Primitive& p);
    void flush();
    void setFill(QRgb color);
    void setPen(const PaintStyle& style);
    void actualText(PdfBuffer& out, QStringView text);
    void fontSize(PdfBuffer& out, int font, double pixelSize);
    std::int64_t tenths(double pixels) const;
    GlyphSet& glyphsOf(int font);

    const TextStyles& styles_;
    FallbackText* fallback_;
    const double pixelsPerUm_;
    const double umPerPixel_;

    // Per page.
    const PageResources* resources_ = nullptr;
    PdfBuffer* out_ = nullptr;
    PageUse* use_ = nullptr;
    std::vector<Run> runs_;                 // by text style
    std::vector<std::uint16_t> runOrder_;   // styles with glyphs waiting, in the order they came
    bool fillSet_ = false, strokeSet_ = false;
    QRgb fill_ = 0, stroke_ = 0;
    int fillAlpha_ = 255, strokeAlpha_ = 255;
    double lineWidth_ = -1;
    std::vector<std::uint16_t> glyphs_;
};

}  // namespace r14::report::pdf
