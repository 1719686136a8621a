// Times the report window's run on a plant database, as a user runs it: from the click to the
// first page on screen (Visualiza), from the click to the finished PDF (the headless run), and the
// run's rows fetched alone, or fetched and written as a spreadsheet,
// filtered by slaughter date: the calendar month of the plant's middle slaughter day, or one day
// of it (the first slaughter day from the 10th on). One scope and one output
// per process, so that the peak memory printed is that run's.
//
//     r14_run_bench PLANT.db PLANT.settings MODULE.settings day|month preview|pdf|fetch|xlsx

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <iostream>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/report/PageModel.h"
#include "platform/report/MemoryTuning.h"
#include "platform/report/ReportModel.h"
#include "platform/report/Viewer.h"
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "ui/framework/NumEdit.h"
#include "ui/framework/U_Preview7.h"

using namespace r14;

namespace {
// The plant's slaughter days, in order.
std::vector<QDate> slaughterDays(db::Connection& connection) {
    db::Query days(connection);
    days.setSql({"select distinct trunc(data_abate) dia from torva_pec.registro_abate order by 1"});
    const db::Dataset& rows = days.open();
    std::vector<QDate> result;
    for (int row = 0; row < rows.rowCount(); ++row) result.push_back(rows.value(row, 0).toDate());
    return result;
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
    r14::report::keepFreedMemoryForReuse();  // as r14-host does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6 || (args[4] != "day" && args[4] != "month") || (args[5] != "preview" && args[5] != "pdf" && args[5] != "fetch" && args[5] != "xlsx")) {
        std::cerr << "usage: r14_run_bench PLANT.db PLANT.settings MODULE.settings day|month preview|pdf|fetch|xlsx\n";
        return 2;
    }
    try {
        auto holder = bench::connectPlant(args[1], args[2], args[3]);
        reports::TF_RMapeamentoExpedicaoQuartosV8 window(holder->DBXConnection, nullptr, nullptr);
        window.FormShow();
        const std::vector<QDate> days = slaughterDays(holder->DBXConnection);
        if (days.empty()) throw std::runtime_error("the plant has no slaughter");
        // The month of the plant's middle slaughter day, and its first slaughter day from the 10th on.
        const QDate middle = days[days.size() / 2];
        QDate first(middle.year(), middle.month(), 1), last = first.addMonths(1).addDays(-1);
        if (args[4] == "day") {
            const auto day = std::find_if(days.begin(), days.end(), [&](const QDate& d) { return d >= first.addDays(9); });
            first = last = day != days.end() ? *day : middle;
        }
        window.cbFiltrarDataCarregamento->setChecked(false);
        window.cbFiltrarDataAbate->setChecked(true);
        window.cxDateEditDataAbate->setDate(first);
        window.cxDateEditDataAbateFinal->setDate(last);
        const QString scope = "slaughter " + first.toString("dd/MM/yyyy") + (first == last ? QString() : " to " + last.toString("dd/MM/yyyy"));

        if (args[5] == "preview") {
            const PreviewTiming timing = timePreview(window);
            std::printf(
                "%s, Visualiza: %d rows; first page on screen %.3f s (cpu %.3f s), all %d pages %.3f s (cpu %.3f s); "
                "peak memory %.1f MB\n",
                qPrintable(scope), window.cds_Relatorio->rowCount(), timing.firstPage, timing.firstPageCpu, timing.pages,
                timing.allPages, timing.allPagesCpu, bench::peakMegabytes());
        } else if (args[5] == "fetch" || args[5] == "xlsx") {
            // The run's own steps without the window: its rows fetched after its checks, and for
            // xlsx written as a spreadsheet.
            QElapsedTimer clock;
            clock.start();
            const double cpuAtStart = bench::cpuSeconds();
            const reports::RunFilters filters = window.currentFilters();
            reports::QuarterShipmentRun& run = window.reportRun();
            run.familyReference(filters.familia);
            if (!run.fetch(filters)) throw std::runtime_error("nothing was fetched");
            if (args[5] == "fetch") {
                std::printf("%s, report query: %d rows fetched in %.3f s (cpu %.3f s); peak memory %.1f MB\n", qPrintable(scope),
                            run.cds_Relatorio->rowCount(), clock.nsecsElapsed() / 1e9, bench::cpuSeconds() - cpuAtStart,
                            bench::peakMegabytes());
                return 0;
            }
            const double fetched = clock.nsecsElapsed() / 1e9, fetchedCpu = bench::cpuSeconds() - cpuAtStart;
            const QString path = QDir::temp().filePath("r14_run_bench.xlsx");
            run.writeSpreadsheet(path);
            const double seconds = clock.nsecsElapsed() / 1e9;
            const double cpu = bench::cpuSeconds() - cpuAtStart;
            std::printf("%s, spreadsheet: %d rows fetched in %.3f s (cpu %.3f s); written (%.1f MB) after %.3f s more (cpu %.3f s); "
                        "all %.3f s; peak memory %.1f MB\n",
                        qPrintable(scope), run.cds_Relatorio->rowCount(), fetched, fetchedCpu, QFileInfo(path).size() / 1048576.0,
                        seconds - fetched, cpu - fetchedCpu, seconds, bench::peakMegabytes());
            QFile::remove(path);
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
