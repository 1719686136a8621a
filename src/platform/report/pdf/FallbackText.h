#pragma once
// Texts holding characters at or above U+3000 (or outside the Basic Multilingual Plane): the page
// painter hands them to Qt's text layout, which finds each character a font, and the PDF does
// the same. Writer's thread only: it adds the fonts it meets to the document's.

#include <QPointF>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "platform/report/ReportModel.h"

namespace r14::report::pdf {

class EmbeddedFonts;

struct LaidOutText {
    struct Run {
        int font = 0;          // in EmbeddedFonts
        double pixelSize = 0;  // device pixels
        std::vector<std::uint16_t> glyphs;
        std::vector<QPointF> positions;  // device pixels from the line's top left corner
    };
    std::vector<Run> runs;
    double width = 0;   // device pixels
    double height = 0;  // device pixels
};

class FallbackText {
public:
    explicit FallbackText(EmbeddedFonts& fonts) : fonts_(fonts) {}
    // One line of `text` in `font` at `pixelSize` device pixels, rounded to a whole pixel as the
    // painter's font is.
    LaidOutText layout(QStringView text, const Font& font, double pixelSize);

private:
    EmbeddedFonts& fonts_;
};

}  // namespace r14::report::pdf
