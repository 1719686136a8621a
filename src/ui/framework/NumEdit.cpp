/*
 * Turns a line edit into a decimal number field whose value lives in the text itself: value()
 * parses the text and setValue() writes it back rounded to decimals_. While the field has the
 * focus the plain text is edited; otherwise the same number is painted formatted, with thousand
 * separators if asked. Key presses and input-method characters pass through typeCharacter() to
 * filterCharacter(), which works out the new text and caret before anything is changed. inside_
 * marks the stay between entered and exited, and a value out of range pulls the focus back under
 * reclaimingFocus_, so that this return does not count as a new entry.
 */
#include "ui/framework/NumEdit.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace r14::ui {

namespace {

// Characters as the key filter sees them: Backspace and the three clipboard commands arrive as
// control characters.
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kCopy = 0x03;   // Ctrl+C
constexpr char16_t kPaste = 0x16;  // Ctrl+V
constexpr char16_t kCut = 0x18;    // Ctrl+X
constexpr char16_t kDelete = 0x7F; // Ctrl+Backspace

// Gaps QLineEdit keeps between its contents rectangle and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Both text functions and setDecimals() clamp to this, so a negative or huge count of decimals
// does no more than pick the nearest limit.
constexpr int kMaxDecimals = 18;

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Halves rounding down below zero too, where plain division rounds towards zero: -7 gives -4, not
// -3. The centred text needs it when it is wider than the box and its left edge turns negative.
int floorHalf(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

// The digits of |value| in plain decimal notation ("123.456"), as few as read back the same value.
QString shortestDigits(double value) {
    return QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
}

// A rounded number as digit strings, the sign kept apart so that grouping can work on the integer
// digits alone.
struct FixedDigits {
    QString integer;   // at least one digit
    QString fraction;  // exactly the requested number of digits
    bool negative = false;
};

// Rounds half away from zero on the decimal digits, so that a value typed as 2,675 shows as 2,68
// with two decimals.
FixedDigits roundToDecimals(double value, int decimals) {
    // NaN and the infinities have no decimal digits to work on, so they count as zero.
    if (!std::isfinite(value)) value = 0.0;
    const QString digits = shortestDigits(value);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    bool roundUp = false;
    if (fraction.size() > decimals) {
        // The first dropped digit decides alone: 2.675 with two decimals has the fraction "675",
        // drops "5" and rounds up.
        roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
    }
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    if (roundUp) {
        // The carry runs over integer and fraction as one string. 9.996 with two decimals is "999"
        // here, becomes "000" and, with no digit left to raise, gets a "1" in front: "1000".
        QString all = integer + fraction;
        qsizetype i = all.size() - 1;
        while (i >= 0 && all.at(i) == QLatin1Char('9')) all[i--] = QLatin1Char('0');
        if (i < 0) {
            all.prepend(QLatin1Char('1'));
        } else {
            all[i] = QChar(all.at(i).unicode() + 1);
        }
        // Split again counting from the right, since the carry may have made the integer part one
        // digit longer: "1000" gives "10" and "00".
        integer = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    }
    // The sign is decided after the rounding: -0.004 with two decimals shows as "0,00", not
    // "-0,00".
    const bool allZero = std::all_of(integer.cbegin(), integer.cend(), [](QChar c) { return c == QLatin1Char('0'); }) &&
                         std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    return {integer, fraction, value < 0 && !allZero};
}

// The integer part comes as its own argument so that the caller can pass it grouped; sign and
// fraction are taken from `d`. With zero decimals no separator is written.
QString joinDigits(const FixedDigits& d, const QString& integer, const FormatSettings& format) {
    QString text;
    if (d.negative) text += QLatin1Char('-');
    text += integer;
    if (!d.fraction.isEmpty()) text += format.decimalSeparator + d.fraction;
    return text;
}

// The control character or plain character a key press types, or nothing for keys that only
// move the caret, navigate or belong to the window (Enter, Escape, arrows, function keys, Alt
// combinations).
std::optional<QChar> typedCharacter(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy)) return QChar(kCopy);
    if (event.matches(QKeySequence::Cut)) return QChar(kCut);
    if (event.matches(QKeySequence::Paste)) return QChar(kPaste);

    // Shift and the keypad flag are dropped so that keypad digits and shifted keys go the same way
    // as plain ones; the comparisons below rely on it.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const int key = event.key();

