#pragma once
// The text styles of a document as the PDF draws them at one resolution: the embedded font of
// each, its size, its ascent and the advance of every character below U+3000, all as the page
// painter reads them from QRawFont (design metrics). Made on the writer's thread, then only read,
// by any thread.

#include <QRgb>
#include <memory>
#include <vector>

#include "platform/report/PageModel.h"
#include "platform/report/pdf/FontFace.h"

namespace r14::report::pdf {

class EmbeddedFonts;

struct StyleFont {
    int font = 0;  // in EmbeddedFonts
    const FontFace* face = nullptr;
    double pixelSize = 0;  // device pixels
    double ascent = 0;     // device pixels
    std::shared_ptr<const std::vector<float>> advances;  // device pixels, by character below kDirectCharacters
};

class TextStyles {
public:
    TextStyles(const PageResources& resources, double pixelsPerMm, EmbeddedFonts& fonts);
    const StyleFont& at(std::uint16_t style) const { return styles_.at(style); }

private:
    std::vector<StyleFont> styles_;
};

}  // namespace r14::report::pdf
