// r14-host, the stand-in for the plant's host program, run as a user runs it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <sqlite3.h>

#include "plant_db/PlantDatabase.h"
#include "support/TempDir.h"

namespace {

// The exit code and everything the program printed, standard output and errors together.
struct HostRun {
    int exitCode;
    QString output;
};

class HostProgram : public ::testing::Test {
protected:
    // One small plant is made for the suite. lastDay keeps its default here, and the fixed
    // November 2026 dates in the headless cases rely on that: one of them expects rows loaded in
    // that month.
    static void SetUpTestSuite() {
        dir_ = new r14::test::TempDir();
        r14::plantdb::GeneratorOptions options;
        options.headsPerDay = 2;
        options.days = 1;
        options.userName = "R14TESTE";
        options.userPassword = "senha-certa";
        options.rolePassword = "papel-de-teste";
        r14::plantdb::generatePlant(dir_->path("plant.db").toStdString(), options);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // The plant's connection settings for r14-host, in the test's folder.
    static QString settingsFor(const QString& plant, const QString& password) {
        // Every call overwrites the same file, so the path describes only the latest plant and
        // password. Build the arguments again before a run that needs other settings.
        const QString settings = dir_->path("plant.settings");
        QFile file(settings);
        file.open(QIODevice::WriteOnly);
        file.write(("SERVER NAME=" + plant + "\nUSER NAME=R14TESTE\nPASSWORD=" + password + "\nDEFAULT COMPANY=1\n").toUtf8());
        // Closed before the path is returned, so the buffered text is on disk when the host
        // process reads it.
        file.close();
        return settings;
    }

    // r14-host with `arguments` and the role's password in the environment unless `rolePassword` is false.
    static HostRun start(const QStringList& arguments, bool display, bool rolePassword = true) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (rolePassword) env.insert("R14_ROLE_PASSWORD", "papel-de-teste");
        else env.remove("R14_ROLE_PASSWORD");
        // The host runs as its own program, without the sanitizer options or preloaded library
        // that the test run itself may carry.
        env.remove("ASAN_OPTIONS");
        env.remove("LD_PRELOAD");
        // Qt's platform is offscreen in both cases; this variable alone decides whether the host
        // accepts that as a display, which is how a test gets a run with none.
        if (display) env.insert("R14_ALLOW_OFFSCREEN", "1");
        else env.remove("R14_ALLOW_OFFSCREEN");
        host.setProcessEnvironment(env);
        // Merged so that a test can look for a message without caring which channel carried it.
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(R14_HOST_PATH, arguments);
        // A host still running after 60 seconds, for instance with a window waiting for a user, is
        // killed so that the suite goes on.
        if (!host.waitForFinished(60000)) host.kill();
        return {host.exitCode(), QString::fromLocal8Bit(host.readAll())};
    }

    static HostRun run(const QString& password, const QStringList& extraArguments, bool display = true) {
        return start(QStringList{"--settings", settingsFor(dir_->path("plant.db"), password), "--library", R14_LIBRARY_PATH} +
                         extraArguments,
                     display);
    }

    static r14::test::TempDir* dir_;
};
r14::test::TempDir* HostProgram::dir_ = nullptr;

}  // namespace

