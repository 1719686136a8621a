// Pictures of both lookup dialogs with sample rows. They are written to the folder named by
// R14_SCREENSHOT_DIR when it is set (the project keeps them in docs/), otherwise to a temporary one.

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include "LookupFixture.h"
#include "ui/lookup/C_PesquisaGlobal7.h"
#include "ui/lookup/C_PesquisaGlobal7Report.h"

using namespace r14::ui::lookup;
using r14::test::lookup::child;

namespace {

// Each picture is taken from a window that is already shown and filled, then written as a PNG into
// one folder. The folder has to exist, since saving an image does not create it.
class Screenshots : public r14::test::lookup::LookupTest {
protected:
    // An unset variable and one set to nothing both read as an empty string, so both fall back to
    // the test's own folder.
    QString folder() const {
        const QString chosen = qEnvironmentVariable("R14_SCREENSHOT_DIR");
        return chosen.isEmpty() ? dir_.root() : chosen;
    }

    void save(QWidget& window, const QString& name) {
        const QImage picture = window.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The grabbed picture is measured in device pixels and the window in logical ones: a 400 x
        // 300 window at ratio 2 gives 800 x 600.
        EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio());
        EXPECT_TRUE(picture.save(folder() + QLatin1Char('/') + name, "PNG"));
    }
};

TEST_F(Screenshots, BothDialogsWithSampleRows) {
    TF_PesquisaGlobal7 single(&connection_);
    single.prepare(QStringLiteral(R"sql(SELECT "Código", "Descrição", PESO AS "Peso (kg)" FROM FAMILIA ORDER BY "Código")sql"), 2, 3,
                   pgWordSearch, QString());
    showActive(single);
    // No Enter follows, so the picture shows the typed text above the unfiltered rows.
    QTest::keyClicks(child<QLineEdit>(single, "Word_Search"), QStringLiteral("o"));
    auto* singleGrid = child<QTableView>(single, "DBGrid1");
    singleGrid->setCurrentIndex(singleGrid->model()->index(2, 1));
    save(single, QStringLiteral("lookup-single.png"));
    // The first window goes away before the second is shown and made active, so that the clicks
    // and keys below reach the second.
    single.hide();

    TF_PesquisaGlobal7Report multiple(&connection_);
    // This dialog's prepare takes no arguments: the statement and the multiple-choice switch are
    // read from parametrosPesquisa, so both must be set before the call.
    multiple.parametrosPesquisa.Sql =
        QStringLiteral(R"sql(SELECT 0 AS SEL, "Código", "Descrição", PESO AS "Peso (kg)", ATIVO FROM FAMILIA ORDER BY "Código")sql");
    multiple.parametrosPesquisa.utilizaMultiplasSelecao = true;
    multiple.prepare();
    showActive(multiple);
    QTest::mouseClick(child<QCheckBox>(multiple, "chkInativos"), Qt::LeftButton);
    auto* grid = child<QTableView>(multiple, "cxGrid1DBTableView1");
    grid->setFocus();
    // The two Space keys fall on the starting row and two rows below it; three more Downs then
    // move the current row away from both.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(grid, key);
    save(multiple, QStringLiteral("lookup-multiple.png"));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
