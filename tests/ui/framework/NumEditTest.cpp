// TNumEdit driven as a user drives it: keys, clicks and focus changes on a shown window.

#include "ui/framework/NumEdit.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "support/QtApplication.h"
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using r14::FormatSettings;
using r14::ui::TNumEdit;

namespace {

// A QApplication has to exist before the first widget is made, so the fixture and the test without
// it call this first.
QApplication& testApplication() { return r14::test::application(); }

// The module's separators for the life of a test (they are the system's until the module sets
// them); the ones before are restored.
class ModuleSeparators {
public:
    // The old settings are copied in the initializer list, before the body overwrites the module's
    // ones.
    ModuleSeparators(QChar decimal, QChar thousands) : saved_(r14::formatSettings()) { set(decimal, thousands); }
    ~ModuleSeparators() { r14::formatSettings() = saved_; }
    // Static, so that a test can switch separators while the fixture's object lives; that object
    // still restores the settings it found at its construction.
    static void set(QChar decimal, QChar thousands) {
        r14::formatSettings().decimalSeparator = decimal;
        r14::formatSettings().thousandSeparator = thousands;
    }

private:
    FormatSettings saved_;
};

// A window with the field and a plain edit after it in the tab order; the module's separators
// are the Brazilian ones.
class NumEditTest : public ::testing::Test {
protected:
    // A member rather than a step of SetUp: it is in force before the window is built and is
    // undone after TearDown has destroyed the window.
    ModuleSeparators separators_{QLatin1Char(','), QLatin1Char('.')};

    void SetUp() override {
        testApplication();
        // Beeps are counted instead of sounded. The lambda holds this fixture's address, so the
        // previous sink must be put back before the fixture dies.
        previousBeepSink_ = TNumEdit::setBeepSink([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        window->resize(320, 110);
        edit = new TNumEdit(window.get());
        edit->setGeometry(10, 10, 200, 28);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 60, 200, 28);
        window->show();
        window->activateWindow();
        // Showing and activating take effect through events; a widget gets the keyboard focus only
        // once its window is active, which the next line requires.
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isActiveWindow());
        // The window gave the focus to its first control; the field starts as one not yet visited.
        other->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(other->hasFocus());
    }

    void TearDown() override {
        // The window deletes the field and the other edit with it. It goes first, so that a beep
        // during their destruction would still find the counter in place.
        window.reset();
        TNumEdit::setBeepSink(std::move(previousBeepSink_));
    }

    // Tab from the other edit into the field.
    void tabIntoEdit() {
        other->setFocus(Qt::OtherFocusReason);
        // The field was created first and so stands before the other edit in the tab order. A real
        // Shift+Tab gives it the focus the way a user does, with the entry handling that goes with
        // it.
        QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(edit->hasFocus());
    }

    // Tab out of the field to the other edit.
    void tabOutOfEdit() { QTest::keyClick(edit, Qt::Key_Tab); }

    // The field focused, holding `text` with the caret at `caret` or the selection caret..caret+length.
    void editing(const QString& text, int caret, int selectionLength = 0) {
        // The focus must come before the text: entering the field rewrites its text, so that "12,"
        // would turn into "12,00" and the caret position would no longer fit. The beeps are reset
        // last, so a test counts those of its own keys.
        tabIntoEdit();
        edit->setText(text);
        if (selectionLength > 0) {
            edit->setSelection(caret, selectionLength);
        } else {
            edit->setCursorPosition(caret);
        }
        beeps = 0;
    }