TEST_F(HostProgram, OpensTheReportWindowAndClosesCleanly) {
    for (const QStringList& mode : {QStringList{}, QStringList{"--modal"}}) {
        // --close-after ends the run without a user, in the window's modal and non-modal form
        // alike.
        const HostRun r = run("senha-certa", QStringList{"--company", "3", "--close-after", "300"} + mode);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
}

TEST_F(HostProgram, HelpPrintsTheUsageAndSucceeds) {
    for (const char* option : {"--help", "-h"}) {
        // No settings and no library are given, so help has to be answered before required options
        // are checked.
        const HostRun r = start({option}, false);
        EXPECT_EQ(r.exitCode, 0) << option << r.output.toStdString();
        EXPECT_TRUE(r.output.startsWith("usage: r14-host --settings FILE")) << r.output.toStdString();
    }
}

TEST_F(HostProgram, AWrongPasswordIsPrintedAndEndsWithAnError) {
    const HostRun r = run("senha-errada", {"--close-after", "300"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains("ORA-01017")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("senha-errada"));
}

TEST_F(HostProgram, WithoutADisplayItSaysSoInsteadOfWaiting) {
    const HostRun r = run("senha-certa", {}, false);
    // A missing display is told but is not an error: the exit code stays 0. Tests below that
    // expect code 2 without a display therefore also show that the options are checked first.
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("no display")) << r.output.toStdString();
}

TEST_F(HostProgram, HeadlessAnObservationNoFontDrawsStillPrints) {
    const QString pdf = dir_->path("odd-script.pdf");
    // The text mixes a Chinese character (U+4E2D) and an Oriya digit (U+0B6E), which one font
    // seldom covers together. The report must come out whether or not a glyph is found.
    const HostRun r = run("senha-certa", {"--pdf", pdf, "--no-slaughter-filter", "--observation", QString::fromUtf8("Carga \u4e2d\u0b6e")},
                          false);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.output.toStdString();
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST_F(HostProgram, HeadlessItWritesTheReportAsPdfOrSaysWhyNot) {
    const QString pdf = dir_->path("r14.pdf");
    // Headless needs no display at all.
    // Without --loading every loading date counts.
    HostRun r = run("senha-certa", {"--pdf", pdf, "--no-slaughter-filter", "--hide", "conforme,legenda",
                                    "--observation", "Carga conferida"},
                    false);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.output.toStdString();
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();

    // Code 0 means the file was written, 3 that the report refused or found no rows and gave its
    // own message, and 2 that the command line itself was wrong.
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    // Dates are read strictly: "31/02/2026" has the right shape but is no calendar day, and
    // "1/12/2026" is refused for its one-digit day. A well-formed but reversed period, 02/11/2026
    // to 01/11/2026, gets past the command line and is refused by the report with code 3.
    const Case cases[]{
        {{"--no-slaughter-filter", "--loading", "01/11/2026 00:00,30/11/2026 23:59:59"}, 0, "r14.pdf"},
        {{"--no-slaughter-filter", "--loading", "01/01/2020,02/01/2020 23:59"}, 3, "Não foi encontrado dados para a impressão do relatório!"},
        {{"--slaughter", "01/01/2020", "--no-loading-filter"}, 3, "Não foi encontrado dados para a impressão do relatório!"},
        {{"--slaughter", "02/11/2026,01/11/2026", "--no-loading-filter"}, 3, "Data de Abate Final maior do que a Data Abate Inicial !"},
        {{"--family", "999999", "--no-slaughter-filter"}, 3, "Família de Rendimento não encontrada no Sistema!"},
        {{"--line", "424242"}, 3, "Linha de produção 424242"},
        {{"--order-by", "data"}, 2, "--order-by"},
        {{"--slaughter", "31/02/2026"}, 2, "--slaughter takes dates as dd/mm/yyyy, not \"31/02/2026\""},
        {{"--slaughter", "1/12/2026"}, 2, "--slaughter takes dates"},
        {{"--loading", ""}, 2, "--loading takes moments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Removes what the previous run wrote, so that the existence check after this run speaks
        // of this run alone.
        QFile::remove(pdf);
        r = run("senha-certa", QStringList{"--pdf", pdf} + c.arguments, false);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.says))) << r.output.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.exitCode == 0);
    }
}

TEST_F(HostProgram, HeadlessItWritesTheRowsAsASpreadsheetWithOrWithoutThePdf) {
    const QString pdf = dir_->path("both.pdf"), xlsx = dir_->path("both.xlsx");
    struct Case {
        QStringList outputs;
        bool pdfWritten;
    };
    // The spreadsheet alone must not bring a PDF along; with both options one run writes both
    // files.
    for (const Case& c : {Case{{"--xlsx", xlsx}, false}, Case{{"--pdf", pdf, "--xlsx", xlsx}, true}}) {
        SCOPED_TRACE(c.outputs.join(' ').toStdString());
        QFile::remove(pdf);
        QFile::remove(xlsx);
        const HostRun r = run("senha-certa", c.outputs + QStringList{"--no-slaughter-filter"}, false);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        QFile file(xlsx);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.output.toStdString();
        EXPECT_EQ(file.read(2), QByteArray("PK"));  // a zip, as every .xlsx is
        EXPECT_EQ(QFile::exists(pdf), c.pdfWritten);
        EXPECT_TRUE(r.output.contains("both.xlsx")) << r.output.toStdString();
    }
    // Nothing to write: no file either.
    QFile::remove(xlsx);
    // An empty result ends with code 3 for the spreadsheet as it does for the PDF, and creates no
    // file with just a header.
    const HostRun none = run("senha-certa", {"--xlsx", xlsx, "--slaughter", "01/01/2020"}, false);
    EXPECT_EQ(none.exitCode, 3) << none.output.toStdString();
    EXPECT_FALSE(QFile::exists(xlsx));
}

