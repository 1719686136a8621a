#pragma once
// A throwaway PostgreSQL server for tests: a fresh cluster in a temporary folder, reachable only
// through a Unix socket in that folder (no TCP), with password (scram-sha-256) authentication.
// The folder and everything in it go when the object goes.
//
// initdb and postgres refuse to run as root; when the tests run as root they are run as the
// `postgres` system user, which then owns the folder. Clients (psql, ODBC) run as the caller.

#include <QString>
#include <QTemporaryDir>

namespace r14::test {

class PostgresServer {
public:
    // Creates the cluster (not started yet) with `user` as its superuser. The password reaches
    // initdb through a file readable only by its owner, never through a command line.
    explicit PostgresServer(QString user = QStringLiteral("r14test"), QString password = QStringLiteral("r14-Test-pw!"),
                            int port = 5432);
    // Stops the server if it is running (immediate mode) and removes the folder.
    ~PostgresServer();

    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Starts the server and waits until it accepts connections; throws std::runtime_error with
    // the end of the server log if it does not come up.
    void start();
    // Stops the server and waits until it is gone: fast mode (sessions are ended cleanly) or
    // immediate mode (processes are killed, as in a crash).
    void stop(bool immediate = false);
    bool running() const { return running_; }

    // The folder holding the server's socket (what libpq takes as `host`).
    QString socketDir() const { return dir_.path(); }
    int port() const { return port_; }
    const QString& user() const { return user_; }
    const QString& password() const { return password_; }
    // The server's log file.
    QString logPath() const;

    // Connection string for SQLDriverConnect through unixODBC with the psqlodbc ANSI driver
    // named by its path, so no odbcinst.ini entry is needed.
    QString odbcConnectionString(const QString& database = QStringLiteral("postgres"), bool withPassword = true) const;

    // Runs `sql` with psql as the superuser and returns its unaligned, tuples-only output without
    // the final line break. Throws std::runtime_error with psql's error output on failure.
    QString psql(const QString& sql, const QString& database = QStringLiteral("postgres")) const;
    void createDatabase(const QString& name) const;

    // The client beside the server's own binaries (Debian's /usr/bin/psql is a wrapper script).
    QString psqlPath() const { return binDir_ + QStringLiteral("/psql"); }

    // Path of the psqlodbc ANSI driver, or an empty string if it is not installed.
    static QString odbcDriverPath();

private:
    QString dataDir() const;
    QString logTail() const;
    void initCluster();

    QTemporaryDir dir_;
    QString user_;
    QString password_;
    int port_;
    QString binDir_;
    bool running_ = false;
};

}  // namespace r14::test