    std::unique_ptr<QWidget> window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;

private:
    TNumEdit::BeepSink previousBeepSink_;
};

// ---- Parsing and formats ----

struct ParseCase {
    const char* text;
    double value;
};

// A minus sign counts as the first character only: "--5" is -5, while " -5" is 5 and "12-3" is
// 123. Other characters are skipped, and so is a second decimal separator: "a1b2,3,4" gives 12,
// then the comma, then 3 and 4, hence 12.34.
TEST(NumEditTextTest, ParsingReadsDigitsAndTheFirstDecimalSeparatorOnly) {
    // Default settings use the comma for decimals and the full stop for thousands, as the cases
    // expect.
    const FormatSettings ptBr;
    const std::vector<ParseCase> cases = {
        {"", 0.0},           {"-", 0.0},          {"12,50", 12.5},   {"-12,50", -12.5},    {"1.234,5", 1234.5},
        {"12-3", 123.0},     {"a1b2,3,4", 12.34}, {",5", 0.5},       {"-,5", -0.5},        {"--5", -5.0},
        {" -5", 5.0},        {"R$ 1.000,01", 1000.01}, {"abc", 0.0}, {"-0", 0.0},          {"0007", 7.0},
    };
    for (const ParseCase& c : cases) {
        EXPECT_DOUBLE_EQ(r14::ui::parseNumEditText(QString::fromUtf8(c.text), ptBr), c.value) << c.text;
    }
    // The loop cannot see this, since -0.0 and 0.0 compare as equal; a negative zero could later
    // be printed with a sign.
    EXPECT_FALSE(std::signbit(r14::ui::parseNumEditText(QStringLiteral("-0"), ptBr)));
    // More digits than a double holds.
    const QString huge = QLatin1Char('-') + QString(400, QLatin1Char('9'));
    // A number too large for a double stops at the lowest finite value instead of becoming
    // infinite; one too small for it, below, becomes zero.
    EXPECT_EQ(r14::ui::parseNumEditText(huge, ptBr), std::numeric_limits<double>::lowest());
    const QString tiny = QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QLatin1Char('1');
    EXPECT_EQ(r14::ui::parseNumEditText(tiny, ptBr), 0.0);
    FormatSettings point;
    point.decimalSeparator = QLatin1Char('.');
    point.thousandSeparator = QLatin1Char(',');
    EXPECT_DOUBLE_EQ(r14::ui::parseNumEditText(QStringLiteral("1,234.5"), point), 1234.5);
}

struct FormatCase {
    double value;
    int decimals;
    const char* fixed;
    const char* grouped;
};

// Rounding goes by the decimal digits, with halves away from zero: 2.675 gives 2,68 although the
// nearest double lies just under it, and -2.5 gives -3. A negative value that rounds to nothing
// loses its sign, and a carry can bring in a group: 999.995 becomes 1.000,00.
TEST(NumEditTextTest, FormatsHaveExactlyTheDecimalsAndGroupThousands) {
    const FormatSettings ptBr;
    const std::vector<FormatCase> cases = {
        {0.0, 2, "0,00", "0,00"},
        {1234.0, 0, "1234", "1.234"},
        {1234.5, 2, "1234,50", "1.234,50"},
        {-1234567.891, 2, "-1234567,89", "-1.234.567,89"},
        {123.0, 0, "123", "123"},
        {100000.0, 1, "100000,0", "100.000,0"},
        {2.675, 2, "2,68", "2,68"},
        {999.995, 2, "1000,00", "1.000,00"},
        {-0.004, 2, "0,00", "0,00"},
        {0.5, 0, "1", "1"},
        {-2.5, 0, "-3", "-3"},
        {0.1, 3, "0,100", "0,100"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(r14::ui::fixedNumEditText(c.value, c.decimals, ptBr), QString::fromUtf8(c.fixed)) << c.value;
        EXPECT_EQ(r14::ui::groupedNumEditText(c.value, c.decimals, ptBr), QString::fromUtf8(c.grouped)) << c.value;
    }
}

// ---- Properties ----

TEST_F(NumEditTest, StartsEmptyWithTwoDecimalsSeparatorsRightAlignedAndNoRange) {
    // A field of its own, without the focus and never shown, so that the defaults are read before
    // any fixture step can touch them.
    TNumEdit fresh;
    EXPECT_EQ(fresh.text(), QString());
    EXPECT_EQ(fresh.value(), 0.0);
    EXPECT_EQ(fresh.decimals(), 2);
    EXPECT_TRUE(fresh.showSeparator());
    EXPECT_EQ(fresh.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Both bounds at zero stand for no range at all; the tests of leaving the field rely on this.
    EXPECT_EQ(fresh.minValue(), 0.0);
    EXPECT_EQ(fresh.maxValue(), 0.0);
    EXPECT_FALSE(fresh.zeroAsEmpty());
    // The empty text reads as zero, and the formatted text shows that zero although text() stays
    // empty.
    EXPECT_EQ(fresh.formattedText(), QStringLiteral("0,00"));
}

// The bounds are checked when the focus leaves, not here, so 12345.678 is taken despite the range
// 1 to 10. The value is read back from the rounded text and is therefore 12345.68 afterwards.
TEST_F(NumEditTest, SettingTheValueWritesTheFixedTextWithoutRangeCheckAndFiresChange) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    QSignalSpy changed(edit, &QLineEdit::textChanged);
    edit->setValue(12345.678);
    EXPECT_EQ(edit->text(), QStringLiteral("12345,68"));
    EXPECT_DOUBLE_EQ(edit->value(), 12345.68);
    // One change of value gives one signal; clearing the text and then filling it would give two.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("12.345,68"));
    edit->setValue(-3);
    EXPECT_EQ(edit->text(), QStringLiteral("-3,00"));
}

TEST_F(NumEditTest, SettingTheValueWhileFocusedSelectsAllOfTheNewText) {
    editing(QStringLiteral("5,00"), 2);
    edit->setValue(77.5);
    EXPECT_EQ(edit->text(), QStringLiteral("77,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("77,50"));
}

// The text holds the value, so digits rounded away do not return: 1234,567 becomes 1234,57, then
// 1235, and going back to three decimals gives 1235,000. The number of decimals is held between 0
// and 18.
TEST_F(NumEditTest, SettingDecimalsRewritesTheTextWithTheNewNumberOfDecimals) {
    edit->setText(QStringLiteral("1234,567"));
    edit->setDecimals(2);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,57"));
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1235"));
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1235,000"));
    edit->setDecimals(40);
    EXPECT_EQ(edit->decimals(), 18);
    edit->setDecimals(-1);
    EXPECT_EQ(edit->decimals(), 0);

    // Here the new text equals the old one, and a focused field must still end up with its text
    // selected.
    editing(QStringLiteral("8,5"), 1);
    edit->setDecimals(1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("8,5"));
}

TEST_F(NumEditTest, ChangingTheAlignmentWhileFocusedSelectsAllTheText) {
    editing(QStringLiteral("12,00"), 1);
    edit->setAlignment(Qt::AlignHCenter);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,00"));
    // Sets the alignment by its name, as code working through Qt's property system does. The
    // result is true only for a declared property; an undeclared name would create a dynamic one
    // and give false.
    EXPECT_TRUE(edit->setProperty("alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignLeft))));
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// Covers the three places where zero must vanish: the text written by setValue, the formatted text
// of a typed "0", and the text rewritten on entry. A value other than zero appears as usual.
TEST_F(NumEditTest, ZeroAsEmptyShowsAndWritesNoTextWhileTheValueIsZero) {
    // A code field: display format "0", right-aligned, empty while zero.
    edit->setDecimals(0);
    edit->setShowSeparator(false);
    edit->setZeroAsEmpty(true);
    edit->setValue(0);
    EXPECT_EQ(edit->text(), QString());
    // Text set directly is kept as given, so the field holds "0" here; the formatted text is empty
    // because its value is zero.
    edit->setText(QStringLiteral("0"));
    EXPECT_EQ(edit->value(), 0.0);
    EXPECT_EQ(edit->formattedText(), QString());

    tabIntoEdit();
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClicks(edit, QStringLiteral("12345"));
    tabOutOfEdit();
    EXPECT_EQ(edit->value(), 12345.0);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("12345"));
    EXPECT_EQ(beeps, 0);
}

// The same field lives through the cases while the settings change under it, so it has to look the
// separators up at each use instead of keeping a copy from its construction.
TEST_F(NumEditTest, TheSeparatorsAreTheModulesFormatSettings) {
    struct Case {
        QChar decimal, thousands;
        const char* fixed;      // 1234,5 as the text of the field
        const char* formatted;  // painted without the focus
        const char* typed;      // "12" and then a comma or a full stop and a 5
    };
    const Case cases[] = {
        {QLatin1Char(','), QLatin1Char('.'), "1234,50", "1.234,50", "12,5"},
        {QLatin1Char('.'), QLatin1Char(','), "1234.50", "1,234.50", "12.5"},
        {QLatin1Char(','), QChar(0x00A0), "1234,50", "1\u00A0234,50", "12,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixed);
        ModuleSeparators::set(c.decimal, c.thousands);
        // The previous case left the focus in the field; it has to be outside again before the
        // unfocused state is checked.
        other->setFocus(Qt::OtherFocusReason);
        edit->setValue(1234.5);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.fixed));
        EXPECT_EQ(edit->formattedText(), QString::fromUtf8(c.formatted));
        EXPECT_DOUBLE_EQ(edit->value(), 1234.5);
        // Both keys must produce the decimal separator in force, so that a numeric keypad's full
        // stop works under Brazilian settings too.
        for (const char* key : {",", "."}) {
            editing(QStringLiteral("12"), 2);
            QTest::keyClicks(edit, QString::fromLatin1(key) + QLatin1Char('5'));
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed)) << key;
            EXPECT_DOUBLE_EQ(edit->value(), 12.5) << key;
            EXPECT_EQ(beeps, 0) << key;
        }
    }
}

// ---- Key filter ----

struct KeyCase {
    const char* name;
    int decimals;
    const char* text;
    int caret;
    int selectionLength;
    const char* typed;
    const char* expectedText;
    int expectedCaret;
    int expectedBeeps;
};

// Typed characters are sent one at a time, and a beep is expected for each refused one: "a b+"
// gives four. Expected carets matter as much as the text, since several keys move the caret
// without inserting anything.
TEST_F(NumEditTest, TypedCharactersFollowTheKeyFilter) {
    // Some rows traced: a comma after the 1 of "12345" would give "1,2345", and two decimals leave
    // "1,23". A 5 typed before the 4 of "12,34" gives "12,35", the last decimal making room; at
    // the very end there is nothing to push out, so it beeps. A minus on a partial selection keeps
    // the selected digits and puts the caret one place after the selection's start, at 2 for a
    // start of 1.
    const std::vector<KeyCase> cases = {
        // Only digits, the minus sign and the decimal separator get through.
        {"digits are typed", 2, "", 0, 0, "123", "123", 3, 0},
        {"letters and blanks beep", 2, "12", 2, 0, "a b+", "12", 2, 4},
        {"full stop becomes the decimal separator", 2, "12", 2, 0, ".5", "12,5", 4, 0},
        {"comma is the decimal separator", 2, "12", 2, 0, ",75", "12,75", 5, 0},
        {"no decimal separator without decimals", 0, "1234", 4, 0, ",.", "1234", 4, 2},
        {"nothing before the sign of a negative value", 2, "-12", 0, 0, "5,", "-12", 0, 2},
        {"after the sign digits are typed", 2, "-12", 1, 0, "5", "-512", 2, 0},
        // The minus sign toggles the sign wherever the caret stands.
        {"minus at the end", 2, "12,50", 5, 0, "-", "-12,50", 6, 0},
        {"minus in the middle", 2, "12,50", 2, 0, "-", "-12,50", 3, 0},
        {"minus at the start", 2, "12,50", 0, 0, "-", "-12,50", 1, 0},
        {"minus twice", 2, "12,50", 3, 0, "--", "12,50", 3, 0},
        {"minus on a negative value at the start", 2, "-12,50", 0, 0, "-", "12,50", 0, 0},
        {"minus on a partial selection", 2, "12,50", 1, 2, "-", "-12,50", 2, 0},
        {"minus on zero does nothing", 2, "0,00", 2, 0, "-", "0,00", 2, 0},
        {"minus on a selected text starts a negative number", 2, "12,50", 0, 5, "-7", "-7", 2, 0},
        {"minus on an empty text", 2, "", 0, 0, "-3", "-3", 2, 0},
        // The decimal separator.
        {"second separator moves the caret behind the first", 2, "12,50", 1, 0, ",", "12,50", 3, 0},
        {"second separator from the decimals", 2, "12,50", 5, 0, ".", "12,50", 3, 0},
        {"separator on a partial selection holding one", 2, "12,50", 1, 3, ",", "12,50", 3, 0},
        {"separator cuts the digits after the caret", 2, "12345", 1, 0, ",", "1,23", 2, 0},
        {"separator keeps few enough digits", 3, "12345", 2, 0, ",", "12,345", 3, 0},
        {"separator replaces a partial selection", 2, "12345", 1, 2, ",", "1,45", 2, 0},
        {"separator replaces a selected text", 2, "12,50", 0, 5, ",5", ",5", 2, 0},
        // Decimal places stay at `decimals`.
        {"digit in the middle of full decimals", 2, "12,34", 4, 0, "5", "12,35", 5, 0},
        {"digits after the separator push the others out", 2, "12,34", 3, 0, "56", "12,56", 5, 0},
        {"digit at the end of full decimals beeps", 2, "12,34", 5, 0, "5", "12,34", 5, 1},
        {"decimals fill up to the limit", 2, "12,", 3, 0, "345", "12,34", 5, 1},
        {"integer digits with full decimals", 2, "12,34", 1, 0, "9", "192,34", 2, 0},
        {"digit over a selected decimal", 2, "12,34", 4, 1, "9", "12,39", 5, 0},
        {"digit over both selected decimals", 2, "12,34", 3, 2, "9", "12,9", 4, 0},
        {"digit over the whole text", 2, "12,34", 0, 5, "7", "7", 1, 0},
        {"one decimal", 1, "0,5", 2, 0, "8", "0,8", 3, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The decimals come before the text, because setDecimals rewrites the text: "12," would
        // not survive it.
        edit->setDecimals(c.decimals);
        editing(QString::fromUtf8(c.text), c.caret, c.selectionLength);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expectedText));
        EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(beeps, c.expectedBeeps);
    }
}

// A digit typed in this place costs the last decimal; Backspace must not do the same. From "12,34"
// with the caret before the 4 it removes the 3 alone. The next one removes the separator, which
// turns 12,4 into 124.
TEST_F(NumEditTest, BackspaceInsideFullDecimalsRemovesOnlyTheCharacterBeforeTheCaret) {
    editing(QStringLiteral("12,34"), 4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("12,4"));
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("124"));
    EXPECT_EQ(beeps, 0);
}

// Navigation and deletion are left to the line edit. Home and Right put the caret after the 1,
// Delete takes the 2, and Shift+End selects from there to the end.
TEST_F(NumEditTest, EditingKeysThatTypeNothingPassWithoutTheFilter) {
    editing(QStringLiteral("12,34"), 5);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("1,34"));
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral(",34"));
    EXPECT_EQ(beeps, 0);
}

