// The progress of a report run: no window but its box takes input while the work runs, also
// before the box appears; the counts read as the report's numbers do (pt-BR).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "platform/ui/Portuguese.h"
#include "support/QtApplication.h"
#include "ui/framework/RunProgress.h"

namespace {

using r14::ui::RunProgress;

struct Window {
    Window() {
        widget.setGeometry(0, 0, 300, 100);
        field = new QLineEdit(&widget);
        field->setGeometry(0, 0, 150, 24);
        button = new QPushButton(QStringLiteral("Visualiza"), &widget);
        button->setGeometry(160, 0, 100, 24);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        widget.show();
        widget.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
        field->setFocus();
    }
    r14::test::ApplicationFirst application;
    QWidget widget;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0;
};

TEST(RunProgress, WhileTheWorkRunsTheWindowTakesNoKeysClicksOrClosing) {
    Window window;
    {
        RunProgress progress(&window.widget);  // the box itself only comes after a moment
        QTest::keyClicks(window.field, QStringLiteral("123"));
        QTest::mouseClick(window.button, Qt::LeftButton);
        window.widget.close();
        EXPECT_TRUE(progress.fetching(10));  // the work lets window messages through
        EXPECT_TRUE(window.field->text().isEmpty());
        EXPECT_EQ(window.clicks, 0);
        EXPECT_TRUE(window.widget.isVisible());

        // Once the work is over, the window is the user's again.
        progress.close();
        QTest::keyClicks(window.field, QStringLiteral("45"));
        QTest::mouseClick(window.button, Qt::LeftButton);
        EXPECT_EQ(window.field->text(), QStringLiteral("45"));
        EXPECT_EQ(window.clicks, 1);
    }
}

TEST(RunProgress, TheBoxTakesItsOwnClicksAndCountsAsTheReportPrintsNumbers) {
    Window window;
    const int previousDelay = RunProgress::setDelayMs(0);
    {
        RunProgress progress(&window.widget);
        EXPECT_TRUE(progress.fetching(10551));
        QProgressDialog* box = window.widget.findChild<QProgressDialog*>(QStringLiteral("ProgressoRelatorio"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_TRUE(box->labelText().contains(QStringLiteral("10.551 linhas"))) << box->labelText().toStdString();
        QPushButton* cancel = box->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The work looks at the box a few times a second.
        for (int i = 0; i < 100 && progress.fetching(20000); ++i) QThread::msleep(10);
        EXPECT_TRUE(progress.cancelled());
    }
    RunProgress::setDelayMs(previousDelay);
}

TEST(Portuguese, QtsOwnDialogsSpeakPortugueseOnceTheTranslationIsInstalled) {
    r14::test::application();
    EXPECT_EQ(r14::ui::moduleLocale().toString(1234567.5, 'f', 3), QStringLiteral("1.234.567,500"));
    EXPECT_EQ(r14::ui::moduleLocale().firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(r14::ui::moduleLocale().monthName(12), QStringLiteral("dezembro"));
    if (!r14::ui::installPortuguese(*QCoreApplication::instance())) GTEST_SKIP() << "qt6-translations-l10n not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Salvar"));
}

}  // namespace
