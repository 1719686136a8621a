#pragma once
// Date and date-time fields typed as a clerk types them: the field takes one Tab stop, focus in
// (by Tab, Enter or a click) selects the whole of it, and the digits typed then fill it from the
// left, over the separators: "01122026" or "01/12/2026" give 01/12/2026. A separator typed after
// part of a number ends that number ("1/12/2026" is 01/12/2026). What is not typed keeps its
// value, so the time of a date-time stays when only its date is typed. The value changes when
// every number has been typed, or when the field is left (Enter, Tab, a click elsewhere); a text
// that is then no valid date goes back to the value the field had. Up, Down, the calendar and
// the other keys work as in any date edit.

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <utility>
#include <vector>

namespace r14::ui {

// The typing itself, apart from the control: the digits typed so far, number by number.
class DateTyping {
public:
    // Starts again over `shown`, the text the field shows (its numbers are the groups of digits).
    void restart(const QString& shown);
    // A digit typed; false when every number is already full.
    bool digit(QChar digit);
    // A separator typed: ends the number being typed; false when none is being typed.
    bool separator();
    // Takes back the last digit typed; false when there is none.
    bool backspace();
    // The text shown: the typed digits over the text the typing started from.
    QString text() const;
    bool typing() const { return typedDigits_ > 0; }
    // Every number has been typed (or ended by a separator).
    bool complete() const;

private:
    struct Number {
        int start = 0;    // position in the text
        int length = 0;   // digits it holds
        QString typed;    // digits typed into it so far
        bool ended = false;
    };
    QString shown_;
    std::vector<Number> numbers_;
    std::size_t current_ = 0;
    int typedDigits_ = 0;
};

namespace detail {
// Applies one key to the field; true when it was a typing key and was taken.
bool typeIntoDate(QDateTimeEdit& edit, QLineEdit& line, DateTyping& typing, QKeyEvent* event);
void restartTyping(QDateTimeEdit& edit, QLineEdit& line, DateTyping& typing);
// Takes what was typed as the field's value when it is a valid date.
void commitTyping(QDateTimeEdit& edit, QLineEdit& line, DateTyping& typing);
}  // namespace detail

template <typename Edit>
class TypedDateEdit : public Edit {
public:
    template <typename... Args>
    explicit TypedDateEdit(Args&&... args) : Edit(std::forward<Args>(args)...) {
        // The value follows the typing only when it is complete or the field is left.
        this->setKeyboardTracking(false);
    }

protected:
    // One Tab stop: Tab leaves the field instead of moving between its day, month and year.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void focusInEvent(QFocusEvent* event) override {
        Edit::focusInEvent(event);
        detail::restartTyping(*this, *this->lineEdit(), typing_);
    }
    void focusOutEvent(QFocusEvent* event) override {
        detail::commitTyping(*this, *this->lineEdit(), typing_);
        Edit::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        Edit::mousePressEvent(event);
        // A click into the field starts the typing again, over the whole of it.
        if (this->hasFocus()) detail::restartTyping(*this, *this->lineEdit(), typing_);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!detail::typeIntoDate(*this, *this->lineEdit(), typing_, event)) Edit::keyPressEvent(event);
    }

private:
    DateTyping typing_;
};

using DateField = TypedDateEdit<QDateEdit>;
using DateTimeField = TypedDateEdit<QDateTimeEdit>;

}  // namespace r14::ui