// Here the window has no shortcut for these keys, so they end in the filter and are refused:
// Ctrl+A selects nothing, Ctrl+Z undoes nothing, Ctrl+Backspace deletes no word, and there is one
// beep for each.
TEST_F(NumEditTest, ControlCharactersOtherThanTheClipboardOnesBeep) {
    editing(QStringLiteral("12,34"), 2);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(beeps, 3);
}

// Clipboard keys carry control characters too, but are let through to the line edit.
TEST_F(NumEditTest, ClipboardKeysCopyCutAndPaste) {
    editing(QStringLiteral("12,34"), 0, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral(",34"));
    QTest::keyClick(edit, Qt::Key_End);
    QGuiApplication::clipboard()->setText(QStringLiteral("R$ 1.000"));
    editing(QString(), 0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Pasted text is kept as it is; the value reads its digits and first decimal separator.
    EXPECT_EQ(edit->text(), QStringLiteral("R$ 1.000"));
    EXPECT_EQ(edit->value(), 1000.0);
    EXPECT_EQ(beeps, 0);
}

// With nothing selected, copy and cut change neither the text nor the clipboard. Pasting the 9
// between 3 and 4 gives three decimals, as the limit holds for typed digits and not for pasted
// text.
TEST_F(NumEditTest, ClipboardKeysInsideFullDecimalsDoNotDropADecimal) {
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    editing(QStringLiteral("12,34"), 4);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,394"));
    EXPECT_EQ(beeps, 0);
}

// How many digits fit depends on the font, so the test asks for bounds and for the balance: of 40
// typed digits, those not kept must each have beeped once.
TEST_F(NumEditTest, NoMoreTextCanBeTypedThanFitsInTheBox) {
    edit->setGeometry(10, 10, 70, 28);
    editing(QString(), 0);
    const QString typed(40, QLatin1Char('8'));
    QTest::keyClicks(edit, typed);
    const int kept = int(edit->text().size());
    EXPECT_GT(kept, 3);
    EXPECT_LT(kept, int(typed.size()));
    EXPECT_EQ(beeps, int(typed.size()) - kept);
    EXPECT_EQ(edit->cursorPosition(), kept);
    // Deleting and retyping within the width still works.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("1"));
    EXPECT_TRUE(edit->text().endsWith(QLatin1Char('1')));

    QGuiApplication::clipboard()->setText(typed);
    beeps = 0;
    editing(QStringLiteral("5"), 1);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // A paste that does not fit is refused as a whole, with a single beep, rather than cut to the
    // width.
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(beeps, 1);
}

// Handlers receive the character by reference and before the filter. The x arrives there as a 5
// and is typed; a null character stands for nothing typed, so the q disappears without a beep; the
// a is left alone and the filter refuses it.
TEST_F(NumEditTest, KeyPressHandlersMayChangeOrDropTheCharacterFirst) {
    QObject::connect(edit, &TNumEdit::keyPress, edit, [](QChar& key) {
        if (key == QLatin1Char('x')) key = QLatin1Char('5');
        if (key == QLatin1Char('q')) key = QChar();
    });
    editing(QStringLiteral("1"), 1);
    QTest::keyClicks(edit, QStringLiteral("xqa"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    EXPECT_EQ(beeps, 1);  // only the 'a'
}

TEST_F(NumEditTest, KeyDownSeesEveryKeyAndAnAcceptingHandlerTakesIt) {
    std::vector<QKeyCombination> pressed;
    std::vector<int> released;
    // QTest presses the modifier keys as separate events, which would otherwise appear in both
    // lists.
    const auto isModifier = [](int key) { return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt; };
    QObject::connect(edit, &TNumEdit::keyDown, edit, [&](QKeyEvent* event) {
        if (!isModifier(event->key())) pressed.push_back(event->keyCombination());
        // Accepting takes the key away from the field: the 5 is not typed. Its release still
        // reaches keyUp, as the released list below shows.
        if (event->key() == Qt::Key_F3 || event->key() == Qt::Key_5) event->accept();
    });
    QObject::connect(edit, &TNumEdit::keyUp, edit, [&](QKeyEvent* event) {
        if (!isModifier(event->key())) released.push_back(event->key());
    });
    editing(QStringLiteral("12"), 2);
    QTest::keyClick(edit, Qt::Key_PageDown);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_3);
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(pressed, (std::vector<QKeyCombination>{Qt::Key_PageDown, Qt::ControlModifier | Qt::Key_End, Qt::Key_Home,
                                                     Qt::Key_3, Qt::Key_5, Qt::Key_F3}));
    EXPECT_EQ(released, (std::vector<int>{Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_3, Qt::Key_5, Qt::Key_F3}));
    EXPECT_EQ(edit->text(), QStringLiteral("312"));  // Home moved the caret, 3 was typed, 5 was taken
    EXPECT_EQ(beeps, 0);
}

// A window that records the keys its children pass on.
class KeyRecorder : public QWidget {
public:
    // Qt hands a key press that the focused child ignores on to its parent, so a key in this list
    // is one the field did not keep.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// A window needs Enter for its default button and Escape to close, so both must pass through the
// field. Enter also emits returnPressed once on the way.
TEST_F(NumEditTest, EnterAndEscapeReachTheWindowWithoutABeep) {
    KeyRecorder recorder;
    auto* field = new TNumEdit(&recorder);
    recorder.show();
    recorder.activateWindow();
    QCoreApplication::processEvents();
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    QSignalSpy returned(field, &QLineEdit::returnPressed);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(recorder.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(beeps, 0);
}

// Qt offers a key to the focused widget before it triggers a shortcut with the same keys. The
// field has to claim Ctrl+V, so that the paste lands in its text, and leave Ctrl+Z unclaimed, so
// that the window's shortcut runs and no beep is heard.
TEST_F(NumEditTest, RefusedControlKeysLeaveTheWindowsShortcutsWorking) {
    int zooms = 0;
    int pastesOfTheWindow = 0;
    QShortcut zoom(QKeySequence(Qt::ControlModifier | Qt::Key_Z), window.get());
    QObject::connect(&zoom, &QShortcut::activated, [&zooms] { ++zooms; });
    QShortcut windowPaste(QKeySequence(Qt::ControlModifier | Qt::Key_V), window.get());
    QObject::connect(&windowPaste, &QShortcut::activated, [&pastesOfTheWindow] { ++pastesOfTheWindow; });
    QGuiApplication::clipboard()->setText(QStringLiteral("3"));
    editing(QStringLiteral("12"), 2);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(pastesOfTheWindow, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(beeps, 0);
}

// An input method delivers its text in one event without key presses. The characters must still be
// judged singly: the a beeps, the full stop becomes a comma, and 5 and 7 follow.
TEST_F(NumEditTest, TextCommittedByAnInputMethodGoesThroughTheKeyFilter) {
    editing(QStringLiteral("12"), 2);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("a.57"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QStringLiteral("12,57"));
    EXPECT_EQ(beeps, 1);
}

// The minus and the comma matter here: they change the text by rules of the field, which must
// respect the read-only state as well as plain typing does. Setting the text from code still
// works.
TEST_F(NumEditTest, AReadOnlyFieldKeepsItsText) {
    edit->setReadOnly(true);
    editing(QStringLiteral("12,50"), 2);
    QTest::keyClicks(edit, QStringLiteral("-7,"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,50"));
}

// ---- Focus ----

TEST_F(NumEditTest, EnteringShowsThePlainValueBeforeTheHandlersAndThenSelectsAll) {
    edit->setText(QStringLiteral("1.234,5"));
    QString textSeenByHandler;
    int enteredCount = 0;
    QObject::connect(edit, &TNumEdit::entered, edit, [&] {
        ++enteredCount;
        textSeenByHandler = edit->text();
    });
    tabIntoEdit();
    EXPECT_EQ(enteredCount, 1);
    EXPECT_EQ(textSeenByHandler, QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
}

// Made without the fixture, whose SetUp already moves the focus about. Here the field gets the
// focus from the window's activation, not from Tab or a click, and must still report one entry and
// select its text.
TEST(NumEditWindowTest, TheFirstFocusOfANewWindowIsAnEntry) {
    testApplication();
    const ModuleSeparators separators(QLatin1Char(','), QLatin1Char('.'));
    QWidget page;
    auto* field = new TNumEdit(&page);
    field->setValue(1);
    QSignalSpy entered(field, &TNumEdit::entered);
    page.show();
    page.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(field->selectedText(), QStringLiteral("1,00"));
}

// The handler leaves the caret at the start with nothing selected; since the selection comes after
// the handlers, it covers the new text.
TEST_F(NumEditTest, AHandlerThatSetsTheValueOnEnterStillLeavesEverythingSelected) {
    QObject::connect(edit, &TNumEdit::entered, edit, [this] {
        edit->setValue(42);
        edit->setCursorPosition(0);
    });
    tabIntoEdit();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,00"));
}

// A line edit places the caret where the mouse is pressed, which would undo the selection made on
// entry. The click that brings the focus must therefore not reach that far.
TEST_F(NumEditTest, TheClickThatGivesTheFocusSelectsAllLaterClicksPlaceTheCaret) {
    edit->setAlignment(Qt::AlignLeft);
    edit->setValue(1234.5);
    QSignalSpy entered(edit, &TNumEdit::entered);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(150, 14));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));

    window->repaint();  // the edit lays its text out when it paints, as it does between two clicks
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(150, 14));
    EXPECT_FALSE(edit->hasSelectedText());
    // The left-aligned text ends before x = 150, so the caret goes to its end, behind the seven
    // characters of "1234,50".
    EXPECT_EQ(edit->cursorPosition(), 7);
    EXPECT_EQ(entered.count(), 1);
}

struct RangeCase {
    double minValue;
    double maxValue;
    const char* typed;
    bool leaves;
};

// One bound other than zero is enough to switch the check on: with -5 and 0 a typed 1 is refused,
// so the zero counts as a real upper bound. The bounds themselves are allowed. An empty text
// counts as zero, which passes 0 to 100 and fails 2 to 100.
TEST_F(NumEditTest, LeavingChecksTheRangeWhenABoundIsSet) {
    const std::vector<RangeCase> cases = {
        {1, 10, "11", false}, {1, 10, "10", true},   {1, 10, "1", true},     {1, 10, "0,5", false},
        {1, 10, "-5", false}, {0, 0, "99999", true}, {0, 0, "-7", true},     {-5, 0, "-6", false},
        {-5, 0, "-5", true},  {-5, 0, "1", false},   {0, 100, "", true},     {2, 100, "", false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string("min ") + std::to_string(c.minValue) + " max " + std::to_string(c.maxValue) +
                     " typed '" + c.typed + "'");
        edit->setMinValue(c.minValue);
        edit->setMaxValue(c.maxValue);
        editing(QString(), 0);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        // Created after the typing, so it records this attempt to leave and nothing earlier.
        QSignalSpy exited(edit, &TNumEdit::exited);
        tabOutOfEdit();
        EXPECT_EQ(edit->hasFocus(), !c.leaves);
        EXPECT_EQ(other->hasFocus(), c.leaves);
        EXPECT_EQ(exited.count(), c.leaves ? 1 : 0);
        EXPECT_EQ(beeps, c.leaves ? 0 : 1);
        if (!c.leaves) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        edit->setMinValue(0);
        edit->setMaxValue(0);
    }
}

// With a handler connected the field stays silent and leaves the message to it. The handler can
// still read the refused value, as neither the text nor the focus is given up.
TEST_F(NumEditTest, OutOfRangeHandlersReplaceTheBeepAndTheFocusStays) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    int calls = 0;
    double valueSeen = 0;
    QObject::connect(edit, &TNumEdit::outOfRange, edit, [&] {
        ++calls;
        valueSeen = edit->value();
    });
    // Both spies are set before the field is entered, so the count of one below is that first
    // entry.
    QSignalSpy exited(edit, &TNumEdit::exited);
    QSignalSpy entered(edit, &TNumEdit::entered);
    editing(QString(), 0);
    QTest::keyClicks(edit, QStringLiteral("11"));
    // By mouse this time: clicking the other edit.
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(valueSeen, 11.0);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("11"));
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(entered.count(), 1);  // taking the focus back is no new entry

    // The refused text is selected, so the 7 replaces it instead of making 117, and the field can
    // be left.
    QTest::keyClicks(edit, QStringLiteral("7"));
    tabOutOfEdit();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(calls, 1);
}

// Switching windows must neither check the range nor end the visit, even with an invalid 50 in the
// field. On return the visit goes on: there is no second entry, and the text is still "50" and not
// "50,00".
TEST_F(NumEditTest, AnotherWindowTakingTheFocusIsNoExit) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    QSignalSpy entered(edit, &TNumEdit::entered);
    QSignalSpy exited(edit, &TNumEdit::exited);
    editing(QString(), 0);
    QTest::keyClicks(edit, QStringLiteral("50"));

    QWidget popupLike;
    popupLike.show();
    popupLike.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(popupLike.isActiveWindow());
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(beeps, 0);

    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("50"));
}

