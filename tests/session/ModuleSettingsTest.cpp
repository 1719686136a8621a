// The module's own settings file beside the library.

#include <gtest/gtest.h>

#include <QFile>

#include "session/ModuleSettings.h"
#include "support/TempDir.h"

using namespace r14;

namespace {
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
    qunsetenv("R14_DRIVER");
    qunsetenv("R14_ROLE_PASSWORD");
    const auto settings = loaded("DRIVER=odbc\nROLE PASSWORD=pa;pel\nFETCH ROWS=250\n");
    EXPECT_EQ(settings.driver, "odbc");
    EXPECT_EQ(settings.rolePassword, "pa;pel");
    EXPECT_EQ(settings.fetchRows, 250);
    for (const char* rows : {"", "abc", "0", "-5"}) EXPECT_EQ(loaded(QByteArray("FETCH ROWS=") + rows).fetchRows, 1000) << rows;
    EXPECT_EQ(loaded("").driver, "sqlite");
}
