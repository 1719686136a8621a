#include "platform/ui/ToolBarButton.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QToolButton>

namespace r14::ui {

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

}  // namespace r14::ui
