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
#include "platform/report/ReportModel.h"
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
    double firstPageCpu = -1, allPagesCpu = -1;
    int pages = 0;
};

PreviewTiming timePreview(reports::TF_RMapeamentoExpedicaoQuartosV8& window) {
    PreviewTiming timing;
    QElapsedTimer clock;
    double cpuAtStart = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<ui::TCF_Preview7*>(widget);
            if (!preview || !preview->isVisible()) continue;
            if (!preview->executed()) {
                // As a user's click on it would: the preview is the active window.
                QApplication::setActiveWindow(preview);
                preview->NumEdit1->setFocus(Qt::OtherFocusReason);
                continue;
            }
            // The pages are made from the preview's own event loop, after the focus has arrived.
            if (timing.firstPage < 0 || preview->ppViewer1->isGenerating()) continue;
            timing.allPages = clock.nsecsElapsed() / 1e9;
            timing.allPagesCpu = bench::cpuSeconds() - cpuAtStart;
            timing.pages = preview->ppViewer1->document()->pageCount();
            preview->close();
        }
    });
    // The first page is finished, and shown, when its page footer has printed.
    report::Band& footer = window.ppRelatorio->pageFooter();
    footer.setBeforePrint([&, previous = footer.beforePrint()](report::PrintContext& context) {
        if (timing.firstPage < 0 && context.page == 1) {
            timing.firstPage = clock.nsecsElapsed() / 1e9;
            timing.firstPageCpu = bench::cpuSeconds() - cpuAtStart;
        }
        if (previous) previous(context);
    });
    watcher.start(1);
    clock.start();
    cpuAtStart = bench::cpuSeconds();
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
            std::printf(
                "%s, Visualiza: %d rows; first page on screen %.3f s (cpu %.3f s), all %d pages %.3f s (cpu %.3f s); "
                "peak memory %.1f MB\n",
                qPrintable(scope), window.cds_Relatorio->rowCount(), timing.firstPage, timing.firstPageCpu, timing.pages,
                timing.allPages, timing.allPagesCpu, bench::peakMegabytes());
        } else {
            QElapsedTimer clock;
            clock.start();
            const double cpuAtStart = bench::cpuSeconds();
            const QString path = QDir::temp().filePath("r14_run_bench.pdf");
            if (!window.SalvarPdf(path)) throw std::runtime_error("nothing was written");
            const double seconds = clock.nsecsElapsed() / 1e9;
            const double cpu = bench::cpuSeconds() - cpuAtStart;
            std::printf("%s, PDF: %d rows; finished PDF (%.1f MB) %.3f s (cpu %.3f s); peak memory %.1f MB\n", qPrintable(scope),
                        window.cds_Relatorio->rowCount(), QFileInfo(path).size() / 1048576.0, seconds, cpu, bench::peakMegabytes());
            QFile::remove(path);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "r14_run_bench: " << e.what() << "\n";
        return 1;
    }
}
