/*
 * Draws the button pictures in code. glyphPixmap scales the painter so that each case of its
 * switch works in grid units, with two helpers for the shapes several glyphs share.
 * disabledGlyphPixmap takes that picture in grey ink and remaps its pixels, and twoStateGlyph
 * packs both into one icon, so a new glyph needs drawing only once, in the switch.
 */
#include "platform/ui/Glyphs.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace r14::ui {

QPixmap glyphPixmap(Glyph glyph, int size, const QColor& ink) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 24 the scale is 1.5: grid point (8, 8) falls on pixel (12, 12), and a 0.8 pen
    // becomes 1.2 pixels wide.
    const double s = size / 16.0;  // drawn on a 16 × 16 grid
    p.scale(s, s);
    // A white sheet with its top right corner folded.
    auto sheet = [&](const QRectF& r) {
        // For the rectangle (2, 1, 10, 13) the outline leaves the top edge at x 9 and meets the
        // right edge at y 4; the two lines at the end close the cut corner into the folded flap.
        constexpr double fold = 3;
        QPainterPath page;
        page.moveTo(r.left(), r.top());
        page.lineTo(r.right() - fold, r.top());
        page.lineTo(r.right(), r.top() + fold);
        page.lineTo(r.right(), r.bottom());
        page.lineTo(r.left(), r.bottom());
        page.closeSubpath();
        // The pen and brush stay set after the call: Preview draws its lines of text with this
        // pen.
        p.setPen(QPen(ink, 0.8));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
        p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    };
    // Points towards tipX: left when the tip is below baseX (4.5 and 11), right when it is above
    // (11.5 and 5).
    auto triangle = [&](double tipX, double baseX) {
        QPainterPath path;
        path.moveTo(baseX, 3);
        path.lineTo(tipX, 8);
        path.lineTo(baseX, 13);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    switch (glyph) {
        case Glyph::First:
            // The bar ends at x 5 and the triangle's tip is at 5.5, leaving half a unit between
            // them; Last mirrors this with 10.5 and 11.
            p.fillRect(QRectF(3, 3, 2, 10), ink);
            triangle(5.5, 12);
            break;
        case Glyph::Prior: triangle(4.5, 11); break;
        case Glyph::Next: triangle(11.5, 5); break;
        case Glyph::Last:
            triangle(10.5, 4);
            p.fillRect(QRectF(11, 3, 2, 10), ink);
            break;
        case Glyph::Preview: {
            sheet(QRectF(2, 1, 10, 13));  // with lines of text
            // The line at y 4 stops at 7.5 to keep clear of the fold, which begins at x 9 and
            // reaches down to y 4.
            for (double y : {4.0, 6.0, 8.0}) p.drawLine(QPointF(3.5, y), QPointF(y < 5 ? 7.5 : 10.5, y));
            p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));  // handle
            // Drawn before the lens, whose rim then covers the joint: the handle starts just
            // inside the circle of radius 3.5 around (9, 10).
            p.drawLine(QPointF(11.8, 11.8), QPointF(15, 15));
            p.setPen(QPen(ink, 1.2));
            // The alpha of 0xd0 lets the text under the lens show through faintly.
            p.setBrush(QColor(0xc8, 0xe1, 0xff, 0xd0));  // lens
            p.drawEllipse(QRectF(5.5, 6.5, 7, 7));
            break;
        }
        case Glyph::Print:
            p.setPen(QPen(ink, 0.8));
            p.setBrush(Qt::white);
            // The order gives the depth: the body covers the lower edge of this paper, and the
            // printed sheet is painted over the body.
            p.drawRect(QRectF(4, 1.5, 8, 5));  // paper going in
            p.setBrush(QColor(0xb0, 0xb0, 0xb0));
            p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);  // body
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 10, 8, 4.5));  // printed sheet
            p.fillRect(QRectF(12, 7.3, 1.2, 1), QColor(0x20, 0xa0, 0x20));
            break;
        case Glyph::Pdf: {
            sheet(QRectF(3, 1, 10, 14));
            p.fillRect(QRectF(1, 8, 12, 5), QColor(0xc0, 0x20, 0x20));
            QFont font;
            // In grid units, like everything under the scaled painter: at size 32 the letters are
            // set at 8 pixels.
            font.setPixelSize(4);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(1, 8, 12, 5), Qt::AlignCenter, QStringLiteral("PDF"));
            break;
        }
        case Glyph::Spreadsheet: {
            sheet(QRectF(3, 1, 10, 14));
            const QColor green(0x20, 0x80, 0x40);
            p.fillRect(QRectF(1, 8, 12, 5), green);
            p.setPen(QPen(Qt::white, 0.6));
            // Splits the 12-unit band into three columns of 4; the line at 10.5 halves its height
            // into two rows.
            for (double x : {5.0, 9.0}) p.drawLine(QPointF(x, 8), QPointF(x, 13));
            p.drawLine(QPointF(1, 10.5), QPointF(13, 10.5));
            break;
        }
        case Glyph::Exit:
            p.setPen(QPen(ink, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2, 1.5, 7, 13));  // door frame
            p.setBrush(QColor(0x8b, 0x5a, 0x2b));
            // The free edge runs from y 3 to 15.5, below the frame's bottom at 14.5, so the door
            // seems to swing towards the viewer.
            p.drawPolygon(QPolygonF({QPointF(2, 1.5), QPointF(6, 3), QPointF(6, 15.5), QPointF(2, 14.5)}));  // open door
            p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(8, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
            p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
            break;
    }
    return pixmap;
}

QPixmap disabledGlyphPixmap(Glyph glyph, int size) {
    // This format holds colours not multiplied by alpha, so the loop can read and write plain QRgb
    // values and half-transparent edge pixels keep their true brightness.
    QImage image = glyphPixmap(glyph, size, QColor(0x80, 0x80, 0x80)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps 0..255 onto 0x70..0xf0: white becomes 240 and the grey ink, 128, becomes 176.
            // Alpha is kept, so the shape does not change.
            const int grey = 0x70 + qGray(line[x]) * 0x80 / 0xff;  // light, never white on white
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

QIcon twoStateGlyph(Glyph glyph, int size) {
    QIcon icon;
    icon.addPixmap(glyphPixmap(glyph, size), QIcon::Normal);
    icon.addPixmap(disabledGlyphPixmap(glyph, size), QIcon::Disabled);
    return icon;
}

}  // namespace r14::ui