TEST_F(HostProgram, ReadsEveryNumberWhollyAndRefusesOptionsThatContradictEachOther) {
    const QString pdf = dir_->path("strict.pdf");
    struct Case {
        QStringList arguments;
        const char* names;  // the option the message names
    };
    // Three kinds of fault share this table. Numbers must be whole digits: "12abc" has a tail, "
    // 5" a leading blank that a lenient parser would skip, "1e3" an exponent. They must also fit:
    // 99999999999999999999 exceeds 64 bits, and 2147483648 is one more than the largest 32-bit
    // int. The rest contradict or repeat each other, as a slaughter date with
    // --no-slaughter-filter, or need a missing partner, as --family without --pdf.
    const Case cases[]{
        {{"--pdf", pdf, "--family", "abc"}, "--family"},
        {{"--pdf", pdf, "--family", ""}, "--family"},
        {{"--pdf", pdf, "--family", "12abc"}, "--family"},
        {{"--pdf", pdf, "--family", "1.5"}, "--family"},
        {{"--pdf", pdf, "--family", "-1"}, "--family"},
        {{"--pdf", pdf, "--family", "99999999999999999999"}, "--family"},
        {{"--pdf", pdf, "--line", "x"}, "--line"},
        {{"--pdf", pdf, "--eligibility", "7x"}, "--eligibility"},
        {{"--pdf", pdf, "--packing-list", "1e3"}, "--packing-list"},
        {{"--pdf", pdf, "--order", " 5"}, "--order"},
        {{"--company", "x"}, "--company"},
        {{"--close-after", "zz"}, "--close-after"},
        {{"--close-after", "2147483648"}, "--close-after"},
        {{"--pdf", pdf, "--slaughter", "01/11/2026", "--no-slaughter-filter"}, "--no-slaughter-filter"},
        {{"--pdf", pdf, "--loading", "01/11/2026,02/11/2026", "--no-loading-filter"}, "--no-loading-filter"},
        {{"--pdf", pdf, "--order", "5", "--no-order-break"}, "--no-order-break"},
        {{"--pdf", pdf, "--modal"}, "--modal"},
        {{"--pdf", pdf, "--close-after", "100"}, "--close-after"},
        {{"--family", "5"}, "--pdf"},
        {{"--pdf", pdf, "--family", "1", "--family", "2"}, "--family"},
        {{"--pdf", ""}, "--pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const HostRun r = run("senha-certa", c.arguments, false);
        // These runs have no display, so an option left unchecked in a run without --pdf would end
        // with "no display" and code 0 instead of 2.
        EXPECT_EQ(r.exitCode, 2) << r.output.toStdString();
        // Only the first line is searched for the option, because a usage text after it could name
        // every option and hide a vague message.
        EXPECT_TRUE(r.output.startsWith("r14-host: ") && r.output.section('\n', 0, 0).contains(c.names))
            << r.output.toStdString();
        // The standard library's conversion functions may put just their own name in the exception
        // text; such a bare word must not reach the user.
        for (const char* bare : {"stoll", "stoi", "stod"}) EXPECT_FALSE(r.output.contains(bare)) << r.output.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Past the file size limit (ulimit -f) the PDF is a failed write, told in Portuguese; nothing is
// left and a truncated file is never reported as written.
TEST_F(HostProgram, APdfPastTheFileSizeLimitIsAFailedWriteNotATruncatedFile) {
    const QString pdf = dir_->path("limited.pdf");
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("R14_ROLE_PASSWORD", "papel-de-teste");
    env.remove("ASAN_OPTIONS");
    env.remove("LD_PRELOAD");
    shell.setProcessEnvironment(env);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // With bash -c, the first argument after the script becomes $0 and the rest become "$@", so
    // paths need no quoting of their own. exec replaces the shell, so the exit status seen below
    // is the host's. In bash the limit counts 1024-byte blocks: 4 means 4096 bytes, less than the
    // report needs.
    shell.start("bash", {"-c", "ulimit -f 4; exec \"$0\" \"$@\"", R14_HOST_PATH, "--settings",
                         settingsFor(dir_->path("plant.db"), "senha-certa"), "--library", R14_LIBRARY_PATH, "--pdf", pdf,
                         "--no-slaughter-filter"});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(shell.readAll());
    // Writing past the limit raises SIGXFSZ, which by default kills the process. A normal exit
    // shows that the host turned it into an ordinary write error.
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(shell.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("o arquivo passaria do tamanho máximo permitido")) << output.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    // The wildcard also finds a partial or temporary file whose name starts with the target's.
    EXPECT_EQ(QDir(dir_->root()).entryList({"limited.pdf*"}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(HostProgram, ThePdfAndTheSpreadsheetMustBeTwoFiles) {
    namespace fs = std::filesystem;
    const QString file = dir_->path("both.pdf");
    // The relative target is resolved from the link's own folder, so it names the same both.pdf.
    // That file does not exist yet, so the host has to recognise the match without a file to
    // compare.
    fs::create_symlink("both.pdf", dir_->path("link-to-both.xlsx").toStdString());
    for (const QString& xlsx : {file, dir_->path("link-to-both.xlsx")}) {
        SCOPED_TRACE(xlsx.toStdString());
        const HostRun r = run("senha-certa", {"--pdf", file, "--xlsx", xlsx, "--no-slaughter-filter"}, false);
        EXPECT_EQ(r.exitCode, 2) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains("--pdf and --xlsx name the same file")) << r.output.toStdString();
        // The clash is refused before anything is written, which also leaves the link dangling for
        // the second round.
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(HostProgram, APdfTargetThatIsNotARegularFileIsLeftAsItIs) {
    namespace fs = std::filesystem;
    const std::string folder = dir_->path("targets").toStdString();
    fs::create_directory(folder);
    // Each maker creates its target at the given path and returns false when the system does not
    // let it; the folder is passed for makers that need a second entry beside it.
    struct Case {
        const char* name;
        bool (*make)(const std::string& path, const std::string& folder);
    };
    const Case cases[]{
        {"fifo", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"folder", [](const std::string& p, const std::string&) { return fs::create_directory(p); }},
        // A character device like /dev/full; only root may make one.
        {"device", [](const std::string& p, const std::string&) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; }},
        {"link-to-fifo",
         [](const std::string& p, const std::string& f) {
             // The link is made first and dangles until the fifo it names is created in the same
             // folder.
             fs::create_symlink("fifo-behind-a-link", p);
             return ::mkfifo((f + "/fifo-behind-a-link").c_str(), 0600) == 0;
         }},
        {"looping-link",
         [](const std::string& p, const std::string& f) {
             // The two links point at each other, so following them never arrives at a file.
             fs::create_symlink("looping-link-2", p);
             fs::create_symlink("looping-link", f + "/looping-link-2");
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        if (!c.make(path, folder)) {
            // Only the device may be skipped, as it needs root; a failure to make any other target
            // fails the test.
            EXPECT_STREQ(c.name, "device") << "could not make the target";
            continue;
        }
        // symlink_status looks at the entry itself and does not follow it. A link replaced by a
        // regular file would therefore show up, and the looping link can be examined without an
        // error.
        const fs::file_type before = fs::symlink_status(path).type();
        const HostRun r = run("senha-certa", {"--pdf", QString::fromStdString(path), "--no-slaughter-filter"}, false);
        // Code 1 is a failed write, as with the file size limit, and not the 2 of a wrong command
        // line: the path is valid as an option but cannot be replaced.
        EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains("não foi substituído")) << r.output.toStdString();
        EXPECT_EQ(fs::symlink_status(path).type(), before);
    }

    // A link to a regular file, or to none yet, is followed: the link stays, its target gets the report.
    const std::string earlier = folder + "/earlier.pdf";
    // The temporary QFile closes at the end of the statement and leaves an empty earlier.pdf, so
    // the %PDF check below proves that new content arrived.
    QFile(QString::fromStdString(earlier)).open(QIODevice::WriteOnly);
    fs::create_symlink("earlier.pdf", folder + "/to-earlier.pdf");
    fs::create_symlink("new.pdf", folder + "/to-new.pdf");
    for (const char* link : {"to-earlier.pdf", "to-new.pdf"}) {
        SCOPED_TRACE(link);
        const std::string path = folder + "/" + link;
        const HostRun r = run("senha-certa", {"--pdf", QString::fromStdString(path), "--no-slaughter-filter"}, false);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        // Renaming a finished file onto the link's own path would replace the link; the report has
        // to go to the path behind it.
        EXPECT_TRUE(fs::is_symlink(path));
        QFile target(QString::fromStdString(path));
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_TRUE(target.read(5).startsWith("%PDF"));
    }
}

TEST_F(HostProgram, WithoutTheRolePasswordItSaysWhereTheModuleReadsIt) {
    // The module's settings file is looked for beside the library: a folder without one.
    const QString library = dir_->path("no-settings/libr14.so");
    const HostRun r = start({"--settings", settingsFor(dir_->path("plant.db"), "senha-certa"), "--library", library, "--pdf",
                             dir_->path("no-role.pdf")},
                            false, false);
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("A senha do papel TORVA_USER não foi informada")) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(dir_->path("no-settings/r14.settings"))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("R14_ROLE_PASSWORD")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("zero-length")) << r.output.toStdString();
}

// The demo plant's slaughter days end on the day it is made: the report window's default slaughter
// date (today) finds them once its loading filter (the server's time to itself) is off, as the PDF
// run leaves it by default.
TEST_F(HostProgram, APlantWhoseDaysEndTodayPrintsTheWindowsDefaultDay) {
    r14::plantdb::GeneratorOptions options;
    options.seed = 14;
    options.headsPerDay = 6;
    options.days = 2;
    // Computed at run time, because the report's default slaughter date is the current day and a
    // fixed date would match on one day only.
    options.lastDay = QDate::currentDate().toString(Qt::ISODate).toStdString();
    options.userName = "R14TESTE";
    options.userPassword = "senha-certa";
    options.rolePassword = "papel-de-teste";
    const QString plant = dir_->path("today.db");
    r14::plantdb::generatePlant(plant.toStdString(), options);
    // This rewrites the shared settings file to point at today.db; run() writes it anew for the
    // usual plant, so other tests are not affected.
    const QStringList plantArguments{"--settings", settingsFor(plant, "senha-certa"), "--library", R14_LIBRARY_PATH};

    const QString pdf = dir_->path("today.pdf");
    // Neither date option is given, so the run uses its defaults: slaughter today and no loading
    // filter.
    HostRun r = start(plantArguments + QStringList{"--pdf", pdf}, false);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.output.toStdString();
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    // With the window's loading period too, nothing: today's pieces ship on a later day.
    const QString now = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm:ss");
    r = start(plantArguments + QStringList{"--pdf", dir_->path("today-loading.pdf"), "--loading", now}, false);
    EXPECT_EQ(r.exitCode, 3) << r.output.toStdString();
}

// r14-sql, the support console, on the same plant.
namespace {
// The console takes its user and passwords from the environment, not from a settings file. Its two
// channels are read apart and joined with standard output first, so rows come before any error
// text in the result.
HostRun runConsole(const QString& plant, const QStringList& arguments) {
    QProcess console;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R14_USER", "R14TESTE");
    env.insert("R14_PASSWORD", "senha-certa");
    env.insert("R14_ROLE_PASSWORD", "papel-de-teste");
    env.remove("ASAN_OPTIONS");
    console.setProcessEnvironment(env);
    console.start(R14_SQL_PATH, QStringList{"--db", plant} + arguments);
    if (!console.waitForFinished(60000)) console.kill();
    return {console.exitCode(), QString::fromUtf8(console.readAllStandardOutput()) + QString::fromUtf8(console.readAllStandardError())};
}
}  // namespace

TEST_F(HostProgram, TheConsolePrintsRowsAsTabSeparatedTextWithAHeader) {
    const HostRun r = runConsole(dir_->path("plant.db"),
                                 {"select codigo_familia, descricao, referencia_rastreabilidade ref from torva_pcp.familia "
                                  "where codigo_familia = :c",
                                  "c=999999"});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // No family has the code 999999, and the header is still printed. Names come out in capitals,
    // and the alias ref takes the place of the column's name.
    EXPECT_EQ(r.output, "CODIGO_FAMILIA\tDESCRICAO\tREF\n");

    const HostRun nulls = runConsole(dir_->path("plant.db"), {"select 1 um, '' vazio, null nada from dual"});
    // An empty string and a null print alike, as nothing between the tabs, in line with Oracle,
    // where '' is null.
    EXPECT_EQ(nulls.output, "UM\tVAZIO\tNADA\n1\t\t\n");
}

TEST_F(HostProgram, TheConsoleRunsTheReportQueryOnThePlant) {
    // Binds are given as name=value, or as name:type=value to fix the type; codigo_sif:text keeps
    // the 0 as text. DATA_ABATE= passes an empty value.
    const HostRun r = runConsole(dir_->path("plant.db"),
                                 {"-f", R14_SOURCE_DIR "/src/reports/quarter_shipment/sql/report.sql", "ID_LINHA_PRODUCAO=1",
                                  "REFERENCIA_RASTREABILIDADE=0", "ID_DESTINO_ABATE=0", "ORDEM=0", "codigo_sif:text=0",
                                  "listarConformePara=1", "SEQUENCIAL_PEDIDO=0", "QUEBRA_PEDIDO=1", "PESO_FINAL_EXPEDICAO=0",
                                  "DATA_ABATE="});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QStringList lines = r.output.split('\n', Qt::SkipEmptyParts);
    // More than one line means the header and at least one row, which the next checks index.
    ASSERT_GT(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("NUMERO_PEDIDO\tSEQUENCIAL_PEDIDO\tNOTA_SAIDA\tGRUPO\t"));
    // split keeps empty parts here, so columns that are null still count towards the 32.
    EXPECT_EQ(lines[1].split('\t').size(), 32);
}

TEST_F(HostProgram, TheConsoleReportsAStatementItCannotRunAndExitsWithAnError) {
    const HostRun r = runConsole(dir_->path("plant.db"), {"select x from t connect by prior x = y"});
    EXPECT_NE(r.exitCode, 0);
    // The message has to name the construct that stopped the statement, so the user can find it.
    EXPECT_TRUE(r.output.contains("CONNECT")) << r.output.toStdString();
}

// On a plain SQLite file the console translates as the module's connections do: by the declared
// column types and the binds' types.
TEST_F(HostProgram, TheConsoleOnAPlainFileComparesBindsAndColumnsAsOracleDoes) {
    const QString file = dir_->path("plain.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    // SQLite keeps the declared type names as written, and those are what the console goes by. The
    // rows hold the awkward values: a leading zero, blanks around a digit, a text that is no
    // number, and one code stored as text in one row and as a number in another.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE T (ID INTEGER, TXT VARCHAR2(10), NUM NUMBER(5));"
                           "INSERT INTO T VALUES (1, '05', 5), (2, ' 7 ', 7), (3, 'abc', NULL);"
                           "CREATE TABLE S (ID INTEGER, CODE_TXT VARCHAR2(40), CODE_NUM NUMBER(5));"
                           "INSERT INTO S VALUES (1, '2543', NULL), (2, NULL, 2543), (3, '02543', NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // A SIF of 0 compares the column with itself and so selects every row that has a code.
    // Otherwise nvl's first argument makes the comparison textual: 2543 as text finds rows 1 and
    // 2, 02543 only row 3, and " 2543" with its blank none.
    const QString sif = "select id from s where nvl(code_txt, code_num) = decode(:sif, 0, nvl(code_txt, code_num), :sif) order by id";
    const struct {
        QString statement;
        QString bind;
        int exitCode;
        QString output;
    } cases[] = {
        {"select id from t where id < 3 and txt = :v order by id", "v:int=7", 0, "ID\n2\n"},
        {"select id from t where num = :v order by id", "v:text= 5", 0, "ID\n1\n"},
        {"select id from t where txt = :v order by id", "v:int=7", 1, "r14-sql: ORA-01722: invalid number\n"},
        {"select id from t where num = :v", "v:text=x", 1, "r14-sql: ORA-01722: invalid number\n"},
        {sif, "sif:text=2543", 0, "ID\n1\n2\n"},
        {sif, "sif:text=02543", 0, "ID\n3\n"},
        {sif, "sif:text= 2543", 0, "ID\n"},
        {"select case when 1 = 1 then 1 else '' end from dual", "", 1,
         "r14-sql: ORA-00932: inconsistent datatypes: expected NUMBER got CHAR\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.statement + " " + c.bind).toStdString());
        QStringList arguments{"--plain", c.statement};
        // The last case has no bind, and an empty string must not be passed on as if it were one.
        if (!c.bind.isEmpty()) arguments << c.bind;
        const HostRun r = runConsole(file, arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.output);
    }
}
