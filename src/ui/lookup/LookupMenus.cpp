/*
 * Builds the two context menus of a lookup window and routes the Enter key between them. The first
 * menu's actions are also added to the form, which makes their shortcuts work while the menu is
 * closed. The search text is watched by an event filter that claims Enter before the form's OK can
 * take it, then triggers the local search action itself.
 */
#include "ui/lookup/LookupMenus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace r14::ui::lookup {

namespace {

QAction* menuItem(QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys) {
    auto* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    return action;
}

bool isEnter(const QKeyEvent* key) {
    // Enter on the numeric pad arrives with the keypad modifier, so that one is masked out;
    // Shift+Enter or Ctrl+Enter still fails the test.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

void popUpOver(QWidget* owner, QMenu* menu) {
    QObject::connect(owner, &QWidget::customContextMenuRequested, menu, [owner, menu](const QPoint& at) {
        QWidget* surface = owner;
        // A scroll area reports the click in viewport coordinates; mapping from the outer widget
        // would shift the menu by the frame and headers.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(owner)) surface = area->viewport();
        menu->popup(surface->mapToGlobal(at));
    });
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
}

}  // namespace

LookupMenus::LookupMenus(QWidget* form, QWidget* grid, QLineEdit* searchText) : QObject(form), searchText_(searchText) {
    const QList<QKeySequence> enter{QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)};

    PopupMenu1 = new QMenu(form);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"), {QKeySequence(Qt::Key_F3)});
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), enter);
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), {QKeySequence(Qt::Key_Escape)});
    // The form owns the shortcuts, so they work wherever the focus is in the window.
    form->addActions({Pesquisar1, OK1, Cancela1});
    popUpOver(form, PopupMenu1);
    popUpOver(grid, PopupMenu1);

    PopupMenu2 = new QMenu(searchText);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), enter);
    popUpOver(searchText, PopupMenu2);
    // Enter in the search text is the search text's own: keep it from the form's OK shortcut.
    searchText->installEventFilter(this);
}

bool LookupMenus::eventFilter(QObject* watched, QEvent* event) {
    if (watched != searchText_) return false;
    if (event->type() == QEvent::ShortcutOverride && isEnter(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // matching shortcuts, and that press reaches the branch below.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (Localizar1->isEnabled()) Localizar1->trigger();
        // Enter is consumed even while the action is disabled, so it cannot travel on to the
        // dialog.
        return true;
    }
    return false;
}

}  // namespace r14::ui::lookup