    switch (key) {
        case Qt::Key_Backspace:
            if (modifiers == Qt::NoModifier) return QChar(kBackspace);
            if (modifiers == Qt::ControlModifier) return QChar(kDelete);
            return std::nullopt;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return std::nullopt;
        default:
            break;
    }
    if (control && !alt) {
        // Ctrl+letter becomes its control code, A being 1. Ctrl+H therefore gives 0x08 and acts as
        // Backspace.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(char16_t(key - Qt::Key_A + 1));
        return std::nullopt;
    }
    // Ctrl and Alt together pass on to the text below, because AltGr can arrive that way and may
    // type a character.
    if (alt && !control) return std::nullopt;  // menu mnemonics
    const QString text = event.text();
    // Delete carries a control character as its text, so it ends here and is left to QLineEdit.
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control) return std::nullopt;
    return text.at(0);
}

// Control characters the key filter refuses: the window's shortcuts may take them first.
bool isRefusedControlCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 || u == kDelete) && u != kBackspace && u != kCopy && u != kPaste && u != kCut;
}

// One sink shared by the fields of the whole process, created at the first call.
TNumEdit::BeepSink& beepSinkSlot() {
    static TNumEdit::BeepSink sink;
    return sink;
}

}  // namespace

// Reads digits, the first decimal separator and a minus at the very start, and skips the rest, so
// with a comma as separator "1.234,5" is read as 1234.5. Empty text is 0.
double parseNumEditText(const QString& text, const FormatSettings& format) {
    // The leading zero puts a digit before the separator in a text such as ",5", which is then
    // parsed as "0.5".
    std::string work = "0";
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            work += char(c.unicode());
        } else if (c == format.decimalSeparator && !separatorSeen) {
            work += '.';
            separatorSeen = true;
        }
    }
    if (work.size() == 1) return 0.0;
    double value = 0.0;
    if (std::from_chars(work.data(), work.data() + work.size(), value).ec == std::errc::result_out_of_range) {
        // Too many digits for a double: the largest one, or 0 for a fraction too small.
        const std::string integer = work.substr(0, work.find('.'));
        const bool large = integer.find_first_not_of('0') != std::string::npos;
        value = large ? std::numeric_limits<double>::max() : 0.0;
    }
    if (text.startsWith(QLatin1Char('-'))) value = -value;
    return value == 0.0 ? 0.0 : value;  // no negative zero
}

QString fixedNumEditText(double value, int decimals, const FormatSettings& format) {
    const FixedDigits digits = roundToDecimals(value, std::clamp(decimals, 0, kMaxDecimals));
    return joinDigits(digits, digits.integer, format);
}

// A separator goes before a digit when the digits left, itself included, are a multiple of three:
// 1234567 gets one at index 1 (six left) and at index 4 (three left).
QString groupedNumEditText(double value, int decimals, const FormatSettings& format) {
    const FixedDigits digits = roundToDecimals(value, std::clamp(decimals, 0, kMaxDecimals));
    QString grouped;
    const qsizetype count = digits.integer.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) grouped += format.thousandSeparator;
        grouped += digits.integer.at(i);
    }
    return joinDigits(digits, grouped, format);
}

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
}

double TNumEdit::value() const { return parseNumEditText(text(), formatSettings()); }

// Since the text holds the value, digits beyond decimals_ are lost: after setValue(2.675) with two
// decimals, value() gives 2.68. NaN is replaced before the clamp, which cannot bring it into
// range; an infinity becomes the largest double of its sign.
void TNumEdit::setValue(double value) {
    if (std::isnan(value)) value = 0.0;
    value = std::clamp(value, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    rewriteText(value);
}

// The number is rewritten with the new count of decimals. Going from 3 to 1 turns 1,250 into 1,3,
// and going back to 3 gives 1,300: the dropped digits do not return.
void TNumEdit::setDecimals(int decimals) {
    const double current = value();
    decimals_ = std::clamp(decimals, 0, kMaxDecimals);
    rewriteText(current);
}

// A repaint is enough: the grouping is applied while painting, and the text being edited is
// written without it.
void TNumEdit::setShowSeparator(bool show) {
    if (show == showSeparator_) return;
    showSeparator_ = show;
    update();
}

bool TNumEdit::isValueInRange() const {
    // Both limits at zero mean that no range is set; otherwise both ends belong to the range.
    if (minValue_ == 0.0 && maxValue_ == 0.0) return true;
    const double current = value();
    return current >= minValue_ && current <= maxValue_;
}

void TNumEdit::setZeroAsEmpty(bool empty) {
    if (empty == zeroAsEmpty_) return;
    zeroAsEmpty_ = empty;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    // Left and centre are kept and other horizontal values become right. The vertical part asked
    // for is replaced by centred.
    Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignHCenter) horizontal = Qt::AlignRight;
    const Qt::Alignment wanted = horizontal | Qt::AlignVCenter;
    if (wanted == this->alignment()) return;
    QLineEdit::setAlignment(wanted);
    if (hasFocus()) selectAll();
    update();
}

