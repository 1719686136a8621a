/*
 * Sets the toolbar look through a button's own properties, and paints SpeedButton in two passes:
 * the style draws an empty panel, then the glyph and caption go on top. paintEvent takes both
 * positions from glyphRect() and captionRect(), so layout changes belong there.
 */
#include "platform/ui/ToolBarButton.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace r14::ui {

namespace {
constexpr int kGlyphToCaption = 1;
}  // namespace

void styleToolBarButton(QToolButton* button) {
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
}

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {}

QRect SpeedButton::glyphRect() const {
    const QSize glyph = iconSize();
    // A 16-pixel glyph over a 13-pixel font makes 30; in a button 26 high the top is then -2, and
    // the overflow is shared equally above and below.
    const int total = glyph.height() + kGlyphToCaption + fontMetrics().height();
    return QRect(QPoint((width() - glyph.width()) / 2, (height() - total) / 2), glyph);
}

QRect SpeedButton::captionRect() const {
    const QRect glyph = glyphRect();
    // QRect's bottom() is the last row inside the rectangle, hence the extra 1.
    return QRect(0, glyph.bottom() + 1 + kGlyphToCaption, width(), fontMetrics().height());
}

void SpeedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The panel as the style draws it (flat until hovered, sunken while down), without a label.
    QStyleOptionToolButton panel = option;
    // Left in, the style would draw them as well, in its own layout.
    panel.text.clear();
    panel.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, panel);

    const bool down = option.state & QStyle::State_Sunken;
    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect glyph = glyphRect().translated(shift);
    painter.drawPixmap(glyph.topLeft(), icon().pixmap(glyph.size(), devicePixelRatio(), mode));
    // With TextShowMnemonic an "&" in the caption underlines the next letter instead of being
    // printed.
    style()->drawItemText(&painter, captionRect().translated(shift), Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

}  // namespace r14::ui
