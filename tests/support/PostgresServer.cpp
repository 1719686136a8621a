/*
 * Runs a private PostgreSQL cluster by calling the server's own command-line programs as child
 * processes. The constructor checks its arguments, finds the binaries, hands the folder to the
 * server account when running as root, and then runs initdb; start and stop go through pg_ctl, and
 * SQL goes through the psql client. These commands share run(), which waits for the child and
 * returns an Outcome, and the methods turn a bad Outcome into std::runtime_error through fail().
 * The running_ flag links start, stop and the destructor: it says whether a server still has to be
 * ended before the folder is removed. psql and createDatabase need a server that start has brought
 * up.
 */
#include "support/PostgresServer.h"

#include <QByteArray>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <fcntl.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace r14::test {

namespace {

// In milliseconds for QProcess; start and stop divide it by 1000 and give pg_ctl 60 seconds
// through -t.
constexpr int kTimeoutMs = 60'000;
const char* const kServerAccount = "postgres";

// Being noreturn, it lets a function such as findBinDir end in a call to it without a return
// statement.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

bool runningAsRoot() { return ::geteuid() == 0; }

struct Account {
    uid_t uid;
    gid_t gid;
};

// The system account the server runs as when we are root.
Account serverAccount() {
    // getpwnam returns a pointer to storage that a later call may overwrite, so the two ids are
    // copied out at once.
    const passwd* entry = ::getpwnam(kServerAccount);
    if (!entry) fail(QStringLiteral("running as root, but there is no '%1' user to run the server as").arg(kServerAccount));
    return {entry->pw_uid, entry->pw_gid};
}

// Newest installed server binaries: Debian keeps them in /usr/lib/postgresql/<version>/bin;
// otherwise whatever pg_ctl is on the PATH.
QString findBinDir() {
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator collator;
    // Numeric mode compares runs of digits as numbers, and the comparison below sorts downwards:
    // 9.6, 14 and 16 become 16, 14, 9.6, where plain text order would put 9.6 first.
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) > 0; });
    for (const QString& name : names) {
        const QString bin = versions.filePath(name + QStringLiteral("/bin"));
        // A version folder may hold client programs alone, so it counts only if both server
        // programs are there; otherwise the next older version is tried.
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    const QString pgCtl = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    // initdb has to sit beside pg_ctl, because binDir_ is later used as the prefix for initdb,
    // pg_ctl and psql alike.
    if (!pgCtl.isEmpty() && QFileInfo(QFileInfo(pgCtl).path() + QStringLiteral("/initdb")).isExecutable())
        return QFileInfo(pgCtl).path();
    fail(QStringLiteral("PostgreSQL server binaries (initdb, pg_ctl) not found"));
}

QString findRunuser() {
    QString path = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    // The second search looks in the sbin folders, which the caller's PATH may leave out.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (path.isEmpty()) fail(QStringLiteral("running as root, but runuser is not installed"));
    return path;
}

// The caller's environment without any PG* variable, so nothing but our arguments decides
// which server and which user a command talks about.
QProcessEnvironment cleanEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing entries from env does not disturb the loop.
    for (const QString& key : env.keys())
        if (key.startsWith(QStringLiteral("PG"))) env.remove(key);
    return env;
}

// Holds the result of a command that ran to its end. A command that cannot start or exceeds the
// timeout never gets this far: run() throws instead.
struct Outcome {
    bool ok = false;
    QString out;
    QString err;
};

// Runs a command and waits for it (up to the timeout). Server commands go through runuser
// when we are root.
Outcome run(QString program, QStringList args, const QProcessEnvironment& env, const QString& workDir, bool asServerAccount) {
    if (asServerAccount && runningAsRoot()) {
        // Prepending builds the line from back to front: "initdb -D x" ends up as "runuser -u
        // postgres -- initdb -D x". The "--" keeps runuser from taking the command's options as
        // its own.
        args.prepend(program);
        args.prepend(QStringLiteral("--"));
        args.prepend(QString::fromLatin1(kServerAccount));
        args.prepend(QStringLiteral("-u"));
        program = findRunuser();
    }
    // Built after the rewrite, so messages name the command that was really started. It holds the
    // arguments in full: whatever is passed as an argument can turn up in an error text.
    const QString described = QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    // A child that reads its standard input gets end of file at once instead of waiting for
    // someone to type.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(kTimeoutMs)) fail(QStringLiteral("cannot run %1: %2").arg(described, process.errorString()));
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        // kill() only sends the signal; this short wait lets the child be collected before fail()
        // unwinds and destroys the QProcess.
        process.waitForFinished(5'000);
        fail(QStringLiteral("%1 did not finish within %2 s").arg(described).arg(kTimeoutMs / 1000));
    }
    Outcome outcome;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    // The exit code has no meaning after a crash, so the exit status has to be normal as well.
    outcome.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Callers build their messages from err, so a command that failed silently gets a text here.
    if (!outcome.ok && outcome.err.trimmed().isEmpty()) outcome.err = described + QStringLiteral(": exit code ") + QString::number(process.exitCode());
    return outcome;
}

