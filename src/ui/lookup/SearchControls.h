#pragma once
// The controls of the search bar, shared by both lookup dialogs (each lays them out its own way):
// the column list, the comparison list, the search text and the three case options.

#include <QObject>

#include "ui/lookup/SearchCondition.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace r14::ui::lookup {

class SearchControls : public QObject {
    Q_OBJECT
public:
    // The controls are created as children of `parent`.
    explicit SearchControls(QWidget* parent);

    QComboBox* ComboBox1 = nullptr;  // column to search in
    QComboBox* ComboBox2 = nullptr;  // comparison
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    // Selects the 1-based entry of each list; an entry outside the list selects the first column
    // and "Contendo".
    void selectColumn(int position);
    void selectComparison(int position);

    LetterCase letterCase() const;
    // The condition for the chosen column, comparison, case option and search text.
    SearchCondition condition() const;

    // Focus to the search text with its whole text selected.
    void focusSearchText();

private:
    QButtonGroup* caseOptions_ = nullptr;
};

}  // namespace r14::ui::lookup
