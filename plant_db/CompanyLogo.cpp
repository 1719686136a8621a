/*
 * Draws a fixed layout of 180 by 90 pixels and returns it as the bytes of a BMP file. The layers
 * are painted over one another, so the seal must come before the letters that lie on it. Letters
 * are looked up by glyph and enlarged into squares by fill. A letter without a glyph, or a failed
 * encoding, ends in an exception.
 */
#include "plant_db/CompanyLogo.h"

#include <QBuffer>
#include <QImage>
#include <array>
#include <stdexcept>

namespace r14::plantdb {

namespace {

// 5 x 7 glyphs, one row per byte, the five low bits left to right.
struct Glyph {
    char letter;
    std::array<unsigned char, 7> rows;
};
constexpr std::array<Glyph, 7> kGlyphs = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
}};

const Glyph& glyph(char letter) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return g;
    throw std::invalid_argument("letter not drawn in logos");
}

// Covers x0 up to but not including x0 + width, and likewise for y. Pixels outside the image are
// skipped, so text too wide for the logo is clipped.
void fill(QImage& image, int x0, int y0, int width, int height, QRgb color) {
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (image.valid(x, y)) image.setPixel(x, y, color);
}

}  // namespace

std::string companyLogoBmp(std::string_view initials) {
    constexpr int kWidth = 180, kHeight = 90, kScale = 5;
    const QRgb white = qRgb(255, 255, 255), green = qRgb(20, 84, 52), red = qRgb(139, 26, 26),
               gold = qRgb(214, 168, 40);
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    // A new QImage has undefined pixels, so the background must be painted first.
    image.fill(white);

    // Frame.
    fill(image, 0, 0, kWidth, 3, green);
    fill(image, 0, kHeight - 3, kWidth, 3, green);
    fill(image, 0, 0, 3, kHeight, green);
    fill(image, kWidth - 3, 0, 3, kHeight, green);

    // Seal: a red disc with a gold ring.
    const int cx = 46, cy = 45;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < 95; ++x) {
            // Compares squared distances, which needs no square root. At x = 80, y = 45 the value
            // is 34 * 34 = 1156, between 1024 and 1296, so the pixel belongs to the ring.
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= 36 * 36) image.setPixel(x, y, d2 >= 32 * 32 ? gold : red);
        }
    }

    // Initials in white, centred on the seal.
    const int letters = static_cast<int>(initials.size());
    // Five columns per letter and one blank column between letters: two letters take 2 * 25 + 5 =
    // 55 pixels, so the text starts at x = 46 - 27 = 19.
    const int textWidth = letters * 5 * kScale + (letters - 1) * kScale;
    int left = cx - textWidth / 2;
    const int top = cy - 7 * kScale / 2;
    for (char letter : initials) {
        const Glyph& g = glyph(letter);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (g.rows[static_cast<std::size_t>(row)] & (0x10 >> column))
                    fill(image, left + column * kScale, top + row * kScale, kScale, kScale, white);
        // Five columns of the letter plus the blank one, 30 pixels.
        left += 6 * kScale;
    }

    // Stripes of the brand.
    fill(image, 96, 24, 72, 10, green);
    fill(image, 96, 40, 72, 10, gold);
    fill(image, 96, 56, 72, 10, red);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) throw std::runtime_error("could not encode the company logo");
    return bytes.toStdString();
}

}  // namespace r14::plantdb
