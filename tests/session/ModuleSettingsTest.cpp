// The module's own settings file beside the library.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "session/ModuleSettings.h"
#include "support/TempDir.h"

using namespace r14;

namespace {
// Writes the bytes unchanged, line endings included, and closes the file before loading so that
// nothing stays in the write buffer.
session::ModuleSettings loaded(const QByteArray& text) {
    test::TempDir dir;
    QFile file(dir.path("r14.settings"));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    return session::ModuleSettings::load(dir.path("r14.settings"));
}
}  // namespace

TEST(ModuleSettings, ReadsTheDriverTheRolePasswordAndTheRowsPerRoundTrip) {
    // Clears both variables so that the result depends on the file's text alone.
    qunsetenv("R14_DRIVER");
    qunsetenv("R14_ROLE_PASSWORD");
    const auto settings = loaded("DRIVER=odbc\nROLE PASSWORD=pa;pel\nFETCH ROWS=250\n");
    EXPECT_EQ(settings.driver, "odbc");
    EXPECT_EQ(settings.rolePassword, "pa;pel");
    EXPECT_EQ(settings.fetchRows, 250);
    // An empty, unreadable, zero or negative count falls back to 1000 rows.
    for (const char* rows : {"", "abc", "0", "-5"}) EXPECT_EQ(loaded(QByteArray("FETCH ROWS=") + rows).fetchRows, 1000) << rows;
    EXPECT_EQ(loaded("").driver, "sqlite");
    EXPECT_EQ(loaded("DRIVER=\n").driver, "sqlite");
    EXPECT_EQ(loaded("DRIVER=  \n").driver, "sqlite");
}

// The fallback is not silent: the problem quotes the setting as written and names the file. "1e3"
// is refused as well, although it denotes 1000, while an empty value is no problem.
TEST(ModuleSettings, AFetchRowsThatIsNoCountOfRowsIsAProblemToTell) {
    for (const char* rows : {"abc", "0", "-5", "1e3"}) {
        SCOPED_TRACE(rows);
        const auto settings = loaded(QByteArray("FETCH ROWS=") + rows);
        EXPECT_TRUE(settings.problem.contains(QStringLiteral("FETCH ROWS=") + rows)) << settings.problem.toStdString();
        EXPECT_TRUE(settings.problem.contains(settings.file)) << settings.problem.toStdString();
    }
    for (const char* fine : {"FETCH ROWS=", "FETCH ROWS=250", "DRIVER=sqlite"}) EXPECT_EQ(loaded(fine).problem, "") << fine;
}

TEST(ModuleSettings, LinesThatStartWithAHashAreComments) {
    qunsetenv("R14_DRIVER");
    qunsetenv("R14_ROLE_PASSWORD");
    // Covers Windows line endings and a hash after leading blanks. The commented-out values differ
    // from the real ones, so reading them would show.
    const auto settings = loaded("# DRIVER=odbc\r\n  #FETCH ROWS=5\r\nDRIVER=sqlite\r\n#ROLE PASSWORD=comentada\r\n"
                                 "ROLE PASSWORD=com#cerquilha\r\nFETCH ROWS=250\r\n");
    EXPECT_EQ(settings.driver, "sqlite");
    EXPECT_EQ(settings.rolePassword, "com#cerquilha");  // a "#" inside a value is the value's
    EXPECT_EQ(settings.fetchRows, 250);
}

TEST(ModuleSettings, TheReadmeSampleWorksWhenCopied) {
    qunsetenv("R14_DRIVER");
    qunsetenv("R14_ROLE_PASSWORD");
    QFile readme(QStringLiteral(R14_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // The block right after the sentence that introduces r14.settings.
    const QRegularExpression block(QStringLiteral("holds the module's own:\\s*```\\w*\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    // Depends on the README's wording: changing the introducing sentence or the fence makes the
    // match fail.
    const QRegularExpressionMatch match = block.match(text);
    ASSERT_TRUE(match.hasMatch());
    const auto settings = loaded(match.captured(1).toUtf8());
    EXPECT_EQ(settings.driver, "odbc");
    EXPECT_EQ(settings.fetchRows, 1000);
    EXPECT_FALSE(settings.rolePassword.isEmpty());
    // A hash within a value belongs to it, so a remark after the sample's password would become
    // part of the password.
    EXPECT_FALSE(settings.rolePassword.contains(QLatin1Char('#')));
}
