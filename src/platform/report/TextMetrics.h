#pragma once
// Text measurement for layout: widths, line heights and line wrapping in micrometres, per font.
// Advances are the font's design advances (no hinting, no kerning), exactly what the painter places
// glyphs by, read once per character and cached, so measuring a text is a sum of lookups.

#include <QRawFont>
#include <QStringView>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/report/ReportModel.h"
#include "platform/report/Units.h"

namespace r14::report {

// A piece of a text: where it starts and how long it is.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

class FontMeasure {
public:
    explicit FontMeasure(const Font& font);

    Micrometres lineHeight() const { return lineHeight_; }
    Micrometres ascent() const { return ascent_; }
    double advance(char32_t character);
    Micrometres width(QStringView text);

    // Breaks one line of text (no line breaks inside) into lines no wider than `width`: at the last
    // space that fits, or with `anywhere` at the last character that fits. A word wider than the
    // line is broken at a character. An empty text gives one empty line.
    void wrap(QStringView text, Micrometres width, bool anywhere, std::vector<TextSpan>& lines);

private:
    QRawFont font_;  // at the reference size: 1 pixel is 1/1200 in
    Micrometres lineHeight_ = 0;
    Micrometres ascent_ = 0;
    std::vector<float> smallAdvances_;  // characters below kSmall; negative: not read yet
    std::unordered_map<char32_t, double> otherAdvances_;
};

// One FontMeasure per distinct font, made on first use.
class TextMeasurer {
public:
    FontMeasure& measure(const Font& font);

private:
    std::vector<std::pair<Font, std::unique_ptr<FontMeasure>>> fonts_;
    const Font* lastFont_ = nullptr;
    FontMeasure* lastMeasure_ = nullptr;
};

}  // namespace r14::report