// Writes the password where only its owner (the server account, when we are root) can read it.
void writePasswordFile(const QString& path, const QString& password) {
    const QByteArray file = QFile::encodeName(path);
    // The mode applies from the moment of creation, so there is no interval in which others could
    // open the file. O_EXCL makes the call fail if the path already exists, and O_CLOEXEC keeps
    // the descriptor out of child processes.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail(QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    const QByteArray text = password.toUtf8() + '\n';
    // A short write counts as a failure too, since a cut-off password would give the cluster a
    // different one.
    bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == static_cast<ssize_t>(text.size());
    if (ok && runningAsRoot()) {
        const Account account = serverAccount();
        // initdb runs as the server account and could not open a 0600 file owned by root, so the
        // file changes hands here, before initCluster starts it.
        ok = ::fchown(fd, account.uid, account.gid) == 0;
    }
    ::close(fd);
    if (!ok) {
        QFile::remove(path);
        fail(QStringLiteral("cannot write %1").arg(path));
    }
}

// A value for an ODBC connection string, in braces when it holds a separator or a brace.
QString connectionValue(const QString& value) {
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')))
        return value;
    // Only the closing brace is doubled, as it would otherwise end the value: a}b;c becomes
    // {a}}b;c}.
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

// Doubles inner quotes, so my"db becomes "my""db". The quotes also keep capitals, which PostgreSQL
// would fold to lower case in a bare name.
QString quotedIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Tries to build the locale and frees it again; newlocale gives null when the system does not have
// it. The process's current locale is not changed.
bool localeAvailable(const char* name) {
    const locale_t locale = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (!locale) return false;
    ::freelocale(locale);
    return true;
}

}  // namespace

// The checks come before the slow initdb run. If any step throws, the destructor below does not
// run, but dir_ is already a complete member, so its own destructor removes the folder.
PostgresServer::PostgresServer(QString user, QString password, int port)
    : dir_(QDir::tempPath() + QStringLiteral("/r14-pg-XXXXXX")), user_(std::move(user)), password_(std::move(password)), port_(port) {
    if (!dir_.isValid()) fail(QStringLiteral("cannot create a temporary folder: %1").arg(dir_.errorString()));
    dir_.setAutoRemove(true);
    if (user_.isEmpty()) fail(QStringLiteral("the server's user name is empty"));
    // initdb takes the first line of the password file as the password, so a line break would cut
    // it short.
    if (password_.isEmpty() || password_.contains(QLatin1Char('\n')) || password_.contains(QLatin1Char('\r')))
        fail(QStringLiteral("the server's password must be one non-empty line"));
    // The folder goes into the server's command line between single quotes, and the socket's
    // path has to fit a sockaddr_un.
    if (dir_.path().contains(QLatin1Char('\'')) || dir_.path().contains(QLatin1Char('"')))
        fail(QStringLiteral("temporary folder %1 has a quote in its path").arg(dir_.path()));
    // PostgreSQL names its socket after the port. With the default port, /tmp/r14-pg-AbCdEf gives
    // a path of 32 bytes; sun_path holds 108 on Linux, and the >= below keeps one for the
    // terminating null.
    const QString socketFile = QStringLiteral("%1/.s.PGSQL.%2").arg(dir_.path()).arg(port_);
    if (QFile::encodeName(socketFile).size() >= static_cast<qsizetype>(sizeof(sockaddr_un{}.sun_path)))
        fail(QStringLiteral("socket path %1 is too long; set TMPDIR to a shorter folder").arg(socketFile));
    binDir_ = findBinDir();
    // Must come before initCluster: initdb then runs as the server account and has to create the
    // data folder inside this one.
    if (runningAsRoot()) {
        const Account account = serverAccount();
        if (::chown(QFile::encodeName(dir_.path()).constData(), account.uid, account.gid) != 0)
            fail(QStringLiteral("cannot hand %1 to the %2 user").arg(dir_.path(), QString::fromLatin1(kServerAccount)));
    }
    initCluster();
}

