#pragma once
// TNumEdit: a one-line edit of a number.
//
// While it has the focus it shows the plain number (fixed decimals, no thousands separators) and
// filters every character typed into it; without the focus it paints the value formatted (fixed
// decimals, optionally thousands separators) with its alignment. Leaving it runs a range check
// that can keep the focus in the field. The text is the only store of the value.
//
// A code field with display format "0" (whole numbers, right-aligned, empty while zero) is a
// TNumEdit with decimals 0, showSeparator false and zeroAsEmpty true.

#include "platform/FormatSettings.h"

#include <QChar>
#include <QLineEdit>
#include <QString>
#include <functional>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace r14::ui {

// The number held by a text: its digits and its first decimal separator are read, every other
// character (thousands separators, signs, letters) is ignored; the number is negative when the
// text starts with a minus sign and holds at least one digit or decimal separator.
double parseNumEditText(const QString& text, const FormatSettings& format);

// The value with exactly `decimals` decimals and no thousands separators.
QString fixedNumEditText(double value, int decimals, const FormatSettings& format);

// The value with exactly `decimals` decimals and thousands separators.
QString groupedNumEditText(double value, int decimals, const FormatSettings& format);

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool showSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool zeroAsEmpty READ zeroAsEmpty WRITE setZeroAsEmpty)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    // Where the control's beeps go (a refused character, a value out of range with nobody
    // connected to outOfRange). Tests replace it to count beeps.
    using BeepSink = std::function<void()>;

    // Value 0 (empty text), 2 decimals, thousands separators shown, right-aligned, range 0..0
    // (not checked).
    explicit TNumEdit(QWidget* parent = nullptr);

    // Reading parses the text; writing replaces the text by the value with `decimals` decimals
    // (no range check) and selects all of it when the control has the focus.
    double value() const;
    void setValue(double value);

    // Digits after the decimal separator in every formatted text; with 0 the decimal separator
    // cannot be typed. 0 to 18. Setting it rewrites the text with the new number of decimals.
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);

    // Thousands separators in the text painted without the focus.
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);

    // Range checked on leaving the control; while both are 0 there is no range.
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    bool isValueInRange() const;

    // A zero value is written and painted as an empty text.
    bool zeroAsEmpty() const { return zeroAsEmpty_; }
    void setZeroAsEmpty(bool empty);

    // Horizontal alignment (left, right or centred) of the text, focused or not. Hides
    // QLineEdit::setAlignment so that a change also selects all the text when focused.
    void setAlignment(Qt::Alignment alignment);

    // Decimal and thousands separators: the module's format settings (r14::formatSettings), read
    // each time the text is written, read or painted and a character is typed.
    const FormatSettings& formatSettings() const { return r14::formatSettings(); }

    // The text painted while the control does not have the focus.
    QString formattedText() const;

    // Replaces where beeps go (an empty sink restores the system beep); returns the previous sink.
    static BeepSink setBeepSink(BeepSink sink);

signals:
    // The focus came into the field; the text already shows the plain value and is selected
    // right after the handlers ran. The focus coming back from another window or a popup menu
    // is no new entry; the first focus of a newly shown window is.
    void entered();
    // The focus left the field for another control of its window with the value in range (or
    // because the field was hidden or disabled).
    void exited();
    // The focus tried to leave with the value out of range; the focus stays in the field with
    // all text selected. Without a connection the control beeps instead.
    void outOfRange();
    // Every key pressed while focused, before the field handles it. The event arrives ignored;
    // a handler that accepts it keeps the field from handling the key.
    void keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);
    // Every character typed, before the key filter; a handler may change it or clear it
    // (set it to a null QChar) to drop it silently.
    void keyPress(QChar& key);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString textFor(double value) const;
    void rewriteText(double value);
    void typeCharacter(QChar key);
    void filterCharacter(QChar key);
    void pasteChecked();
    void typeText(const QString& candidate, int caret);
    void replaceText(const QString& replacement, int caret);
    bool acceptsTyped(const QString& candidate) const;
    QRect textArea() const;
    int availableTextWidth() const;
    bool paintsOnScreen() const;
    void paintFormatted();
    static void beep();

    int decimals_ = 2;
    bool showSeparator_ = true;
    bool zeroAsEmpty_ = false;
    double minValue_ = 0.0;
    double maxValue_ = 0.0;
    bool inside_ = false;             // entered and not yet left
    bool reclaimingFocus_ = false;    // taking the focus back after a value out of range
    bool focusedByPress_ = false;     // the mouse press being handled gave the focus
};

}  // namespace r14::ui
