/*
 * Writes log lines through a real TGlobal_Library and reads the files back, then checks how the
 * default company is parsed. The fixture points the log at a temporary folder, so each test starts
 * without log files. File names carry the current date, and the expected names are computed the
 * same way.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "session/U_Global_Library.h"
#include "support/TempDir.h"

using namespace r14::session;

namespace {
QString readLog(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QStringLiteral("<missing>");
}
}  // namespace

class SaveLogTest : public ::testing::Test {
protected:
    // The log root must be set before the first SaveLog. dir_ is declared before holder_, so it is
    // destroyed after it.
    SaveLogTest() : holder_(nullptr, ModuleSettings{}) { holder_.setLogRoot(dir_.root()); }
    QString logFile(const QString& prefix) const {
        return dir_.path(QStringLiteral("LogPDV/") + prefix + QDate::currentDate().toString("yyMMdd") + ".txt");
    }
    r14::test::TempDir dir_;
    TGlobal_Library holder_;
};

TEST_F(SaveLogTest, NamesTheFileByPrefixAndDay) {
    holder_.SaveLog("sem nome", "");
    holder_.SaveLog("com nome", "Exportacao_");
    holder_.SaveLog("colado", "R14");
    EXPECT_TRUE(QFile::exists(logFile("Notificacoes_")));
    EXPECT_TRUE(QFile::exists(logFile("Exportacao_")));
    EXPECT_TRUE(QFile::exists(logFile("R14")));  // no separator between prefix and date
}

TEST_F(SaveLogTest, FramesBlocksWithInicioAndFimAndStampsOtherLines) {
    holder_.SaveLog("INICIO da exportação", "");
    holder_.SaveLog("linha comum", "");
    holder_.SaveLog("FIM da exportação", "");
    // With both words the line counts as an opening one: no stamp, and no empty line after it.
    holder_.SaveLog("INICIO e FIM juntos", "");
    // The match is case-sensitive, so this is an ordinary line.
    holder_.SaveLog("inicio em minúsculas", "");
    const QStringList lines = readLog(logFile("Notificacoes_")).split("\r\n");
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "INICIO da exportação");
    EXPECT_TRUE(lines[1].endsWith(" - linha comum"));
    // The pattern serves only for its length: a stamp of 19 characters before the separator.
    EXPECT_EQ(lines[1].size(), QString("dd/mm/yyyy hh:mm:ss - linha comum").size());
    EXPECT_EQ(lines[2], "FIM da exportação");
    EXPECT_EQ(lines[3], "");  // an empty line closes the block
    EXPECT_EQ(lines[4], "INICIO e FIM juntos");
    EXPECT_TRUE(lines[5].endsWith(" - inicio em minúsculas"));
}

TEST_F(SaveLogTest, AFolderThatCannotBeCreatedIsASilentNoOp) {
    QFile blocker(dir_.path("LogPDV"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    EXPECT_NO_THROW(holder_.SaveLog("perdido", ""));
}

TEST(DefaultCompany, IsZeroWhenMissingEmptyOrNotANumber) {
    r14::db::ConnectionParams params;
    EXPECT_EQ(defaultCompany(params), 0.0);
    const struct {
        const char* text;
        double company;
    } cases[] = {{"abc", 0}, {"", 0}, {"7", 7}, {" 12 ", 12}, {"inf", 0}, {"-inf", 0}, {"nan", 0}, {"NaN", 0}, {"1e999", 0}};
    // Blanks around a number are ignored. Infinities, NaN and the overflowing 1e999 give 0, so the
    // result is finite in each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        params.setExtraParam("DEFAULT COMPANY", c.text);
        EXPECT_EQ(defaultCompany(params), c.company);
    }
}