// Unlike a mere change of window, closing ends the visit, though without an exit signal. The next
// showing is a new entry, which rewrites "3" as "3,00" and selects it.
TEST_F(NumEditTest, AWindowClosedAndShownAgainEntersTheFieldAnew) {
    QSignalSpy entered(edit, &TNumEdit::entered);
    QSignalSpy exited(edit, &TNumEdit::exited);
    editing(QStringLiteral("3"), 1);
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(exited.count(), 0);
    window->show();
    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(entered.count(), 2);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("3,00"));
}

// Hiding takes the focus away by force. A refusal would try to hold it in a field that can no
// longer be seen, so the 50 outside 1 to 10 is let go in silence.
TEST_F(NumEditTest, AFieldHiddenWhileFocusedLeavesWithoutTheRangeCheck) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    editing(QString(), 0);
    QTest::keyClicks(edit, QStringLiteral("50"));
    edit->hide();
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(beeps, 0);
}

// ---- Painting ----

struct InkBox {
    // Both ends are inclusive and -1 means no ink was found: columns 4 to 6 are three wide, an
    // empty box is zero wide.
    int left = -1;
    int right = -1;
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

// Columns of `area` that hold pixels far from `background`.
InkBox inkIn(const QImage& image, const QRect& area, QColor background) {
    InkBox box;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            // The distance adds up the three colour channels, from 0 to 765. On white a pale grey
            // of 200 makes 165 and is passed over, a grey of 180 makes 225 and counts, so the
            // faintest edges of smoothed letters do not widen the box.
            if (distance > 200) {
                if (box.left < 0) box.left = x;
                box.right = x;
                // One such pixel settles the column. As x rises, the last one found is the right
                // end.
                break;
            }
        }
    }
    return box;
}

