// The module as a plant reaches it through ODBC: the demo plant behind unixODBC and the SQLite
// ODBC driver (with the plant's functions loaded as an extension) must print what the embedded
// connection prints, and a data source of another kind is refused at connect.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include "plant_db/PlantDatabase.h"
#include "support/PostgresServer.h"
#include "support/TempDir.h"

namespace {

// Runs the host and the console as child processes on one generated SQLite plant, by the embedded
// connection and by the SQLite ODBC driver, and compares what they print. The plant is made once
// for the suite, and the tests write their settings files beside it. The user and password travel
// in the settings file, the driver name and role password in the environment. The host takes its
// data source from SERVER NAME, the console from --db. The last test points the console at a
// PostgreSQL server and expects a refusal.
constexpr const char* kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The output holds standard output and standard error together, because run() merges the channels;
// a check that a password is absent therefore covers both.
struct ProgramRun {
    int exitCode;
    QString output;
};

class OdbcPath : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new r14::test::TempDir();
        // The demo plant, as scripts/demo.sh makes it.
        r14::plantdb::GeneratorOptions options;
        // The first day must stay in step with the slaughter date 01/12/2026 in reportText, and
        // the user and passwords with the defaults of settingsFile and run and with the "demo-r14"
        // the tests pass.
        options.seed = 14;
        options.headsPerDay = 60;
        options.days = 5;
        options.firstDay = "2026-12-01";
        options.userName = "R14DEMO";
        options.userPassword = "demo-r14";
        options.rolePassword = "torva-role";
        r14::plantdb::generatePlant(dir_->path("demo.db").toStdString(), options);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static QString odbcConnectionString() {
        // NoCreat=1 makes the driver fail on a missing file instead of creating an empty database,
        // and StepAPI=1 makes it fetch rows by stepping the statement. The three values go into
        // one arg() call, so a percent sign in a path is not taken for a placeholder.
        return QStringLiteral("Driver=%1;Database=%2;LoadExt=%3;StepAPI=1;NoCreat=1")
            .arg(QString::fromLatin1(kSqliteOdbcDriver), dir_->path("demo.db"), QStringLiteral(R14_PLANT_EXTENSION_PATH));
    }

    static QString settingsFile(const QString& name, const QString& serverName, const QString& password,
                                const QString& user = QStringLiteral("R14DEMO")) {
        const QString path = dir_->path(name);
        QFile file(path);
        // WriteOnly truncates, so a second call with the same name replaces the first file; each
        // test uses its own names. Values are written as they are, one per line, so none may
        // contain a line break.
        file.open(QIODevice::WriteOnly);
        file.write(("SERVER NAME=" + serverName + "\nUSER NAME=" + user + "\nPASSWORD=" + password + "\nDEFAULT COMPANY=1\n").toUtf8());
        // The local QFile flushes and closes when the function returns, before a child process can
        // be given the path.
        return path;
    }