QString TNumEdit::formattedText() const {
    const double current = value();
    if (zeroAsEmpty_ && current == 0.0) return {};
    const FormatSettings& format = formatSettings();
    return showSeparator_ ? groupedNumEditText(current, decimals_, format) : fixedNumEditText(current, decimals_, format);
}

// Returns the sink it replaces so that the caller can put it back; an empty one brings back the
// system beep.
TNumEdit::BeepSink TNumEdit::setBeepSink(BeepSink sink) {
    BeepSink previous = std::move(beepSinkSlot());
    beepSinkSlot() = std::move(sink);
    return previous;
}

void TNumEdit::beep() {
    if (beepSinkSlot()) {
        beepSinkSlot()();
    } else {
        QApplication::beep();
    }
}

QString TNumEdit::textFor(double value) const {
    if (zeroAsEmpty_ && value == 0.0) return {};
    return fixedNumEditText(value, decimals_, formatSettings());
}

// Setting the text drops the selection, so a focused field is selected whole again and the next
// digit typed replaces the new value.
void TNumEdit::rewriteText(double value) {
    setText(textFor(value));
    if (hasFocus()) selectAll();
    update();
}

// ---- Focus and mouse ----

void TNumEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool windowCameBack = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    // Coming back from another window or popup, or being pulled back after a failed range check,
    // continues the same stay: text, caret and selection are kept and entered is not emitted.
    if (reclaimingFocus_ || (inside_ && windowCameBack)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    inside_ = true;
    // Brings the text to its full form before entered is emitted, so slots see "1,50" where "1,5"
    // was left. The selection comes after the signal because a slot may change the text.
    setText(textFor(value()));
    QLineEdit::focusInEvent(event);
    emit entered();
    selectAll();
    focusedByPress_ = reason == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    focusedByPress_ = false;
    // Another window or a popup menu took the focus for a while: the field is still the
    // window's current control and is neither checked nor left.
    // When that window was closed, showing it again enters the field anew.
    const bool windowWentAway = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!inside_ || reclaimingFocus_ || windowWentAway) {
        if (windowWentAway && window()->isHidden()) inside_ = false;
        QLineEdit::focusOutEvent(event);
        update();
        return;
    }
    // A hidden or disabled field cannot take the focus back, so it is not checked.
    const bool canKeepFocus = isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus;
    // The base class handles the loss of focus first; then the field takes the focus back. inside_
    // stays true and exited is not emitted, so the user has not left until the value is in range.
    // The beep stands in when nothing is connected to outOfRange.
    if (canKeepFocus && !isValueInRange()) {
        QLineEdit::focusOutEvent(event);
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange))) {
            emit outOfRange();
        } else {
            beep();
        }
        selectAll();
        // Raised around setFocus() so that focusInEvent() takes its short path; without it the
        // field would count as entered a second time.
        reclaimingFocus_ = true;
        setFocus(Qt::OtherFocusReason);
        reclaimingFocus_ = false;
        selectAll();
        return;
    }
    // Lowered before exited is emitted, so a slot that returns the focus here makes a proper new
    // entry.
    inside_ = false;
    QLineEdit::focusOutEvent(event);
    update();
    emit exited();
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // The press that gave the focus keeps the whole text selected (focusInEvent selected it).
    if (focusedByPress_ && event->button() == Qt::LeftButton) {
        selectAll();
        event->accept();
        return;
    }
    focusedByPress_ = false;
    QLineEdit::mousePressEvent(event);
}

