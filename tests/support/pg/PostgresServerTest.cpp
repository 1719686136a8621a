// The throwaway PostgreSQL server: reachable with psql and through unixODBC with psqlodbc,
// refusing a wrong password, and surviving a stop and a start.

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <QDir>
#include <QString>

#include <string>

#include "support/PostgresServer.h"

namespace r14::test {
namespace {

// Diagnostic records are numbered from 1; the loop ends at the first result other than
// SQL_SUCCESS, normally SQL_NO_DATA after the last record.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length) == SQL_SUCCESS; ++i)
        text += std::string(reinterpret_cast<const char*>(state)) + ": " + reinterpret_cast<const char*>(message) + '\n';
    return text;
}

// One ODBC connection through the driver manager, closed and freed at the end.
class OdbcConnection {
public:
    // The order is ODBC's: the version must be set on the environment before a connection can be
    // allocated from it. The string is copied into a local array because SQLDriverConnect takes a
    // pointer to non-const text, and SQL_DRIVER_NOPROMPT keeps a driver from opening a dialog for
    // a missing password.
    explicit OdbcConnection(const QString& connectionString) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        QByteArray text = connectionString.toUtf8();
        result_ = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                   SQL_DRIVER_NOPROMPT);
        if (!connected()) errors_ = diagnostics(SQL_HANDLE_DBC, dbc_);
    }
    // Handles go in the reverse order of their making; a connection must be disconnected before
    // its handle can be freed, and the environment has to outlast it.
    ~OdbcConnection() {
        if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        if (connected()) SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    // A copy would free the same handles a second time.
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Tells how the connect call ended, not whether the server still answers: it stays true after
    // the server is killed, so the destructor still disconnects.
    bool connected() const { return SQL_SUCCEEDED(result_); }
    const std::string& errors() const { return errors_; }

    std::string dbmsName() const {
        SQLCHAR name[128] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(dbc_, SQL_DBMS_NAME, name, sizeof name, &length))) return "(SQLGetInfo failed)";
        return reinterpret_cast<const char*>(name);
    }

    // The first column of the first row of `sql` as text; false (with the diagnostics in
    // errors()) if the statement fails.
    bool scalar(const std::string& sql, std::string& value) {
        // The statement handle is made at the first query and used again by later ones.
        if (!stmt_) SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_);
        // Closes the cursor left by the previous query; executing on a statement with an open
        // cursor is an error. Without a cursor this does nothing.
        SQLFreeStmt(stmt_, SQL_CLOSE);
        SQLRETURN rc = SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
        // A query without rows gives SQL_NO_DATA here, which is no success, so scalar returns
        // false and leaves the value untouched.
        if (SQL_SUCCEEDED(rc)) rc = SQLFetch(stmt_);
        SQLCHAR buffer[256] = {};
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(rc)) rc = SQLGetData(stmt_, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (!SQL_SUCCEEDED(rc)) {
            errors_ = diagnostics(SQL_HANDLE_STMT, stmt_);
            return false;
        }
        // A database null comes back as an empty string, so a caller cannot tell the two apart.
        value = indicator == SQL_NULL_DATA ? std::string() : std::string(reinterpret_cast<const char*>(buffer));
        return true;
    }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    SQLRETURN result_ = SQL_ERROR;
    std::string errors_;
};

