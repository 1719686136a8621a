#pragma once
// The look of the buttons on the windows' white toolbar strip: flat until hovered, caption in
// bold navy under the picture.

class QToolButton;

namespace r14::ui {

void styleToolBarButton(QToolButton* button);

}  // namespace r14::ui
