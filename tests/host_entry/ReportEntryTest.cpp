// The report's entry point on a generated plant: the modal window opens only while the
// workstation's clock is within three hours of the server's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "host/Module.h"
#include "host/ReportEntry.h"
#include "plant_db/PlantDatabase.h"
#include "platform/ui/Messages.h"
#include "support/QtApplication.h"
#include "support/TempDir.h"

namespace {

using r14::host::Module;

// Calls the report's entry point in this process, with the server's clock shifted by an
// environment variable, and looks at the windows and messages that follow. The suite generates a
// plant, loads the module and hands it the settings; teardown unloads the module before the
// plant's directory goes. A modal call holds its caller until the window closes, so opensWith
// starts a timer beforehand that closes it from within. The clock comparison is also tested by
// itself, where fractions of a second can be set.
const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

class ReportEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        r14::test::application();
        dir_ = new r14::test::TempDir();
        r14::plantdb::GeneratorOptions options;
        options.seed = 5;
        options.headsPerDay = 2;
        options.days = 1;
        options.userName = "R14RELOGIO";
        options.userPassword = "senha-relogio";
        options.rolePassword = "papel-relogio";
        r14::plantdb::generatePlant(dir_->path("plant.db").toStdString(), options);
        // Must equal options.rolePassword above, and is in place before the module is loaded and
        // given its settings.
        qputenv("R14_ROLE_PASSWORD", "papel-relogio");
        Module::instance().load();
        // A named variable keeps the bytes alive while DBSyncXE reads them through the bare
        // pointer.
        const QByteArray settings =
            ("SERVER NAME=" + dir_->path("plant.db") + "\nUSER NAME=R14RELOGIO\nPASSWORD=senha-relogio\nDEFAULT COMPANY=1\n")
                .toLocal8Bit();
        Module::instance().DBSyncXE(settings.constData());
    }
    static void TearDownTestSuite() {
        Module::instance().unload();
        qunsetenv("R14_SYSDATE_OFFSET_SECONDS");
        delete dir_;
        dir_ = nullptr;
    }

    // Opens the modal window with the server's clock `offsetSeconds` ahead of the local one; true
    // when the window was shown (it is closed at once).
    static bool opensWith(qint64 offsetSeconds, std::vector<QString>& messages) {
        qputenv("R14_SYSDATE_OFFSET_SECONDS", QByteArray::number(offsetSeconds));
        auto previous = r14::ui::setMessageSink([&](r14::ui::MessageKind, const QString& text) { messages.push_back(text); });
        // Both clocks are read within the same second: start well before the next one.
        while (QTime::currentTime().msec() > 300) QThread::msleep(20);
        bool shown = false;
        QTimer closer;
        // With a modal window this runs inside that window's event loop. If the entry point
        // refuses, openReport returns without a window and shown stays false.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // openReport hands back no window, so it is found by object name; the visibility
                // test passes over windows that exist but are hidden or already closed.
                if (window->objectName() == QLatin1String("F_RMapeamentoExpedicaoQuartosV8") && window->isVisible()) {
                    shown = true;
                    window->close();
                }
            }
        });
        closer.start(10);
        Module::instance().openReport(true);
        // The sink refers to the caller's vector, so the previous one goes back before that vector
        // can disappear.
        r14::ui::setMessageSink(std::move(previous));
        return shown;
    }

    static r14::test::TempDir* dir_;
};
r14::test::TempDir* ReportEntry::dir_ = nullptr;

TEST_F(ReportEntry, TheModalWindowOpensOnlyWithinThreeHoursOfTheServerClock) {
    struct Case {
        qint64 offsetSeconds;
        bool opens;
    };
    // The limit is inclusive on both sides: 10800 seconds opens, 10801 does not.
    const Case cases[]{{0, true}, {3 * 3600, true}, {3 * 3600 + 1, false}, {-3 * 3600, true}, {-3 * 3600 - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetSeconds);
        std::vector<QString> messages;
        EXPECT_EQ(opensWith(c.offsetSeconds, messages), c.opens);
        // A refusal must give exactly one message, and a window that opens must give none.
        EXPECT_EQ(messages, c.opens ? std::vector<QString>{} : std::vector<QString>{kClockWarning});
    }
}

TEST(ClocksAgree, ComparesWholeSecondsEitherWay) {
    const QDateTime server(QDate(2026, 12, 15), QTime(12, 0, 0));
    struct Case {
        QDateTime local;
        bool agree;
    };
    // The last case has the same time of day on another date, so a comparison of times alone would
    // wrongly accept it.
    const Case cases[]{
        {server.addSecs(3 * 3600), true},
        {server.addSecs(3 * 3600).addMSecs(999), true},  // the server has no fraction of a second
        {server.addSecs(3 * 3600 + 1), false},
        {server.addSecs(-3 * 3600), true},
        {server.addSecs(-3 * 3600 - 1), false},
        {server.addDays(-1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(r14::host::clocksAgree(c.local, server), c.agree) << c.local.toString().toStdString();
}

TEST_F(ReportEntry, EachCallMakesANewWindowAndTheNonModalOneStaysOpen) {
    // The variable outlives the test that set it; after the cases above it would still hold
    // -10801.
    qputenv("R14_SYSDATE_OFFSET_SECONDS", "0");
    Module::instance().openReport(false);
    Module::instance().openReport(false);
    std::vector<QWidget*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("F_RMapeamentoExpedicaoQuartosV8") && window->isVisible()) open.push_back(window);
    EXPECT_EQ(open.size(), 2u);
    // The windows are closed here so that none is left visible when teardown unloads the module.
    for (QWidget* window : open) window->close();
}

}  // namespace
