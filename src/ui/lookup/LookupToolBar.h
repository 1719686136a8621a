#pragma once
// The white strip at the top of the lookup dialogs ("Panel_ToolBar") with its button row
// ("ToolBar2"): flat buttons with bold navy captions under their glyphs.

#include <QFrame>

class QToolButton;

namespace r14::ui::lookup {

class LookupToolBar : public QFrame {
    Q_OBJECT
public:
    explicit LookupToolBar(QWidget* parent);

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;  // "Localiza um registro"; disabled until the search text changes
};

}  // namespace r14::ui::lookup
