// The role's password on connecting: a missing one says where it is read from, one holding a
// double quote is refused.

#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "plant_db/PlantDatabase.h"
#include "session/U_Global_Library.h"
#include "support/TempDir.h"

using namespace r14;

namespace {

// One generated plant file serves the whole suite, while each attempt to connect builds its own
// data holder. The tests therefore share just the file and the process environment, and the
// environment is cleared around each of them.
class RolePassword : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        plantdb::GeneratorOptions options;
        options.headsPerDay = 1;
        options.days = 1;
        options.userName = "R14PAPEL";
        options.userPassword = "senha";
        options.rolePassword = "papel-certo";
        plantdb::generatePlant(dir_->path("plant.db").toStdString(), options);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Cleared before as well as after: a value inherited from the shell would supply the password
    // in the cases that need it missing, and the first test leaves the variable set when it ends.
    void SetUp() override { qunsetenv("R14_ROLE_PASSWORD"); }
    void TearDown() override { qunsetenv("R14_ROLE_PASSWORD"); }

    // The settings file `name` in the test's folder, written with `text` unless null.
    static session::ModuleSettings settingsFile(const QString& name, const char* text) {
        // A null `text` creates nothing, so load() is given a path with no file behind it.
        // Otherwise the inner block ends before load() runs, and the QFile destructor has by then
        // flushed and closed the file.
        if (text) {
            QFile file(dir_->path(name));
            file.open(QIODevice::WriteOnly);
            file.write(text);
        }
        return session::ModuleSettings::load(dir_->path(name));
    }

    // Connects with `settings`; the failure's message, empty when connected.
    static std::string connectFailure(const session::ModuleSettings& settings) {
        session::TGlobal_Library holder(nullptr, settings);
        // The user and password are the ones the plant was generated with, so what differs between
        // calls is the settings alone. The parameters have to be in place before open().
        db::ConnectionParams& params = holder.DBXConnection.params();
        params.database = dir_->path("plant.db");
        params.userName = QStringLiteral("R14PAPEL");
        params.password = QStringLiteral("senha");
        params.setExtraParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        try {
            holder.DBXConnection.open();
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    static test::TempDir* dir_;
};
test::TempDir* RolePassword::dir_ = nullptr;

TEST_F(RolePassword, AMissingOneSaysWhereItIsReadFrom) {
    struct Case {
        const char* what;
        session::ModuleSettings settings;
        QString file;  // named by the message
    };
    const Case cases[] = {
        {"no settings file", settingsFile("absent.settings", nullptr), dir_->path("absent.settings")},
        {"no ROLE PASSWORD line", settingsFile("no-role.settings", "FETCH ROWS=100\n"), dir_->path("no-role.settings")},
        {"an empty ROLE PASSWORD", settingsFile("empty-role.settings", "ROLE PASSWORD=\n"), dir_->path("empty-role.settings")},
        {"settings made in code", session::ModuleSettings{}, QStringLiteral("r14.settings")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = QString::fromStdString(connectFailure(c.settings));
        EXPECT_TRUE(message.contains(QStringLiteral("senha do papel TORVA_USER não foi informada"))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.file)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("R14_ROLE_PASSWORD"))) << message.toStdString();
    }
    // The same absent file as in the first case, so the variable alone accounts for the connection
    // now succeeding.
    qputenv("R14_ROLE_PASSWORD", "papel-certo");
    EXPECT_EQ(connectFailure(settingsFile("absent.settings", nullptr)), "");
}

// The module connects with its settings' problem said, not with the problem ignored.
TEST_F(RolePassword, ABadFetchRowsIsToldWhenTheModuleConnectsAndAnEmptyDriverIsTheEmbeddedOne) {
    // The role password is the right one here, which leaves the FETCH ROWS value as the thing to
    // complain about.
    const std::string message = connectFailure(settingsFile("rows.settings", "ROLE PASSWORD=papel-certo\nFETCH ROWS=abc\n"));
    EXPECT_NE(message.find("FETCH ROWS=abc"), std::string::npos) << message;
    EXPECT_EQ(connectFailure(settingsFile("driver.settings", "ROLE PASSWORD=papel-certo\nDRIVER=\n")), "");
}

TEST_F(RolePassword, OneHoldingADoubleQuoteIsRefused) {
    // This password also differs from the plant's, so a failure alone would prove little. The
    // words looked for tie the refusal to the quote.
    const std::string message = connectFailure(settingsFile("quote.settings", "ROLE PASSWORD=papel\" OR \"x\n"));
    EXPECT_NE(message.find("aspas duplas"), std::string::npos) << message;
}

}  // namespace
