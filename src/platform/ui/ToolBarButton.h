#pragma once
// The look of the buttons on the windows' white toolbar strip: flat until hovered, caption in
// bold navy under the picture.

#include <QToolButton>

namespace r14::ui {

void styleToolBarButton(QToolButton* button);

// A toolbar button laid out as a speed button is: its glyph centred above its caption, the two
// together centred in the button with one pixel between them, and both moved a pixel down and
// right while the button is held down. Unlike the style's own layout it keeps a caption under a
// small glyph inside a button only 26 pixels high. The glyph shows its disabled state while the
// button is disabled.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    // Where the glyph and the caption stand in the button (not held down).
    QRect glyphRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace r14::ui
