#include "ui/framework/DateField.h"

#include <QSignalBlocker>
#include <QValidator>
#include <optional>

namespace r14::ui {

void DateTyping::restart(const QString& shown) {
    shown_ = shown;
    numbers_.clear();
    current_ = 0;
    typedDigits_ = 0;
    for (int i = 0; i < shown.size();) {
        if (!shown[i].isDigit()) {
            ++i;
            continue;
        }
        Number number;
        number.start = i;
        while (i < shown.size() && shown[i].isDigit()) ++i;
        number.length = i - number.start;
        numbers_.push_back(number);
    }
}

bool DateTyping::digit(QChar digit) {
    while (current_ < numbers_.size() && numbers_[current_].ended) ++current_;
    if (current_ >= numbers_.size()) return false;
    Number& number = numbers_[current_];
    number.typed += digit;
    ++typedDigits_;
    if (number.typed.size() == number.length) {
        number.ended = true;
        ++current_;
    }
    return true;
}

bool DateTyping::separator() {
    if (current_ >= numbers_.size() || numbers_[current_].typed.isEmpty()) return false;
    Number& number = numbers_[current_];
    number.typed = number.typed.rightJustified(number.length, QLatin1Char('0'));
    number.ended = true;
    ++current_;
    return true;
}

bool DateTyping::backspace() {
    if (typedDigits_ == 0) return false;
    std::size_t last = std::min(current_, numbers_.size() - 1);
    while (numbers_[last].typed.isEmpty()) --last;  // a digit was typed: one number holds it
    Number& number = numbers_[last];
    number.typed.chop(1);
    number.ended = false;
    --typedDigits_;
    current_ = last;
    return true;
}

bool DateTyping::complete() const {
    for (const Number& number : numbers_)
        if (!number.ended) return false;
    return !numbers_.empty();
}

QString DateTyping::text() const {
    QString text = shown_;
    for (const Number& number : numbers_)
        for (int i = 0; i < number.typed.size(); ++i) text[number.start + i] = number.typed[i];
    return text;
}

namespace detail {

namespace {
bool isSeparator(const QString& text) {
    return text == QLatin1String("/") || text == QLatin1String(":") || text == QLatin1String(" ") ||
           text == QLatin1String(".") || text == QLatin1String("-");
}

// Puts `text` in the date edit's line as it stands: out of the date edit's sight (it would put
// its value back) and past its validator (it would "fix" 31/02 into 28/02).
void writeLine(QLineEdit& line, const QString& text) {
    const QSignalBlocker quiet(&line);
    const QValidator* validator = line.validator();
    line.setValidator(nullptr);
    line.setText(text);
    line.setValidator(validator);
}

// The moment the typed text gives, when it is a valid one for the field.
std::optional<QDateTime> momentOf(const QDateTimeEdit& edit, const DateTyping& typing) {
    const QDateTime moment = QDateTime::fromString(typing.text(), edit.displayFormat());
    if (!moment.isValid() || moment < edit.minimumDateTime() || moment > edit.maximumDateTime()) return std::nullopt;
    return moment;
}

void show(QDateTimeEdit& edit, QLineEdit& line, const DateTyping& typing) {
    const std::optional<QDateTime> moment = momentOf(edit, typing);
    if (typing.complete() && moment) {
        edit.setDateTime(*moment);
        return;
    }
    // Still being typed, or not a date ("3" over the day of 18/12 is 38/12): shown as typed;
    // leaving the field takes it when it is a date.
    writeLine(line, typing.text());
}
}  // namespace

void commitTyping(QDateTimeEdit& edit, QLineEdit& line, DateTyping& typing) {
    if (!typing.typing()) return;
    if (const std::optional<QDateTime> moment = momentOf(edit, typing)) {
        edit.setDateTime(*moment);
    } else {
        // No date: the field shows its value again before the date edit sees the text.
        writeLine(line, edit.dateTime().toString(edit.displayFormat()));
    }
    typing.restart(edit.dateTime().toString(edit.displayFormat()));
}

void restartTyping(QDateTimeEdit& edit, QLineEdit& line, DateTyping& typing) {
    typing.restart(edit.dateTime().toString(edit.displayFormat()));
    line.selectAll();
}

bool typeIntoDate(QDateTimeEdit& edit, QLineEdit& line, DateTyping& typing, QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    // Digits and separators are the field's own, also those that do not fit: none reaches the
    // date edit's section editing.
    if (typed.size() == 1 && typed[0].isDigit()) typing.digit(typed[0]);
    else if (isSeparator(typed)) typing.separator();
    else if (event->key() != Qt::Key_Backspace || !typing.backspace()) return false;
    show(edit, line, typing);
    event->accept();
    return true;
}

}  // namespace detail

}  // namespace r14::ui
