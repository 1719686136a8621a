/*
 * Measures text by adding up glyph advances at a fixed size of 1200 pixels to the inch, and turns
 * a sum into micrometres only at its end. TextMeasurer keeps one FontMeasure per font; width and
 * wrap both go through advance, which asks the font once per character and then answers from a
 * cache. Measuring therefore changes the object, so threads must not share one without a lock.
 */
#include "platform/report/TextMetrics.h"

#include <cmath>

#include "platform/report/PageModel.h"

namespace r14::report {

namespace {
constexpr int kReferenceDpi = 1200;
constexpr char32_t kSmall = 0x3000;

// 1200 pixels are one inch, or 25400 micrometres, so 100 pixels come to 2116.67 and round to 2117.
Micrometres toUm(double referencePixels) {
    return static_cast<Micrometres>(std::lround(referencePixels * kMicrometresPerInch / kReferenceDpi));
}
}  // namespace

FontMeasure::FontMeasure(const Font& font) : font_(QRawFont::fromFont(PageResources::qfont(font))), smallAdvances_(kSmall, -1.0f) {
    // A point is 1/72 in, so a 12 point font is set to 200 pixels.
    font_.setPixelSize(font.pointSize * kReferenceDpi / 72.0);
    lineHeight_ = toUm(font_.ascent() + font_.descent());
    ascent_ = toUm(font_.ascent());
}

double FontMeasure::advance(char32_t character) {
    auto read = [this](char32_t c) {
        const QString text = c < 0x20 ? QStringLiteral(" ") : QString::fromUcs4(&c, 1);  // control characters print as spaces
        const QList<quint32> glyphs = font_.glyphIndexesForString(text);
        if (glyphs.isEmpty()) return 0.0;
        const QList<QPointF> advances = font_.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        double sum = 0;
        for (const QPointF& a : advances) sum += a.x();
        return sum;
    };
    if (character < kSmall) {
        float& cached = smallAdvances_[character];
        // Negative means unread. A character without a glyph is stored as 0 and so is not asked
        // for again.
        if (cached < 0) cached = static_cast<float>(read(character));
        return cached;
    }
    const auto found = otherAdvances_.find(character);
    if (found != otherAdvances_.end()) return found->second;
    const double value = read(character);
    otherAdvances_.emplace(character, value);
    return value;
}

Micrometres FontMeasure::width(QStringView text) {
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        sum += advance(c);
    }
    return toUm(sum);
}

void FontMeasure::wrap(QStringView text, Micrometres width, bool anywhere, std::vector<TextSpan>& lines) {
    // The limit is converted once and left unrounded, so the loop compares pixels with pixels: 50
    // mm gives 2362.2.
    const double limit = static_cast<double>(width) * kReferenceDpi / kMicrometresPerInch;
    qsizetype start = 0;
    const qsizetype n = text.size();
    if (n == 0) {
        lines.push_back({0, 0});
        return;
    }
    while (start < n) {
        double used = 0;
        qsizetype breakAt = -1;  // a space that may end the line
        qsizetype i = start;
        for (; i < n; ++i) {
            const QChar c = text[i];
            const double a = advance(c.unicode());
            if (c.isSpace()) {
                breakAt = i;
                used += a;
                continue;
            }
            // Spaces skip this test and may hang over the edge, since they are trimmed below. The
            // first character of a line passes even when it is too wide; without that, start would
            // never advance.
            if (used + a > limit && i > start) break;
            used += a;
        }
        if (i >= n) {
            lines.push_back({start, n - start});
            return;
        }
        qsizetype end = i;
        qsizetype next = i;
        if (!anywhere && breakAt > start) {
            end = breakAt;
            next = breakAt;
        }
        while (end > start && text[end - 1].isSpace()) --end;
        while (next < n && text[next].isSpace()) ++next;
        lines.push_back({start, end - start});
        start = next;
    }
}

FontMeasure& TextMeasurer::measure(const Font& font) {
    if (lastFont_ && *lastFont_ == font) return *lastMeasure_;
    for (auto& [known, measure] : fonts_) {
        if (known == font) {
            lastFont_ = &known;
            lastMeasure_ = measure.get();
            return *measure;
        }
    }
    // A reference returned earlier stays good when the vector grows, because only the unique_ptr
    // moves and not the FontMeasure it owns.
    fonts_.emplace_back(font, std::make_unique<FontMeasure>(font));
    // The vector may have moved its elements: point at the new place.
    lastFont_ = &fonts_.back().first;
    lastMeasure_ = fonts_.back().second.get();
    return *lastMeasure_;
}

}  // namespace r14::report