// No exception may leave a destructor, so errors from stop are swallowed and running_ is asked
// again afterwards. dir_ is destroyed after this body, which is why the server has to be gone by
// its end.
PostgresServer::~PostgresServer() {
    if (!running_) return;
    try {
        stop(true);
    } catch (...) {
    }
    if (!running_) return;
    // pg_ctl could not stop it: kill the postmaster, so no server is left on a removed folder.
    QFile pidFile(dataDir() + QStringLiteral("/postmaster.pid"));
    // The first line of postmaster.pid is the postmaster's process id.
    if (pidFile.open(QIODevice::ReadOnly)) {
        const pid_t pid = static_cast<pid_t>(pidFile.readLine().trimmed().toLongLong());
        // An unreadable line converts to 0, and kill() with 0 or a negative number would signal
        // whole groups of processes; 1 is the init process.
        if (pid > 1) ::kill(pid, SIGKILL);
    }
}

QString PostgresServer::dataDir() const { return dir_.filePath(QStringLiteral("data")); }

QString PostgresServer::logPath() const { return dir_.filePath(QStringLiteral("server.log")); }

// Gives the last 30 pieces of the log. A log of 100 lines ending in a line break splits into 101
// pieces, the last one empty, so mid(71) returns 29 lines of text.
QString PostgresServer::logTail() const {
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly)) return QStringLiteral("(no server log)");
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join(QLatin1Char('\n'));
}

// The password file exists only while initdb needs it: it is removed both after a normal return
// and when run() throws.
void PostgresServer::initCluster() {
    const QString passwordFile = dir_.filePath(QStringLiteral("initdb.pw"));
    writePasswordFile(passwordFile, password_);
    // Both locales fit the UTF8 encoding requested below, as C can be combined with any encoding.
    const QString locale = localeAvailable("C.UTF-8") ? QStringLiteral("C.UTF-8") : QStringLiteral("C");
    Outcome outcome;
    try {
        outcome = run(binDir_ + QStringLiteral("/initdb"),
                      {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), user_, QStringLiteral("--pwfile=") + passwordFile,
                       QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                       QStringLiteral("--locale=") + locale, QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
                      cleanEnvironment(), dir_.path(), true);
    } catch (...) {
        QFile::remove(passwordFile);
        throw;
    }
    QFile::remove(passwordFile);
    if (!outcome.ok) fail(QStringLiteral("initdb failed:\n") + outcome.err);
}

void PostgresServer::start() {
    if (running_) return;
    // pg_ctl passes this text through a shell, so the single quotes keep a folder name with spaces
    // in one piece. With fsync and full_page_writes off the server does less disk work, but the
    // data may not survive a crash of the operating system.
    const QString options = QStringLiteral("-c listen_addresses='' -k '%1' -p %2 -c fsync=off -c full_page_writes=off")
                                .arg(dir_.path())
                                .arg(port_);
    // With -w pg_ctl returns only once the server is ready, so clients can connect right after a
    // success. The file given to -l is the one logTail reads.
    const Outcome outcome =
        run(binDir_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), logPath(), QStringLiteral("-w"), QStringLiteral("-t"),
             QString::number(kTimeoutMs / 1000), QStringLiteral("-o"), options, QStringLiteral("start")},
            cleanEnvironment(), dir_.path(), true);
    if (!outcome.ok) {
        // It may have come up half-way (a timeout): do not leave it behind.
        if (QFile::exists(dataDir() + QStringLiteral("/postmaster.pid"))) {
            // stop() returns at once while running_ is false, so the flag is set first. stop()
            // then sets it from the pid file; if it stays true, the destructor tries again. Its
            // own error is dropped in favour of the start failure.
            running_ = true;
            try {
                stop(true);
            } catch (...) {
            }
        }
        fail(QStringLiteral("the PostgreSQL server did not start:\n%1\nserver log:\n%2").arg(outcome.err.trimmed(), logTail()));
    }
    running_ = true;
}

