/*
 * Draws the button pictures with painter calls on a transparent 16 by 16 pixmap, so no image files
 * are involved. The entry point prepares pixmap and painter, a switch picks the shapes, and a
 * shared helper draws both tick-box pictures. Coordinates are pixels of that square, so changing
 * its size alone would not scale them.
 */
#include "ui/lookup/LookupGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace r14::ui::lookup {

namespace {

constexpr int kSize = 16;

void drawBox(QPainter& p, bool ticked) {
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    p.setBrush(Qt::white);
    // Edges at 2.5 and 13.5 run through pixel centres, which keeps the thin antialiased outline
    // even.
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (!ticked) return;
    p.setPen(QPen(QColor(0, 128, 0), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(4.5, 8);
    tick.lineTo(7, 10.5);
    tick.lineTo(11.5, 5);
    p.drawPath(tick);
}

void paint(QPainter& p, Glyph which) {
    switch (which) {
        case Glyph::Ok: {
            p.setPen(QPen(QColor(0, 128, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(2.5, 8.5);
            tick.lineTo(6.5, 12.5);
            tick.lineTo(13.5, 3.5);
            p.drawPath(tick);
            break;
        }
        case Glyph::Cancel:
            p.setPen(QPen(QColor(192, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        case Glyph::Find:
            p.setPen(QPen(QColor(0, 0, 128), 1.8));
            p.setBrush(QColor(200, 225, 255));
            p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
            p.setPen(QPen(QColor(96, 64, 32), 2.8, Qt::SolidLine, Qt::RoundCap));
            // The handle goes on after the lens: its round cap at 9.5 overlaps the rim, which
            // crosses the diagonal near 9.26, so no gap shows.
            p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
            break;
        case Glyph::TickAll: drawBox(p, true); break;
        case Glyph::TickNone: drawBox(p, false); break;
        case Glyph::TickInvert:
            p.setPen(QPen(QColor(0, 0, 128), 1.2));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 1.5, 8, 8));
            p.setBrush(QColor(0, 128, 0));
            // Painted second, so it covers the first square's corner from 6.5 to 9.5.
            p.drawRect(QRectF(6.5, 6.5, 8, 8));
            break;
    }
}

}  // namespace

QIcon glyph(Glyph which) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, which);
    // Painting must finish before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace r14::ui::lookup
