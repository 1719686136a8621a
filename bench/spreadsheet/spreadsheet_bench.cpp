// Times writing the report's pieces as a spreadsheet ("Peças" sheet, every column shown) on a
// plant database: the rows of one slaughter month (the calendar month of the plant's middle
// slaughter day) and of the whole plant, fetched first and not timed. Prints rows, seconds, the
// file's size and the process's peak memory.
//
//     spreadsheet_bench PLANT.db PLANT.settings [MODULE.settings]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>

#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "reports/quarter_shipment/ReportQuery.h"
#include "reports/quarter_shipment/Statements.h"
#include "reports/quarter_shipment/spreadsheet/ShipmentSpreadsheet.h"

using namespace r14;

namespace {

// The sheet's content is built before the clock starts, so the time covers only the call that
// writes the file. Processor time is taken beside elapsed time because waiting, for the disk for
// example, shows only in the latter.
void timeWriting(const char* scope, const db::Dataset& pieces, const QString& path) {
    spreadsheet::SpreadsheetContent content;
    content.sheets.push_back(reports::piecesSheet(pieces, reports::ColumnSwitches{}, true));
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = bench::cpuSeconds();
    spreadsheet::writeSpreadsheet(content, path);
    const double seconds = clock.nsecsElapsed() / 1e9, cpu = bench::cpuSeconds() - cpuAtStart;
    std::printf("%s: %d rows written in %.3f s (cpu %.3f s), %.1f MB\n", scope, pieces.rowCount(), seconds, cpu,
                QFileInfo(path).size() / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::cerr << "usage: spreadsheet_bench PLANT.db PLANT.settings [MODULE.settings]\n";
        return 2;
    }
    try {
        // value(3) gives an empty string when the optional argument is left out, where args[3]
        // would be out of range.
        auto holder = bench::connectPlant(args[1], args[2], args.value(3));
        db::Connection& connection = holder->DBXConnection;
        db::Query lines(connection);
        lines.setSql(reports::statementLines("production_lines.sql"));
        reports::ReportFilters filters;
        // Set before month is copied from filters, so both scopes are limited to the first
        // production line the statement returns.
        filters.idLinhaProducao = lines.open().asDouble(0, 0);

        db::Query days(connection);
        days.setSql({"select min(data_abate) primeiro, max(data_abate) ultimo from torva_pec.registro_abate"});
        const db::Dataset& range = days.open();
        const QDate first = range.value(0, 0).toDate(), last = range.value(0, 1).toDate();
        // Halfway by the calendar between the first and the last date. From 1 January to 31 March
        // 2024 is 90 days, so the middle is 15 February and the month runs from 1 to 29 February.
        const QDate middle = first.addDays(first.daysTo(last) / 2);
        const QDate monthStart(middle.year(), middle.month(), 1);

        QTemporaryDir dir;
        reports::ReportFilters month = filters;
        month.abate = reports::DatePeriod{monthStart, monthStart.addMonths(1).addDays(-1)};
        const QString monthScope = QStringLiteral("slaughter month %1").arg(monthStart.toString("MM/yyyy"));
        for (const auto& [scope, scopeFilters] : {std::pair{monthScope, month}, std::pair{QStringLiteral("whole plant"), filters}}) {
            db::Query query(connection);
            query.setSql(reports::statementLines("report.sql"));
            reports::prepareReportQuery(query, scopeFilters);
            query.open();
            // The rows move from the query to this pass's own pointer and are freed when the pass
            // ends, so the month's rows are gone before the whole plant's are fetched.
            const std::unique_ptr<db::Dataset> pieces = query.takeDataset();
            // Both passes write to the same path; the file goes when dir deletes its directory.
            timeWriting(qPrintable(scope), *pieces, dir.filePath("pecas.xlsx"));
        }
        // One peak for the whole process, with the fetching and both scopes included.
        std::printf("peak memory: %.1f MB\n", bench::peakMegabytes());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "spreadsheet_bench: " << e.what() << "\n";
        return 1;
    }
}
