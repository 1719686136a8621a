// r14-host, the stand-in for the plant's host program, run as a user runs it.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>

#include "plant_db/PlantDatabase.h"
#include "support/TempDir.h"

namespace {

struct HostRun {
    int exitCode;
    QString output;
};

class HostProgram : public ::testing::Test {
protected:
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

    static HostRun run(const QString& password, const QStringList& extraArguments, bool display = true) {
        const QString settings = dir_->path("plant.settings");
        QFile file(settings);
        file.open(QIODevice::WriteOnly);
        file.write(("SERVER NAME=" + dir_->path("plant.db") + "\nUSER NAME=R14TESTE\nPASSWORD=" + password +
                    "\nDEFAULT COMPANY=1\n").toUtf8());
        file.close();
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("R14_ROLE_PASSWORD", "papel-de-teste");
        env.remove("ASAN_OPTIONS");
        env.remove("LD_PRELOAD");
        if (display) env.insert("R14_ALLOW_OFFSCREEN", "1");
        else env.remove("R14_ALLOW_OFFSCREEN");
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(R14_HOST_PATH, QStringList{"--settings", settings, "--library", R14_LIBRARY_PATH} + extraArguments);
        if (!host.waitForFinished(60000)) host.kill();
        return {host.exitCode(), QString::fromLocal8Bit(host.readAll())};
    }

    static r14::test::TempDir* dir_;
};
r14::test::TempDir* HostProgram::dir_ = nullptr;

}  // namespace

TEST_F(HostProgram, OpensTheReportWindowAndClosesCleanly) {
    for (const QStringList& mode : {QStringList{}, QStringList{"--modal"}}) {
        const HostRun r = run("senha-certa", QStringList{"--company", "3", "--close-after", "300"} + mode);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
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
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("no display")) << r.output.toStdString();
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

    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[]{
        {{"--no-slaughter-filter", "--loading", "01/11/2026 00:00,30/11/2026 23:59:59"}, 0, "r14.pdf"},
        {{"--no-slaughter-filter", "--loading", "01/01/2020,02/01/2020 23:59"}, 3, "Não foi encontrado dados para a impressão do relatório!"},
        {{"--slaughter", "01/01/2020", "--no-loading-filter"}, 3, "Não foi encontrado dados para a impressão do relatório!"},
        {{"--slaughter", "02/11/2026,01/11/2026", "--no-loading-filter"}, 3, "Data de Abate Final maior do que a Data Abate Inicial !"},
        {{"--family", "999999", "--no-slaughter-filter"}, 3, "Família de Rendimento não encontrada no Sistema!"},
        {{"--line", "424242"}, 3, "Linha de produção 424242"},
        {{"--order-by", "data"}, 2, "--order-by"},
        {{"--slaughter", "31/02/2026"}, 2, "not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(pdf);
        r = run("senha-certa", QStringList{"--pdf", pdf} + c.arguments, false);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.says))) << r.output.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.exitCode == 0);
    }
}

// r14-sql, the support console, on the same plant.
namespace {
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
    EXPECT_EQ(r.output, "CODIGO_FAMILIA\tDESCRICAO\tREF\n");

    const HostRun nulls = runConsole(dir_->path("plant.db"), {"select 1 um, '' vazio, null nada from dual"});
    EXPECT_EQ(nulls.output, "UM\tVAZIO\tNADA\n1\t\t\n");
}

TEST_F(HostProgram, TheConsoleRunsTheReportQueryOnThePlant) {
    const HostRun r = runConsole(dir_->path("plant.db"),
                                 {"-f", R14_SOURCE_DIR "/src/reports/quarter_shipment/sql/report.sql", "ID_LINHA_PRODUCAO=1",
                                  "REFERENCIA_RASTREABILIDADE=0", "ID_DESTINO_ABATE=0", "ORDEM=0", "codigo_sif:text=0",
                                  "listarConformePara=1", "SEQUENCIAL_PEDIDO=0", "QUEBRA_PEDIDO=1", "PESO_FINAL_EXPEDICAO=0",
                                  "DATA_ABATE="});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QStringList lines = r.output.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("NUMERO_PEDIDO\tSEQUENCIAL_PEDIDO\tNOTA_SAIDA\tGRUPO\t"));
    EXPECT_EQ(lines[1].split('\t').size(), 32);
}

TEST_F(HostProgram, TheConsoleReportsAStatementItCannotRunAndExitsWithAnError) {
    const HostRun r = runConsole(dir_->path("plant.db"), {"select x from t connect by prior x = y"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains("CONNECT")) << r.output.toStdString();
}
