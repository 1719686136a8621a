// Logging on to the embedded plant database, and the role the module enables afterwards.

#include <gtest/gtest.h>

#include <QString>

#include "PlantFixture.h"

namespace r14::plantdb::testing {
namespace {

using namespace sqlite_api;

// Logs on to the small plant database over real connections and compares the outcome with Oracle's
// error wording, session data and enabled roles. logOnError opens its own connection and turns a
// refusal into the exception's text, with an empty string for an accepted logon. Its connection is
// gone when it returns, so tests that look at the session afterwards call logOnPlant or keep a
// connection of their own. The role tests log on first, run ORA_SET_ROLE as SQL, and then read
// enabledRoles from the same connection.
std::string logOnError(const std::string& path, const std::string& user, const std::string& password) {
    sql::Connection connection = openPlant(path);
    // openPlant stays outside the try, so a database that cannot be opened is not reported as a
    // refused logon.
    try {
        logOn(connection.get(), user, password);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(LogOn, AcceptsTheAccountsWhateverTheCaseOfTheUserName) {
    struct Case {
        const char* user;
        const char* password;
    };
    for (const Case c : {Case{kUser, kPassword}, Case{"r14test", kPassword}, Case{" R14Test ", kPassword},
                         Case{kSecondUser, kSecondPassword}}) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(logOnError(smallPlantPath(), c.user, c.password), "");
        sql::Connection connection = logOnPlant(smallPlantPath(), c.user, c.password);
        const auto session = sessionInfo(connection.get());
        ASSERT_TRUE(session.has_value());
        // The session keeps the name trimmed and in upper case, whatever was typed: " R14Test " is
        // stored as "R14TEST".
        EXPECT_EQ(session->userName, QString::fromUtf8(c.user).trimmed().toUpper().toStdString());
    }
}

TEST(LogOn, RefusesWrongCredentialsLikeOracle) {
    struct Case {
        const char* user;
        const char* password;
    };
    for (const Case c : {Case{kUser, "s3nha-teste"}, Case{kUser, ""}, Case{kUser, kSecondPassword},
                         Case{"NINGUEM", kPassword}, Case{"", kPassword}, Case{kSecondUser, kPassword}}) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        const std::string error = logOnError(smallPlantPath(), c.user, c.password);
        // An unknown user, an empty name and another account's password give the same text as a
        // wrong password, so the reply does not tell which part was wrong.
        EXPECT_EQ(error, "ORA-01017: invalid username/password; logon denied");
    }
}

TEST(LogOn, TurnsAutomaticIndexesOff) {
    sql::Connection plain = openPlant(smallPlantPath());
    // The setting belongs to a connection. Reading 1 before any logon shows that the 0 below comes
    // from logging on.
    EXPECT_EQ(integer(plain.get(), "PRAGMA automatic_index"), 1);
    sql::Connection db = logOnPlant(smallPlantPath());
    EXPECT_EQ(integer(db.get(), "PRAGMA automatic_index"), 0);
}

TEST(LogOn, RegistersNothingWhenRefused) {
    sql::Connection connection = openPlant(smallPlantPath());
    EXPECT_THROW(logOn(connection.get(), kUser, "errada"), std::runtime_error);
    EXPECT_FALSE(sessionInfo(connection.get()).has_value());
    // SQLite looks functions up when it prepares a statement, so this error shows that the refused
    // logon left the function unregistered.
    EXPECT_NE(failure(connection.get(), "SELECT TORVA__PKG_TORVA__GET_EMPRESA()").find("no such function"),
              std::string::npos);
}

TEST(LogOn, RefusesAFileThatIsNotAPlantDatabase) {
    const std::string path = scratchPath("plain.sqlite");
    {
        // The inner scope closes this connection before logOnError opens the same file.
        sql::Connection plain(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sql::execScript(plain.get(), "CREATE TABLE T (X INTEGER)");
    }
    const std::string error = logOnError(path, kUser, kPassword);
    // Searching from position 0 tests only the start of the text, which leaves the rest of the
    // message free.
    EXPECT_EQ(error.rfind("ORA-01034", 0), 0u) << error;
}

TEST(SetRole, EnablesTheRoleWithItsPassword) {
    sql::Connection db = logOnPlant(smallPlantPath());
    EXPECT_TRUE(sessionInfo(db.get())->enabledRoles.empty());
    sql::Statement role(db.get(), "SELECT ORA_SET_ROLE('TORVA_USER', ?1)");
    role.bind(1, std::string(kRolePassword));
    ASSERT_TRUE(role.step());
    // Success is a NULL result; a refusal arrives as an SQL error instead.
    EXPECT_TRUE(role.isNull(0));
    role.reset();
    EXPECT_EQ(sessionInfo(db.get())->enabledRoles, std::vector<std::string>{"TORVA_USER"});
}

TEST(SetRole, TakesTheRoleNameInAnyCase) {
    sql::Connection db = logOnPlant(smallPlantPath());
    sql::Statement role(db.get(), "SELECT ORA_SET_ROLE('torva_user', ?1)");
    role.bind(1, std::string(kRolePassword));
    EXPECT_NO_THROW(role.run());
    EXPECT_EQ(sessionInfo(db.get())->enabledRoles, std::vector<std::string>{"TORVA_USER"});
}

TEST(SetRole, RefusesAWrongPasswordOrRoleWithoutShowingThePassword) {
    struct Case {
        const char* role;
        const char* password;
        const char* error;
    };
    const Case cases[] = {
        {"TORVA_USER", "Papel-Secreto", "ORA-01979: missing or invalid password for role 'TORVA_USER'"},
        {"TORVA_USER", "", "ORA-01979: missing or invalid password for role 'TORVA_USER'"},
        {"TORVA_ADMIN", kRolePassword, "ORA-01979: missing or invalid password for role 'TORVA_ADMIN'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " / " + c.password);
        // A new connection for each case keeps the check for empty roles independent of the cases
        // before it.
        sql::Connection db = logOnPlant(smallPlantPath());
        const std::string error =
            failure(db.get(), std::string("SELECT ORA_SET_ROLE('") + c.role + "', '" + c.password + "')");
        EXPECT_EQ(error, c.error);
        // Searching for an empty string finds it at position 0, so the case with no password has
        // to skip this check.
        if (*c.password) EXPECT_EQ(error.find(c.password), std::string::npos);
        EXPECT_TRUE(sessionInfo(db.get())->enabledRoles.empty());
    }
}

}  // namespace
}  // namespace r14::plantdb::testing