// Draws the text and measures its pixels by the same rule as the screen image. Font metrics would
// not do, as they include the blank space beside the letters.
int inkWidthOf(const QString& text, const QFont& font) {
    QImage image(600, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 60), text);
    painter.end();
    return inkIn(image, image.rect(), Qt::white).width();
}

class NumEditPaintTest : public NumEditTest {
protected:
    void SetUp() override {
        // The base part has to run first, since it creates the field whose colours, font and size
        // are set here.
        NumEditTest::SetUp();
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        // Blue differs from the enabled black in one channel, which lets a test tell the two inks
        // apart by counting.
        palette.setColor(QPalette::Disabled, QPalette::Text, Qt::blue);
        palette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        edit->setPalette(palette);
        QFont font = edit->font();
        // A size in pixels does not depend on the screen's resolution, so the widths can be
        // compared with those of inkWidthOf.
        font.setPixelSize(18);
        edit->setFont(font);
        edit->setGeometry(10, 10, 260, 34);
    }

    // The window as it is on the screen.
    QImage screen() {
        // Paints at once rather than at the next round of events, so the grab does not pick up an
        // earlier state.
        window->repaint();
        return window->screen()->grabWindow(window->winId()).toImage();
    }

    // Inside the field's frame.
    QRect inner() const { return edit->geometry().adjusted(4, 4, -4, -4); }
};

