// Times the report window's run on a plant database, as a user runs it: from the click to the
// first page on screen (Visualiza) and from the click to the finished PDF (the headless run),
// for one shipping day or the whole plant. One scope and one output per process, so that the
// peak memory printed is that run's.
//
//     r14_run_bench PLANT.db PLANT.settings MODULE.settings day|month preview|pdf

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <iostream>

#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/report/PageModel.h"
#include "platform/report/Viewer.h"
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "ui/framework/NumEdit.h"
#include "ui/framework/U_Preview7.h"

using namespace r14;

namespace {
// The middle shipping day of the plant.
QDate middleShippingDay(db::Connection& connection) {
    db::Query days(connection);
    days.setSql({"select min(data_movimentacao) primeiro, max(data_movimentacao) ultimo from torva_ven.item_pedido_lote"});
    const db::Dataset& range = days.open();
    const QDate first = range.value(0, 0).toDate(), last = range.value(0, 1).toDate();
    return first.addDays(first.daysTo(last) / 2);
}

// Clicks Visualiza and waits for the preview: the moment its first page is on screen, and the
// moment every page is made.
struct PreviewTiming {
    double firstPage = -1, allPages = -1;
    int pages = 0;
};

PreviewTiming timePreview(reports::TF_RMapeamentoExpedicaoQuartosV8& window) {
    PreviewTiming timing;
    QElapsedTimer clock;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<ui::TCF_Preview7*>(widget);
            if (!preview || !preview->isVisible()) continue;
            if (!preview->executed()) {
                QObject::connect(preview->ppViewer1, &report::Viewer::statusChanged, preview, [&](const QString& status) {
                    if (timing.firstPage < 0 && status.endsWith(QLatin1String("página 1"))) timing.firstPage = clock.nsecsElapsed() / 1e9;
                });
                preview->NumEdit1->setFocus(Qt::OtherFocusReason);
                continue;
            }
            timing.allPages = clock.nsecsElapsed() / 1e9;
            timing.pages = preview->ppViewer1->document()->pageCount();
            preview->close();
        }
    });
    watcher.start(1);
    clock.start();
    window.B_VisualizaClick(window.B_Visualiza);
    return timing;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6 || (args[4] != "day" && args[4] != "month") || (args[5] != "preview" && args[5] != "pdf")) {
        std::cerr << "usage: r14_run_bench PLANT.db PLANT.settings MODULE.settings day|month preview|pdf\n";
        return 2;
    }
    try {
        auto holder = bench::connectPlant(args[1], args[2], args[3]);
        reports::TF_RMapeamentoExpedicaoQuartosV8 window(holder->DBXConnection, nullptr, nullptr);
        window.FormShow();
        window.cbFiltrarDataAbate->setChecked(false);
        const QDate day = middleShippingDay(holder->DBXConnection);
        window.cbFiltrarDataCarregamento->setChecked(args[4] == "day");
        window.cxDtCarregamentoInicial->setDateTime(day.startOfDay());
        window.cxDtCarregamentoFinal->setDateTime(QDateTime(day, QTime(23, 59, 59)));
        const QString scope = args[4] == "day" ? "one shipping day (" + day.toString("dd/MM/yyyy") + ")" : QString("the whole plant");

        if (args[5] == "preview") {
            const PreviewTiming timing = timePreview(window);
            std::printf("%s, Visualiza: %d rows; first page on screen %.3f s, all %d pages %.3f s; peak memory %.1f MB\n",
                        qPrintable(scope), window.cds_Relatorio->rowCount(), timing.firstPage, timing.pages, timing.allPages,
                        bench::peakMegabytes());
        } else {
            QElapsedTimer clock;
            clock.start();
            const QString path = QDir::temp().filePath("r14_run_bench.pdf");
            if (!window.SalvarPdf(path)) throw std::runtime_error("nothing was written");
            const double seconds = clock.nsecsElapsed() / 1e9;
            std::printf("%s, PDF: %d rows; finished PDF (%.1f MB) %.3f s; peak memory %.1f MB\n", qPrintable(scope),
                        window.cds_Relatorio->rowCount(), QFileInfo(path).size() / 1048576.0, seconds, bench::peakMegabytes());
            QFile::remove(path);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "r14_run_bench: " << e.what() << "\n";
        return 1;
    }
}
