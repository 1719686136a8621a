// Date fields typed as a clerk types them: the digits fill the field from the left over its
// separators, a separator ends a number, and the field is one Tab stop.

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "support/QtApplication.h"
#include "ui/framework/DateField.h"

namespace {

using r14::ui::DateTyping;

// Keys fed to the typing: digits, separators, and "<" for Backspace.
QString typed(const QString& shown, const QString& keys) {
    DateTyping typing;
    typing.restart(shown);
    for (const QChar key : keys) {
        if (key == QLatin1Char('<')) typing.backspace();
        else if (key.isDigit()) typing.digit(key);
        else typing.separator();
    }
    return typing.text();
}

TEST(DateTyping, DigitsFillTheFieldFromTheLeftOverItsSeparators) {
    struct Case {
        const char* shown;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"18/12/2026", "01122026", "01/12/2026"},
        {"18/12/2026", "01/12/2026", "01/12/2026"},
        {"18/12/2026", "1/12/2026", "01/12/2026"},    // a separator ends the day
        {"18/12/2026", "3/1/2025", "03/01/2025"},
        {"18/12/2026", "0112", "01/12/2026"},         // what is not typed keeps its value
        {"18/12/2026", "3", "38/12/2026"},            // not a date yet: shown as typed
        {"18/12/2026", "011220269", "01/12/2026"},    // no room for more
        {"18/12/2026", "0112<3", "01/13/2026"},
        {"18/12/2026 06:30:00", "01122026", "01/12/2026 06:30:00"},  // the time stays
        {"18/12/2026 06:30:00", "011220261745", "01/12/2026 17:45:00"},
        {"18/12/2026 06:30:00", "01/12/2026 7:05", "01/12/2026 07:05:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed(QString::fromLatin1(c.shown), QString::fromLatin1(c.keys)), QString::fromLatin1(c.text)) << c.shown << " + " << c.keys;
}

class DateFieldWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.setGeometry(0, 0, 400, 100);
        before = new QLineEdit(&window);
        date = new r14::ui::DateField(&window);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setDate(QDate(2026, 12, 18));
        moment = new r14::ui::DateTimeField(&window);
        moment->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        moment->setDateTime(QDateTime(QDate(2026, 12, 18), QTime(6, 30)));
        after = new QLineEdit(&window);
        QWidget::setTabOrder(before, date);
        QWidget::setTabOrder(date, moment);
        QWidget::setTabOrder(moment, after);
        int x = 0;
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(moment), static_cast<QWidget*>(after)}) {
            w->setGeometry(x, 10, 95, 24);
            x += 100;
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    r14::test::ApplicationFirst application;
    QWidget window;
    QLineEdit* before = nullptr;
    QDateEdit* date = nullptr;
    QDateTimeEdit* moment = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(DateFieldWindow, EachFieldIsOneTabStop) {
    before->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), moment);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), moment);
}

TEST_F(DateFieldWindow, AClickAndTheDigitsTypedSetTheDate) {
    before->setFocus();
    // A click anywhere in the field, no section chosen first.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(QApplication::focusWidget(), date);
    QTest::keyClicks(date, QStringLiteral("01122026"));
    EXPECT_EQ(date->date(), QDate(2026, 12, 1));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2026, 12, 1));

    // Into the date and time by Tab: the time of day stays when only the date is typed.
    QTest::keyClicks(moment, QStringLiteral("03/11/2026"));
    QTest::keyClick(moment, Qt::Key_Tab);
    EXPECT_EQ(moment->dateTime(), QDateTime(QDate(2026, 11, 3), QTime(6, 30)));
}

TEST_F(DateFieldWindow, AnImpossibleDateLeftInTheFieldGoesBackToTheLastOne) {
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("31022026"));
    EXPECT_EQ(date->date(), QDate(2026, 12, 18));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2026, 12, 18));
    EXPECT_EQ(date->text(), QStringLiteral("18/12/2026"));
}

}  // namespace
