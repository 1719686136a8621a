/*
 * Creates the search bar's widgets and turns their current state into a SearchCondition. The
 * widgets and this object all belong to the parent, which deletes them; placing them in a layout
 * is left to the caller. The column list starts empty and has to be filled before selectColumn can
 * have any effect, while the comparison list is filled here.
 */
#include "ui/lookup/SearchControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace r14::ui::lookup {

namespace {

QComboBox* dropDownList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    // Takes the width from the minimum contents length set by the constructor, so long column
    // names do not stretch the bar.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

QRadioButton* caseOption(QWidget* parent, const char* name, const QString& caption) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

}  // namespace

SearchControls::SearchControls(QWidget* parent) : QObject(parent) {
    ComboBox1 = dropDownList(parent, "ComboBox1");
    ComboBox1->setMinimumContentsLength(12);
    ComboBox2 = dropDownList(parent, "ComboBox2");
    ComboBox2->setMinimumContentsLength(8);
    // Added in the order of comparisonNames, which is what lets kContainsIndex serve as an index
    // into this list.
    ComboBox2->addItems(comparisonNames());

    Word_Search = new QLineEdit(parent);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));

    RadioMaiuscula = caseOption(parent, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMinuscula = caseOption(parent, "RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioIdentico = caseOption(parent, "RadioIdentico", QStringLiteral("&Idêntico"));
    // The group makes the three options exclude one another, apart from any other radio buttons
    // under the same parent.
    caseOptions_ = new QButtonGroup(this);
    caseOptions_->addButton(RadioMaiuscula);
    caseOptions_->addButton(RadioMinuscula);
    caseOptions_->addButton(RadioIdentico);
    RadioMaiuscula->setChecked(true);
}

// Position 3 selects index 2; position 0 becomes -1 and falls back to index 0.
void SearchControls::selectColumn(int position) {
    const int index = position - 1;
    ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : 0);
}

void SearchControls::selectComparison(int position) {
    const int index = position - 1;
    ComboBox2->setCurrentIndex(index >= 0 && index < ComboBox2->count() ? index : kContainsIndex);
}

LetterCase SearchControls::letterCase() const {
    if (RadioMaiuscula->isChecked()) return LetterCase::Upper;
    if (RadioMinuscula->isChecked()) return LetterCase::Lower;
    // Exact is also the answer should no option be checked.
    return LetterCase::Exact;
}

// Read afresh at each call, so a later change in the controls does not alter a condition already
// returned.
SearchCondition SearchControls::condition() const {
    return searchCondition(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), letterCase());
}

void SearchControls::focusSearchText() {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
}

}  // namespace r14::ui::lookup
