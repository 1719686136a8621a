// Times the report query on a plant database as the report run issues it: one shipping day
// (loading period of that day) and the whole plant (no date filter), then the legend query.
// Prints rows, seconds and the process's peak memory.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/db/SettingsText.h"
#include "reports/quarter_shipment/ReportQuery.h"
#include "reports/quarter_shipment/Statements.h"
#include "session/U_Global_Library.h"

using namespace r14;

namespace {

// Wall time, and the process's processor time (what the query costs, whatever else the machine runs).
struct Timing {
    int rows;
    double seconds;
    double cpu;
};

// The statement text is loaded from the named file first, then the preparer chosen by `legend`
// applies the filters to that same query, so the flag has to match the file passed.
Timing run(db::Connection& connection, const QString& file, const reports::ReportFilters& filters, bool legend) {
    db::Query query(connection);
    query.setSql(reports::statementLines(file));
    if (legend) reports::prepareLegendQuery(query, filters);
    else reports::prepareReportQuery(query, filters);
    // The clocks start only once the text is loaded and prepared, so neither step counts in the
    // times.
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = bench::cpuSeconds();
    const int rows = query.open().rowCount();
    // Braced values are evaluated left to right, and the query is destroyed only after both clocks
    // are read, so its cleanup is not timed.
    return {rows, clock.nsecsElapsed() / 1e9, bench::cpuSeconds() - cpuAtStart};
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the program's own name, so three entries mean both required paths were
    // given.
    if (args.size() < 3) {
        std::cerr << "usage: report_query_bench PLANT.db PLANT.settings [MODULE.settings]\n";
        return 2;
    }
    try {
        // value(3) gives an empty string when the third path is left out, where args[3] would be
        // out of range.
        auto connected = bench::connectPlant(args[1], args[2], args.value(3));
        session::TGlobal_Library& holder = *connected;

        db::Query lines(holder.DBXConnection);
        lines.setSql(reports::statementLines("production_lines.sql"));
        reports::ReportFilters filters;
        // The first column of the first line returned becomes the line filter for all three timed
        // runs.
        filters.idLinhaProducao = lines.open().asDouble(0, 0);

        db::Query days(holder.DBXConnection);
        days.setSql({"select min(data_movimentacao) primeiro, max(data_movimentacao) ultimo from torva_ven.item_pedido_lote"});
        const db::Dataset& range = days.open();
        const QDateTime first = range.value(0, 0).toDateTime(), last = range.value(0, 1).toDateTime();
        // Whole days, halved with the remainder dropped: 1 to 11 March spans 10 days and gives 6
        // March; 1 to 4 March spans 3 and gives 2 March.
        const QDate middle = first.date().addDays(first.date().daysTo(last.date()) / 2);

        // The period goes on a copy, so `filters` stays without dates for the whole-plant and
        // legend runs.
        reports::ReportFilters oneDay = filters;
        oneDay.carregamento = reports::DateTimePeriod{QDateTime(middle, QTime(0, 0)), QDateTime(middle, QTime(23, 59, 59))};
        const Timing day = run(holder.DBXConnection, "report.sql", oneDay, false);
        std::printf("report query, one shipping day (%s): %d rows in %.3f s (cpu %.3f s)\n",
                    qPrintable(middle.toString("dd/MM/yyyy")), day.rows, day.seconds, day.cpu);
        const Timing all = run(holder.DBXConnection, "report.sql", filters, false);
        std::printf("report query, whole plant (%s to %s): %d rows in %.3f s (cpu %.3f s)\n",
                    qPrintable(first.toString("dd/MM/yyyy")), qPrintable(last.toString("dd/MM/yyyy")), all.rows, all.seconds,
                    all.cpu);
        // The peak never falls during the process, so it is read before the legend query can raise
        // it.
        std::printf("peak memory after fetching the whole plant: %.1f MB\n", bench::peakMegabytes());
        const Timing legend = run(holder.DBXConnection, "legend.sql", filters, true);
        std::printf("legend query, whole plant: %d rows in %.3f s (cpu %.3f s)\n", legend.rows, legend.seconds, legend.cpu);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "report_query_bench: " << e.what() << "\n";
        return 1;
    }
}
