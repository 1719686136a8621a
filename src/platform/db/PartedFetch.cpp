#include "platform/db/PartedFetch.h"

#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/Parser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace r14::db {

namespace {

// How often the calling thread reports progress while it waits for the other parts.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

struct SharedProgress {
    std::atomic<int> otherRows{0};  // rows the other parts have fetched so far
    std::atomic<bool> stop{false};  // a part failed or the caller refused: every part gives up
};

}  // namespace

QStringList plainOrderColumns(const QString& sql) {
    // Read from the statement's tree: an ORDER BY of an inner query, in a comment or a literal
    // is none of the statement's.
    oracle::ast::Statement statement;
    try {
        statement = oracle::Parser(sql.toStdString()).parseStatement();
    } catch (const oracle::DialectError&) {
        return {};  // the fetch in one piece says what is wrong
    }
    const auto* query = std::get_if<oracle::ast::Query>(&statement);
    if (!query) return {};
    QStringList columns;
    for (const oracle::ast::OrderItem& item : query->orderBy) {
        const auto* column = std::get_if<oracle::ast::ColumnRef>(&item.expr.node);
        // DESC, NULLS FIRST, positions, qualified names and expressions are not merged.
        if (!column || column->qualifier || item.descending || item.nullsFirst.value_or(false)) return {};
        columns << QString::fromStdString(column->column.name);
    }
    return columns;
}

std::unique_ptr<Dataset> fetchInParts(Connection& connection, const QString& sql, const std::vector<ParamList>& parts,
                                      const QStringList& orderFields, const FetchProgress& progress) {
    if (parts.empty()) throw std::logic_error("A statement fetched in no parts");
    const int partCount = static_cast<int>(parts.size());
    SharedProgress shared;
    std::atomic<int> nextPart{0};
    std::vector<std::unique_ptr<Dataset>> rows(parts.size());  // each written by the thread that took its part
    // Fetches on `on` the parts nobody has taken, one after another, until there are none (or
    // every thread is to stop); `partDone` gets the rows of each.
    auto fetchParts = [&](Connection& on, const auto& partDone) {
        for (int part = shared.stop ? partCount : nextPart++; part < partCount; part = shared.stop ? partCount : nextPart++) {
            auto& slot = rows[static_cast<std::size_t>(part)];
            slot = on.fetch(sql, parts[static_cast<std::size_t>(part)]);
            partDone(slot->rowCount());
        }
    };

    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, partCount);
    std::vector<std::future<void>> others;
    for (int t = 1; t < threads; ++t) {
        // Made here: the calling thread holds `connection` for as long as it fetches.
        others.push_back(std::async(std::launch::async, [&, twin = connection.twin()] {
            try {
                twin->open();
                int counted = 0;  // of the part under way, already in otherRows
                const FetchProgressScope watched(*twin, [&](int fetched) {
                    shared.otherRows += fetched - counted;
                    counted = fetched;
                    return !shared.stop.load();
                });
                fetchParts(*twin, [&](int fetched) {
                    shared.otherRows += fetched - counted;
                    counted = 0;
                });
            } catch (...) {
                shared.stop = true;
                throw;
            }
        }));
    }
    auto report = [&](int ownRows) { return !shared.stop && (!progress || progress(ownRows + shared.otherRows)); };

    std::exception_ptr failure;
    try {
        int ownRows = 0;  // of the calling thread's finished parts
        const FetchProgressScope watched(connection, [&](int fetched) {
            if (report(ownRows + fetched)) return true;
            shared.stop = true;
            return false;
        });
        fetchParts(connection, [&](int fetched) { ownRows += fetched; });
        for (auto& other : others) {
            while (other.wait_for(kProgressInterval) != std::future_status::ready) {
                if (!report(ownRows)) shared.stop = true;
            }
        }
        // Refused while no statement ran: parts were left untaken.
        if (shared.stop) throw FetchCancelled();
    } catch (...) {
        shared.stop = true;
        failure = std::current_exception();
    }
    // Every thread ends before this returns: the connections and the statement are the caller's.
    // A part's own failure says more than the cancel it caused in the others.
    auto isCancel = [](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const FetchCancelled&) {
            return true;
        } catch (...) {
            return false;
        }
    };
    for (auto& other : others) {
        try {
            other.get();
        } catch (...) {
            if (!failure || (isCancel(failure) && !isCancel(std::current_exception()))) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);

    std::vector<int> keys;
    for (const QString& name : orderFields) keys.push_back(rows.front()->requireField(name));
    return Dataset::mergeSorted(std::move(rows), keys);
}

}  // namespace r14::db
