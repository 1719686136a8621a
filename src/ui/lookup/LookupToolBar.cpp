/*
 * Lays out the white strip at the top of a lookup window with its OK, cancel and search buttons. A
 * helper gives the buttons their shared look, and the constructor lines them up from the left,
 * with a stretch taking the remaining width. No clicks are connected here, so the owner has to
 * wire the buttons.
 */
#include "ui/lookup/LookupToolBar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/ui/ToolBarButton.h"
#include "ui/lookup/LookupGlyphs.h"

namespace r14::ui::lookup {

namespace {

QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption, Glyph picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(glyph(picture));
    button->setIconSize(QSize(16, 16));
    styleToolBarButton(button);
    // Without focus, a click leaves the keyboard where it was, for example in a text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(64);
    return button;
}

}  // namespace

LookupToolBar::LookupToolBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFixedHeight(37);
    // A plain child widget does not paint its palette's window colour unless this is on, so the
    // white set below depends on it.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar2"));
    auto* buttons = new QHBoxLayout(toolBar);
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->setSpacing(0);
    B_OK = speedButton(toolBar, "B_OK", QStringLiteral("&OK"), Glyph::Ok);
    B_Cancela = speedButton(toolBar, "B_Cancela", QStringLiteral("&Cancela"), Glyph::Cancel);
    B_Localiza = speedButton(toolBar, "B_Localiza", QStringLiteral("&Localizar"), Glyph::Find);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Starts disabled and ignores clicks until other code enables it.
    B_Localiza->setEnabled(false);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancela);
    buttons->addWidget(B_Localiza);
    buttons->addStretch();

    auto* strip = new QHBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(toolBar);
}

}  // namespace r14::ui::lookup
