#pragma once
// The report window on the hand-built plant: shown, active, with the module's two lookup dialogs
// built on the plant's connection, the messages it shows collected, its printouts going to a PDF
// file and its previews closed as soon as they have their pages.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPrinter>
#include <QTimer>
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
#include "platform/report/PageModel.h"
#include "platform/report/Viewer.h"
#include "support/TempDir.h"
#include "ui/framework/U_Preview7.h"

namespace r14::test::window {

using reports::TF_RMapeamentoExpedicaoQuartosV8;
using Message = std::pair<ui::MessageKind, QString>;

// The plant is written once for the whole program.
inline HandBuiltPlant& plant() {
    static HandBuiltPlant* shared = new HandBuiltPlant();
    return *shared;
}

inline db::Connection& plantConnection() { return plant().session().DBXConnection; }

// Imprime prints on a PDF file instead of a printer while it lives.
class PdfPrinter {
public:
    explicit PdfPrinter(QString file) : path(std::move(file)) {
        previous_ = TF_RMapeamentoExpedicaoQuartosV8::setPrinterFactory([this] {
            ++printers;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return printer;
        });
    }
    ~PdfPrinter() { TF_RMapeamentoExpedicaoQuartosV8::setPrinterFactory(std::move(previous_)); }
    const QString path;
    int printers = 0;

private:
    TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory previous_;
};

// Watches for the preview window while it lives: records what it showed and closes it.
class PreviewWatcher {
public:
    PreviewWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<ui::TCF_Preview7*>(widget);
                if (!preview || !preview->isVisible()) continue;
                if (!preview->executed()) {
                    // The pages are made when the page field first gets the focus.
                    QApplication::setActiveWindow(preview);
                    preview->NumEdit1->setFocus(Qt::OtherFocusReason);
                    continue;
                }
                const report::PageDocument* document = preview->ppViewer1->document();
                if (!document || (!closeWhileGenerating && preview->ppViewer1->isGenerating())) continue;
                ++shown;
                pages = document->pageCount();
                for (int page = 0; page < pages; ++page) texts << document->page(page).textsOf(u"ppLbFamilia");
                preview->close();
            }
        });
        timer_.start(20);
    }
    bool closeWhileGenerating = false;  // the user closes the preview before its last page
    int shown = 0;
    int pages = 0;
    QStringList texts;

private:
    QTimer timer_;
};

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
        QApplication::setActiveWindow(field->window());  // a preview may have been the active window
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
    TempDir dir;
    // A run that gets to the output prints on a PDF file; a preview is closed once it has its pages.
    PdfPrinter printer{dir.path("impresso.pdf")};
    PreviewWatcher previews;
    ui::lookup::TF_PesquisaGlobal7 pesquisa;
    ui::lookup::TF_PesquisaGlobal7Report pesquisaReport;
    TF_RMapeamentoExpedicaoQuartosV8 window;
    std::vector<Message> messages;
    QDateTime serverBefore, serverAfter;

private:
    ui::MessageSink previousSink_;
};

}  // namespace r14::test::window