void TNumEdit::mouseMoveEvent(QMouseEvent* event) {
    // The flag lasts until the button is released, so a slight drag during the first click does
    // not shrink the selection.
    if (focusedByPress_) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (focusedByPress_) {
        focusedByPress_ = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    focusedByPress_ = false;
    QLineEdit::mouseDoubleClickEvent(event);
}

// ---- Keys ----

bool TNumEdit::event(QEvent* event) {
    // For an editable field, a refused character such as Ctrl+A returns here without the event
    // being accepted, which lets a shortcut have it. If no shortcut does, it comes back as a key
    // press and filterCharacter() beeps.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly()) {
        const auto typed = typedCharacter(*static_cast<QKeyEvent*>(event));
        if (typed && isRefusedControlCharacter(*typed)) return true;  // left to the window's shortcuts
    }
    return QLineEdit::event(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    // Ignored first so that an accepted event after the signal can only mean that a slot took the
    // key.
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted()) return;  // a handler took the key
    event->accept();

    const auto typed = typedCharacter(*event);
    // Caret keys, Enter and Delete keep QLineEdit's behaviour, as does every key in a read-only
    // field.
    if (!typed || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeCharacter(*typed);
}

void TNumEdit::keyReleaseEvent(QKeyEvent* event) {
    emit keyUp(event);
    QLineEdit::keyReleaseEvent(event);
}

void TNumEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    event->accept();
    // Committed text is filtered character by character, as if typed: "1a2" enters 1, beeps, then
    // enters 2.
    for (const QChar c : event->commitString()) typeCharacter(c);
}

void TNumEdit::typeCharacter(QChar key) {
    emit keyPress(key);
    if (key.isNull()) return;  // cleared by a handler: dropped without a beep
    filterCharacter(key);
}

void TNumEdit::filterCharacter(QChar c) {
    const QChar separator = formatSettings().decimalSeparator;
    const QString current = text();
    const bool selected = hasSelectedText();
    const int caret = selected ? selectionStart() : cursorPosition();
    const int selectionEnd = selected ? caret + selectionLength() : caret;
    // Empty text counts as wholly selected, so that both cases start a new number.
    const bool allSelected = selected ? (caret == 0 && selectionLength() == current.size()) : current.isEmpty();

    // 1. Check.
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = separator;
    const bool digit = isAsciiDigit(c);
    const bool minus = c == QLatin1Char('-');
    const bool accepted = digit || minus || c == separator || c == QChar(kBackspace) || c == QChar(kCopy) ||
                          c == QChar(kPaste) || c == QChar(kCut);
    if (!accepted) return beep();
    // Nothing may go in front of the sign of a negative number; a minus is let through because it
    // removes that sign.
    if (value() < 0.0 && caret == 0 && !selected && !minus) return beep();
    if (c == separator && decimals_ == 0) return beep();

    // 2. The minus sign toggles the sign wherever the caret stands.
    if (minus && !allSelected) {
        // A zero has no sign to toggle. A minus typed over a full selection or in an empty field
        // does not get here: it falls to the last line and starts a new negative number.
        const double number = value();
        if (number == 0.0) return;
        const QString toggled = number > 0.0 ? QLatin1Char('-') + current : current.mid(1);
        // The caret keeps its distance from the end: in "12,5" with the caret after the 1 that is
        // 3, so in "-12,5" it lands at 2, again after the 1. Taking the sign away with the caret
        // before it would give -1, hence the floor of 0.
        const int fromEnd = int(current.size()) - caret;
        replaceText(toggled, std::max(0, int(toggled.size()) - fromEnd));
        return;
    }

    // 3. The decimal separator: a second one moves the caret behind the first; otherwise the
    // part after the caret keeps at most `decimals` characters.
    if (c == separator) {
        const qsizetype existing = current.indexOf(separator);
        if (existing >= 0 && !allSelected) {
            setCursorPosition(int(existing) + 1);
            return;
        }
        // With two decimals, a separator typed after the 2 of "12345" gives "12,34" and the 5 is
        // dropped. Over a full selection the text becomes the separator alone.
        const QString after = allSelected ? QString() : current.mid(selectionEnd).left(decimals_);
        const QString before = allSelected ? QString() : current.left(caret);
        typeText(before + separator + after, int(before.size()) + 1);
        return;
    }

    if (c == QChar(kBackspace)) return backspace();
    if (c == QChar(kCopy)) return copy();
    if (c == QChar(kCut)) return cut();
    if (c == QChar(kPaste)) return pasteChecked();

    // 4. A full decimal part keeps its number of decimals: the last one falls off, and at the
    // end of the text nothing more can be typed.
    const qsizetype point = current.indexOf(separator);
    // Just digits get this far with the caret behind the separator. With two decimals, typing 7
    // right after the separator of "1,25" gives "1,72": the 5 falls off and the caret moves behind
    // the 7.
    if (point >= 0 && caret > point && current.size() - point - 1 >= decimals_ && !selected) {
        if (caret >= current.size()) return beep();
        typeText(current.left(caret) + c + current.mid(caret, current.size() - caret - 1), caret + 1);
        return;
    }

    typeText(current.left(caret) + c + current.mid(selectionEnd), caret + 1);
}