void PostgresServer::stop(bool immediate) {
    if (!running_) return;
    const Outcome outcome = run(binDir_ + QStringLiteral("/pg_ctl"),
                                {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                                 immediate ? QStringLiteral("immediate") : QStringLiteral("fast"), QStringLiteral("-w"),
                                 QStringLiteral("-t"), QString::number(kTimeoutMs / 1000), QStringLiteral("stop")},
                                cleanEnvironment(), dir_.path(), true);
    // The pid file decides, not pg_ctl's exit code, because the postmaster removes it when it
    // ends. The flag is updated before fail() can throw, so it is right for the caller and the
    // destructor even then; if run() itself throws, it stays true.
    running_ = QFile::exists(dataDir() + QStringLiteral("/postmaster.pid"));
    if (!outcome.ok) fail(QStringLiteral("the PostgreSQL server did not stop:\n%1\nserver log:\n%2").arg(outcome.err.trimmed(), logTail()));
}

// The first hit wins: the x86_64 path, then each folder below /usr/lib, which finds other
// architectures such as aarch64-linux-gnu, then two fixed places.
QString PostgresServer::odbcDriverPath() {
    const QString usual = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so");
    if (QFileInfo::exists(usual)) return usual;
    QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = lib.filePath(arch + QStringLiteral("/odbc/psqlodbca.so"));
        if (QFileInfo::exists(candidate)) return candidate;
    }
    for (const QString& candidate : {QStringLiteral("/usr/lib/odbc/psqlodbca.so"), QStringLiteral("/usr/local/lib/psqlodbca.so")})
        if (QFileInfo::exists(candidate)) return candidate;
    return {};
}

QString PostgresServer::odbcConnectionString(const QString& database, bool withPassword) const {
    const QString driver = odbcDriverPath();
    if (driver.isEmpty()) fail(QStringLiteral("the psqlodbc driver (psqlodbca.so) is not installed"));
    // psqlodbc hands Servername to libpq as `host`, which takes a folder for a Unix socket.
    QString text = QStringLiteral("Driver=%1;Servername=%2;Port=%3;Database=%4;UID=%5;")
                       .arg(connectionValue(driver), connectionValue(socketDir()))
                       .arg(port_)
                       .arg(connectionValue(database), connectionValue(user_));
    // Escaped like the other values, so a password a;b goes in as {a;b} and does not end the field
    // early.
    if (withPassword) text += QStringLiteral("PWD=") + connectionValue(password_) + QLatin1Char(';');
    // UseDeclareFetch makes the driver read results through a cursor, 1000 rows at a time, instead
    // of loading them whole.
    text += QStringLiteral("UseDeclareFetch=1;Fetch=1000;CommLog=0;Debug=0");
    return text;
}

QString PostgresServer::psql(const QString& sql, const QString& database) const {
    QProcessEnvironment env = cleanEnvironment();
    // Has to follow cleanEnvironment(), which drops names starting with PG. Passing the password
    // this way keeps it off the command line and out of the messages run() builds.
    env.insert(QStringLiteral("PGPASSWORD"), password_);
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    // Runs as the caller, not the server account. ON_ERROR_STOP makes an SQL error show in the
    // exit code, and -X skips the user's psqlrc, which could change the output.
    const Outcome outcome = run(binDir_ + QStringLiteral("/psql"),
                                {QStringLiteral("-h"), socketDir(), QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
                                 user_, QStringLiteral("-d"), database, QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                 QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                 QStringLiteral("-c"), sql},
                                env, dir_.path(), false);
    if (!outcome.ok) fail(QStringLiteral("psql failed:\n") + outcome.err.trimmed());
    QString out = outcome.out;
    // Removes a single line break, so rows 1 and 2 come back as "1\n2" and a value's own trailing
    // break is kept.
    if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
    return out;
}

// Connects to the default postgres database, as a new database has to be created from an existing
// one. Throws like psql() if the name is taken.
void PostgresServer::createDatabase(const QString& name) const { psql(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(name)); }

}  // namespace r14::test
