#pragma once
// The context menus of the lookup dialogs and their shortcuts.
//   PopupMenu1 (the form and the grid): Pesquisar1 "&Localizar" F3, OK1 "OK" Enter, Cancela1 "Cancela" Esc.
//   PopupMenu2 (the search text): Localizar1 "Localizar" Enter.
// Shortcuts are looked up from the focused control outwards: Enter in the search text belongs to
// the search text's own menu, Enter anywhere else and Esc and F3 anywhere to the form's menu.
// A disabled item takes no shortcut.

#include <QObject>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace r14::ui::lookup {

class LookupMenus : public QObject {
    Q_OBJECT
public:
    LookupMenus(QWidget* form, QWidget* grid, QLineEdit* searchText);

    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* searchText_;
};

}  // namespace r14::ui::lookup
