#pragma once
// The report window on the hand-built plant: shown, active, with the module's two lookup dialogs
// built on the plant's connection and the messages it shows collected.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/Statements.h"
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/U_Rotinas7.h"
#include "support/HandBuiltPlant.h"
#include "support/QtApplication.h"
#include "ui/framework/NumEdit.h"
#include "ui/lookup/C_PesquisaGlobal7.h"
#include "ui/lookup/C_PesquisaGlobal7Report.h"

namespace r14::test::window {

using reports::TF_RMapeamentoExpedicaoQuartosV8;
using Message = std::pair<ui::MessageKind, QString>;

// The plant is written once for the whole program.
inline HandBuiltPlant& plant() {
    static HandBuiltPlant* shared = new HandBuiltPlant();
    return *shared;
}

inline db::Connection& plantConnection() { return plant().session().DBXConnection; }

struct ApplicationFirst {
    ApplicationFirst() { application(); }
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
        : pesquisa(&plantConnection()),
          pesquisaReport(&plantConnection()),
          window(plantConnection(), &pesquisa, &pesquisaReport) {
        previousSink_ = ui::setMessageSink([this](ui::MessageKind kind, const QString& text) { messages.push_back({kind, text}); });
        serverBefore = session::DataHoraServidor(plantConnection());
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        serverAfter = session::DataHoraServidor(plantConnection());
    }
    ~WindowTest() override { ui::setMessageSink(std::move(previousSink_)); }

    // Puts the focus in `field`, types `text` into it and presses Enter.
    void typeAndEnter(QWidget* field, const QString& text) {
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
        QCoreApplication::processEvents();  // the field's own work on entry
        if (auto* line = qobject_cast<QLineEdit*>(field); line && !line->text().isEmpty()) {
            line->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Runs `steps` on `dialog` once a modal call has shown it; `shown` tells whether it ever was.
    // A dialog left open by the steps is closed and the test fails.
    static void whenShown(QDialog& dialog, std::function<void(QDialog&)> steps, std::shared_ptr<bool> shown) {
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, steps = std::move(steps), shown] {
                if (!dialog.isVisible()) return;
                *shown = true;
                QApplication::setActiveWindow(&dialog);
                steps(dialog);
                if (dialog.isVisible()) {
                    ADD_FAILURE() << "the lookup is still open";
                    dialog.reject();
                }
            },
            Qt::QueuedConnection);
    }

    // Makes current the row of `grid` that shows `text` in some column, then presses OK.
    static void chooseRow(QDialog& dialog, const char* gridName, const QString& text) {
        auto* grid = dialog.findChild<QTableView*>(QString::fromLatin1(gridName));
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel* model = grid->model();
        QModelIndex found;
        for (int row = 0; row < model->rowCount() && !found.isValid(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                if (model->index(row, column).data().toString().trimmed() == text) {
                    found = model->index(row, column);
                    break;
                }
        ASSERT_TRUE(found.isValid()) << "no row shows " << text.toStdString();
        grid->setCurrentIndex(found);
        auto* ok = dialog.findChild<QToolButton*>(QStringLiteral("B_OK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    static void cancel(QDialog& dialog) {
        auto* button = dialog.findChild<QToolButton*>(QStringLiteral("B_Cancela"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ApplicationFirst application_;
    ui::lookup::TF_PesquisaGlobal7 pesquisa;
    ui::lookup::TF_PesquisaGlobal7Report pesquisaReport;
    TF_RMapeamentoExpedicaoQuartosV8 window;
    std::vector<Message> messages;
    QDateTime serverBefore, serverAfter;

private:
    ui::MessageSink previousSink_;
};

}  // namespace r14::test::window