TEST(PostgresServer, AnswersPsqlOverItsSocketOnly) {
    PostgresServer server;
    server.start();
    ASSERT_TRUE(server.running());
    EXPECT_EQ(server.psql(QStringLiteral("select 1")), QStringLiteral("1"));
    // An empty listen_addresses means no TCP port is open, which leaves the Unix socket.
    EXPECT_EQ(server.psql(QStringLiteral("show listen_addresses")), QString());
    EXPECT_EQ(server.psql(QStringLiteral("show password_encryption")), QStringLiteral("scram-sha-256"));
    // The password reached initdb through a file that is gone again.
    EXPECT_FALSE(QDir(server.socketDir()).exists(QStringLiteral("initdb.pw")));

    server.createDatabase(QStringLiteral("plant"));
    server.psql(QStringLiteral("create table shipment (id int primary key, destination text);"
                               "insert into shipment values (1, 'Expedição São Paulo')"),
                QStringLiteral("plant"));
    // The length counts characters: the text has 19, but 22 bytes in UTF-8 because of its three
    // accented letters. A 19 therefore shows that the database took the bytes as UTF-8.
    EXPECT_EQ(server.psql(QStringLiteral("select destination || '|' || length(destination) from shipment"), QStringLiteral("plant")),
              QStringLiteral("Expedição São Paulo|19"));
    EXPECT_THROW(server.psql(QStringLiteral("select * from no_such_table"), QStringLiteral("plant")), std::runtime_error);
}

TEST(PostgresServer, OdbcConnectsWithThePasswordAndIsRefusedWithAWrongOne) {
    // The semicolon and the braces have a meaning of their own in an ODBC connection string, so
    // this password connects only if the string quotes them.
    PostgresServer server(QStringLiteral("r14test"), QStringLiteral("pa;ss{w}ord"));
    server.start();
    server.createDatabase(QStringLiteral("plant"));
    server.psql(QStringLiteral("create table shipment (id int); insert into shipment values (42)"), QStringLiteral("plant"));

    {
        OdbcConnection connection(server.odbcConnectionString(QStringLiteral("plant")));
        ASSERT_TRUE(connection.connected()) << connection.errors();
        EXPECT_EQ(connection.dbmsName(), "PostgreSQL");
        std::string value;
        ASSERT_TRUE(connection.scalar("select id from shipment", value)) << connection.errors();
        EXPECT_EQ(value, "42");
    }

    const std::string wrongPassword = "Wrong-Secret-42";
    OdbcConnection refused(server.odbcConnectionString(QStringLiteral("plant"), false) + QStringLiteral(";PWD=") +
                           QString::fromStdString(wrongPassword));
    ASSERT_FALSE(refused.connected());
    EXPECT_NE(refused.errors().find("password authentication failed"), std::string::npos) << refused.errors();
    // The error text may end up in a log, so it must not repeat the password that was tried.
    EXPECT_EQ(refused.errors().find(wrongPassword), std::string::npos) << refused.errors();

    OdbcConnection withoutPassword(server.odbcConnectionString(QStringLiteral("plant"), false));
    EXPECT_FALSE(withoutPassword.connected());
}

TEST(PostgresServer, StopsAndStartsAgainKeepingItsData) {
    PostgresServer server;
    server.start();
    server.psql(QStringLiteral("create table shipment (id int); insert into shipment values (7)"));

    OdbcConnection before(server.odbcConnectionString());
    ASSERT_TRUE(before.connected()) << before.errors();
    std::string value;
    ASSERT_TRUE(before.scalar("select count(*) from shipment", value)) << before.errors();

    // Killed under an open connection, as in a crash: the connection's next statement fails and
    // nobody can connect until the server is back.
    server.stop(true);
    EXPECT_FALSE(server.running());
    // This runs on the statement handle made before the kill, so the failure comes from the lost
    // connection.
    EXPECT_FALSE(before.scalar("select count(*) from shipment", value));
    EXPECT_FALSE(OdbcConnection(server.odbcConnectionString()).connected());

    server.start();
    ASSERT_TRUE(server.running());
    {
        OdbcConnection after(server.odbcConnectionString());
        ASSERT_TRUE(after.connected()) << after.errors();
        ASSERT_TRUE(after.scalar("select id from shipment", value)) << after.errors();
        EXPECT_EQ(value, "7");
    }

    // The second round stops the server in the ordinary way, after the recovery from the kill, and
    // the row must outlast both.
    server.stop();
    EXPECT_FALSE(server.running());
    server.start();
    EXPECT_EQ(server.psql(QStringLiteral("select id from shipment")), QStringLiteral("7"));
}

}  // namespace
}  // namespace r14::test
