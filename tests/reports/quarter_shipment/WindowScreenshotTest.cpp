// A picture of the report window with a few filters typed. It is written to the folder named by
// R14_SCREENSHOT_DIR when it is set (the project keeps it in docs/), otherwise to a temporary one.

#include <QImage>
#include <QPlainTextEdit>

#include "WindowFixture.h"

namespace r14::test::window {
namespace {

using Screenshot = WindowTest;

TEST_F(Screenshot, TheReportWindowWithFilters) {
    typeAndEnter(window.edtFamilia, "101");
    typeAndEnter(window.edRomaneio, "60");
    window.edtObservacao->setPlainText(QStringLiteral("Carga conferida pela expedição.\nLacres 004512 a 004530."));
    window.EdtSIF->setFocus();
    const QString chosen = qEnvironmentVariable("R14_SCREENSHOT_DIR");
    const QString folder = chosen.isEmpty() ? dir.root() : chosen;
    const QImage picture = window.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/report-window.png"), "PNG"));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace r14::test::window