// Checks the text as it would be with the clipboard in place of the selection, so a paste that
// does not fit is refused whole instead of being cut.
void TNumEdit::pasteChecked() {
    const QString clip = QGuiApplication::clipboard()->text();
    const QString current = text();
    const bool selected = hasSelectedText();
    const int start = selected ? selectionStart() : cursorPosition();
    const int end = selected ? start + selectionLength() : start;
    if (!acceptsTyped(current.left(start) + clip + current.mid(end))) return beep();
    paste();
}

void TNumEdit::typeText(const QString& candidate, int caret) {
    if (!acceptsTyped(candidate)) return beep();
    replaceText(candidate, caret);
}

// Applies no size check, so toggling the sign works in a full box; typeText() checks before
// calling it.
void TNumEdit::replaceText(const QString& replacement, int caret) {
    if (replacement != text()) {
        // As one edit by the user: textEdited and textChanged fire once.
        setSelection(0, int(text().size()));
        insert(replacement);
    }
    setCursorPosition(caret);
}

// The box takes no more text than fits in it, as long as the text grows.
bool TNumEdit::acceptsTyped(const QString& candidate) const {
    if (candidate.size() > maxLength()) return false;
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(candidate);
    // The second test lets through a text no wider than the present one, so a number set by the
    // program that is too wide for the box can still be shortened or overtyped.
    return width <= availableTextWidth() || width <= metrics.horizontalAdvance(text());
}

// The rectangle where QLineEdit puts its text: the style's contents less the text margins and the
// fixed gaps. Typing limits and painting both measure from it, so they agree.
QRect TNumEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    return contents.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

int TNumEdit::availableTextWidth() const {
    return textArea().width() - 1;  // one pixel for the caret
}

// ---- Painting ----

bool TNumEdit::paintsOnScreen() const {
    // A redirected target other than the window's backing store means the widget is being rendered
    // elsewhere, into a pixmap for example. paintEvent() then draws the formatted number even if
    // the field has the focus.
    QPaintDevice* target = redirected(nullptr);
    if (target == nullptr) return true;
    QBackingStore* store = window()->backingStore();
    return store != nullptr && target == store->paintDevice();
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus() && paintsOnScreen()) {
        QLineEdit::paintEvent(event);
        return;
    }
    paintFormatted();
}

void TNumEdit::paintFormatted() {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = textArea();
    // Clips to the contents rectangle with the side gaps added back, so glyphs that overhang the
    // text area a little are not cut.
    const QRect clip = area.adjusted(-kHorizontalMargin, 0, kHorizontalMargin, 0);
    painter.setClipRect(clip);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));

    const QString shown = formattedText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left();
    switch (alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter: x = floorHalf(area.left() + area.right() - width); break;
        case Qt::AlignLeft: break;
        // Leaves the same pixel for the caret as availableTextWidth() does: with the right edge at
        // 97 and a text 30 wide, it starts at 66.
        default: x = area.right() - width - 1; break;
    }
    const int height = std::max(metrics.height(), metrics.boundingRect(shown).height());
    // An odd spare pixel goes above the text: 15 in a height of 20 starts 3 down.
    int top = clip.top() + (clip.height() - height + 1) / 2;
    if (alignment() & Qt::AlignTop) top = clip.top() + kVerticalMargin;
    if (alignment() & Qt::AlignBottom) top = clip.bottom() + 1 - height - kVerticalMargin;
    // drawText() with a point takes the baseline, hence the ascent added to the top.
    painter.drawText(QPoint(x, top + metrics.ascent()), shown);
}

}  // namespace r14::ui