// Tells the two texts apart by width alone, as the two full stops make the grouped one wider.
TEST_F(NumEditPaintTest, WithoutTheFocusTheFormattedValueIsPaintedAndWithItThePlainText) {
    edit->setDecimals(0);
    edit->setValue(1234567);
    const QFont font = edit->font();
    const int grouped = inkWidthOf(QStringLiteral("1.234.567"), font);
    const int plain = inkWidthOf(QStringLiteral("1234567"), font);
    // The gap must exceed the tolerance of 3 used for the focused text; otherwise one width could
    // pass for the other.
    ASSERT_GT(grouped - plain, 4);

    EXPECT_NEAR(inkIn(screen(), inner(), Qt::white).width(), grouped, 1);

    tabIntoEdit();
    edit->setCursorPosition(0);  // no selection, the caret at the far side of the text
    const InkBox focused = inkIn(screen(), inner(), Qt::white);
    EXPECT_LE(std::abs(focused.width() - plain), 3);

    tabOutOfEdit();
    EXPECT_NEAR(inkIn(screen(), inner(), Qt::white).width(), grouped, 1);
}

// Grabbing the widget renders it into an image instead of reading the screen. Such a copy shows
// the grouped text even during editing, and making it must leave the edited text as it is.
TEST_F(NumEditPaintTest, APaintedCopyShowsTheFormattedValueAlsoWhileFocused) {
    edit->setValue(1234.5);
    tabIntoEdit();
    edit->setCursorPosition(0);
    const QImage copy = edit->grab().toImage();
    // The image starts at the field's own corner, so the area is taken from it and not from the
    // field's place in the window.
    const QRect area = copy.rect().adjusted(4, 4, -4, -4);
    EXPECT_NEAR(inkIn(copy, area, Qt::white).width(), inkWidthOf(QStringLiteral("1.234,50"), edit->font()), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
}

TEST_F(NumEditPaintTest, ThePaintedTextFollowsTheAlignment) {
    edit->setValue(12);
    const QRect field = edit->geometry();
    struct Case {
        Qt::Alignment alignment;
        const char* name;
    };
    for (const Case& c : {Case{Qt::AlignLeft, "left"}, Case{Qt::AlignRight, "right"}, Case{Qt::AlignHCenter, "centre"}}) {
        SCOPED_TRACE(c.name);
        edit->setAlignment(c.alignment);
        const InkBox ink = inkIn(screen(), inner(), Qt::white);
        // The gaps are measured from the field's outer edge, so frame and margin are part of the 8
        // pixels allowed on the near side.
        const int leftGap = ink.left - field.left();
        const int rightGap = field.right() - ink.right;
        if (c.alignment == Qt::AlignLeft) {
            EXPECT_LE(leftGap, 8);
            EXPECT_GT(rightGap, 100);
        } else if (c.alignment == Qt::AlignRight) {
            EXPECT_LE(rightGap, 8);
            EXPECT_GT(leftGap, 100);
        } else {
            EXPECT_LE(std::abs(leftGap - rightGap), 3);
        }
    }
}

TEST_F(NumEditPaintTest, ThePaintedTextStandsWhereTheFocusedEditShowsIt) {
    // Without grouping, the painted and the edited text are the same string, so a difference in
    // position comes from the layout alone.
    edit->setShowSeparator(false);
    for (Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        edit->setAlignment(alignment);
        edit->setValue(4321.5);
        const InkBox painted = inkIn(screen(), inner(), Qt::white);
        tabIntoEdit();
        edit->setCursorPosition(alignment == Qt::AlignLeft ? 7 : 0);  // the caret away from the compared edge
        const InkBox shown = inkIn(screen(), inner(), Qt::white);
        // The edge compared is the one away from the caret, whose line would count as ink: the
        // left edge with the caret after the seventh character, otherwise the right edge with the
        // caret at 0.
        if (alignment == Qt::AlignLeft) {
            EXPECT_NEAR(painted.left, shown.left, 1);
        } else {
            EXPECT_NEAR(painted.right, shown.right, 1);
        }
        tabOutOfEdit();
    }
}

TEST_F(NumEditPaintTest, ADisabledFieldPaintsInTheDisabledTextColour) {
    edit->setValue(88);
    // Adds up how much red and how much blue is missing against white. Black ink lacks both
    // equally, smoothed edges included; pure blue ink lacks red and no blue.
    auto dominantInk = [this] {
        const QImage image = screen();
        const QRect area = inner();
        long red = 0;
        long blue = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                red += 255 - c.red();
                blue += 255 - c.blue();
            }
        }
        return std::make_pair(red, blue);
    };
    const auto [enabledRed, enabledBlue] = dominantInk();
    EXPECT_GT(enabledRed, 0);
    EXPECT_EQ(enabledRed, enabledBlue);  // black ink
    edit->setEnabled(false);
    const auto [disabledRed, disabledBlue] = dominantInk();
    EXPECT_GT(disabledRed, 0);
    EXPECT_EQ(disabledBlue, 0);  // blue ink: no blue missing anywhere
}

// ---- The preview window's page field ----

TEST_F(NumEditTest, APageFieldCentredWithoutDecimalsAndBold) {
    edit->setAlignment(Qt::AlignHCenter);
    edit->setDecimals(0);
    edit->setShowSeparator(true);
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    edit->setValue(1);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1"));

    tabIntoEdit();
    QTest::keyClicks(edit, QStringLiteral("1234"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    QTest::keyClicks(edit, QStringLiteral(",."));
    EXPECT_EQ(beeps, 2);
    tabOutOfEdit();
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234"));
    EXPECT_EQ(QString::number(qint64(edit->value())), QStringLiteral("1234"));
}

}  // namespace