    static ProgramRun run(const QString& program, const QString& driver, const QStringList& arguments,
                          const QString& rolePassword = QStringLiteral("torva-role")) {
        QProcess process;
        // The child starts from this process's environment, and the entries below override or drop
        // single variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("R14_DRIVER", driver);
        env.insert("R14_ALLOW_OFFSCREEN", "1");
        env.insert("R14_ROLE_PASSWORD", rolePassword);
        // A sanitizer runtime preloaded into the test process, or its options, must not carry over
        // to the children, which are not instrumented.
        env.remove("ASAN_OPTIONS");
        env.remove("LD_PRELOAD");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // The wait is bounded at 120000 ms, two minutes. QProcess goes on collecting output while
        // it waits, so a talkative child does not block on a full pipe.
        if (!process.waitForFinished(120000)) process.kill();
        return ProgramRun{process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    // The report of the demo plant's first slaughter day, as text; the print moment and the
    // layout's runs of blanks (they follow the width of the time printed) are set aside.
    static QString reportText(const QString& driver, const QString& serverName) {
        // The PDF and the settings file are both named after the driver, so the second run does
        // not overwrite the first one's files.
        const QString pdf = dir_->path(driver + ".pdf");
        const ProgramRun host = run(R14_HOST_PATH, driver,
                             {"--settings", settingsFile(driver + ".settings", serverName, "demo-r14"), "--library",
                              R14_LIBRARY_PATH, "--pdf", pdf, "--slaughter", "01/12/2026", "--observation", "Conferido."});
        // An ASSERT would not compile in a function that returns a value, so a failed run is
        // recorded here and the text is still extracted.
        EXPECT_EQ(host.exitCode, 0) << host.output.toStdString();
        QProcess text;
        // The final "-" sends the text to standard output, and -layout keeps the columns where
        // they stand on the page.
        text.start("pdftotext", {"-layout", pdf, "-"});
        text.waitForFinished(60000);
        QString content = QString::fromUtf8(text.readAllStandardOutput());
        // The two reports are printed at different moments. "Emissão: 05/12/2026 09:07" and the
        // same with seconds both become "Emissão: <momento>".
        content.replace(QRegularExpression(QStringLiteral(R"(Emissão: \d\d/\d\d/\d{4} \d\d:\d\d(:\d\d)?)")),
                        QStringLiteral("Emissão: <momento>"));
        // Only blanks and tabs are collapsed; line breaks stay, so the comparison still sees which
        // line each value is on.
        content.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        return content;
    }

    static r14::test::TempDir* dir_;
};
r14::test::TempDir* OdbcPath::dir_ = nullptr;

}  // namespace

TEST_F(OdbcPath, TheDemoDayPrintsTheSameThroughTheSqliteOdbcDriverAsOnTheEmbeddedConnection) {
    const QString native = reportText("sqlite", dir_->path("demo.db"));
    const QString odbc = reportText("odbc", odbcConnectionString());
    // Equality alone would also hold for two empty or failed reports, so the native text must
    // first prove to be a full one: it has the grand total and more than ten page marks.
    ASSERT_TRUE(native.contains("Total Geral")) << native.left(2000).toStdString();
    EXPECT_GT(native.count("Página:"), 10);
    EXPECT_EQ(odbc.toStdString(), native.toStdString());
}

TEST_F(OdbcPath, TheHostConnectsOpensTheReportWindowAndClosesCleanlyThroughOdbc) {
    const QString settings = settingsFile("window.settings", odbcConnectionString(), "demo-r14");
    // The first mode adds no argument, the second adds --modal; both runs read the same settings
    // file.
    for (const QStringList& mode : {QStringList{}, QStringList{"--modal"}}) {
        const ProgramRun host = run(R14_HOST_PATH, "odbc",
                                    QStringList{"--settings", settings, "--library", R14_LIBRARY_PATH, "--close-after", "300"} + mode);
        EXPECT_EQ(host.exitCode, 0) << host.output.toStdString();
    }
}

TEST_F(OdbcPath, TheConsoleGivesTheSameRowsThroughOdbcAndWrongPasswordsAreRefusedWithoutShowingThem) {
    // The second element binds :ref to 1. The order by fixes the row order, without which the two
    // outputs could differ though the rows agree.
    const QStringList statement{
        "select codigo_familia, descricao, referencia_rastreabilidade, user, torva.pkg_torva.get_empresa empresa "
        "from torva_pcp.familia where referencia_rastreabilidade = :ref order by codigo_familia",
        "ref=1"};
    const QString plantSettings = settingsFile("console.settings", "unused", "demo-r14");
    const ProgramRun native = run(R14_SQL_PATH, "sqlite", QStringList{"--db", dir_->path("demo.db"), "--settings", plantSettings} + QStringList(statement));
    const ProgramRun odbc = run(R14_SQL_PATH, "odbc", QStringList{"--db", odbcConnectionString(), "--settings", plantSettings} + statement);
    EXPECT_EQ(native.exitCode, 0) << native.output.toStdString();
    EXPECT_EQ(odbc.exitCode, 0) << odbc.output.toStdString();
    // USER and the company are neighbouring columns: R14DEMO from the settings file, a tab, then
    // the 1 of DEFAULT COMPANY.
    EXPECT_TRUE(native.output.contains("R14DEMO\t1")) << native.output.toStdString();
    EXPECT_EQ(odbc.output.toStdString(), native.output.toStdString());

    // Semicolon and braces are delimiters in an ODBC connection string. The search below is for
    // "Senh4" alone, the part before the semicolon, so a password cut there and then shown would
    // be caught too.
    const QString wrong = settingsFile("wrong.settings", "unused", "Senh4;Err{a}");
    const ProgramRun refused = run(R14_SQL_PATH, "odbc", QStringList{"--db", odbcConnectionString(), "--settings", wrong} + statement);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.output.contains("ORA-01017")) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains("Senh4")) << refused.output.toStdString();

    // The user's own password is right here, so the logon passes and the failure comes from the
    // role, with a different error number.
    const ProgramRun noRole = run(R14_SQL_PATH, "odbc", QStringList{"--db", odbcConnectionString(), "--settings", plantSettings} + statement,
                                  "papel;errado");
    EXPECT_NE(noRole.exitCode, 0);
    EXPECT_TRUE(noRole.output.contains("ORA-01979")) << noRole.output.toStdString();
    EXPECT_FALSE(noRole.output.contains("papel;errado")) << noRole.output.toStdString();
}

TEST_F(OdbcPath, ADataSourceThatIsNeitherOracleNorSqliteIsRefusedAtConnect) {
    r14::test::PostgresServer server;
    server.start();
    const QString plantSettings = settingsFile("pg.settings", "unused", server.password(), server.user());
    QString dataSource = server.odbcConnectionString("postgres", false);
    // Cuts from "UID=" through the next semicolon, which leaves the settings file to name the
    // user.
    dataSource.remove(QRegularExpression(QStringLiteral("UID=[^;]*;")));
    const ProgramRun refused = run(R14_SQL_PATH, "odbc",
                            {"--db", dataSource, "--settings", plantSettings,
                             "select 1 from dual"});
    EXPECT_NE(refused.exitCode, 0);
    // A stock PostgreSQL server has no DUAL table, so the statement would fail there anyway; the
    // message, not the exit code, shows that the refusal came at connect.
    EXPECT_TRUE(refused.output.contains("PostgreSQL, que este módulo não atende")) << refused.output.toStdString();
}
