#include "platform/db/PartedFetch.h"

#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <future>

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
    static const QRegularExpression orderBy(QStringLiteral(R"(\bORDER\s+BY\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plainName(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$#]*$)"));
    QRegularExpressionMatch last;
    for (auto found = orderBy.globalMatch(sql); found.hasNext();) last = found.next();
    if (!last.hasMatch()) return {};
    QString tail = sql.mid(last.capturedEnd()).trimmed();
    if (tail.endsWith(QLatin1Char(';'))) tail.chop(1);
    QStringList columns;
    for (const QString& item : tail.split(QLatin1Char(','))) {
        const QString column = item.trimmed();
        // A parenthesis closes an inner query's ORDER BY; DESC, NULLS, positions and expressions
        // are not merged.
        if (!plainName.match(column).hasMatch()) return {};
        columns << column;
    }
    return columns;
}

std::unique_ptr<Dataset> fetchInParts(Connection& connection, const QString& sql, const std::vector<ParamList>& parts,
                                      const QStringList& orderFields, const FetchProgress& progress) {
    if (parts.empty()) throw std::logic_error("A statement fetched in no parts");
    SharedProgress shared;

    std::vector<std::future<std::unique_ptr<Dataset>>> others;
    for (std::size_t p = 1; p < parts.size(); ++p) {
        // Made here: the first part holds `connection` for as long as it fetches.
        others.push_back(std::async(std::launch::async, [twin = connection.twin(), &sql, &shared, &params = parts[p]] {
            try {
                twin->open();
                int counted = 0;
                const FetchProgressScope watched(*twin, [&](int rows) {
                    shared.otherRows += rows - counted;
                    counted = rows;
                    return !shared.stop.load();
                });
                return twin->fetch(sql, params);
            } catch (...) {
                shared.stop = true;
                throw;
            }
        }));
    }
    auto report = [&](int ownRows) { return !shared.stop && (!progress || progress(ownRows + shared.otherRows)); };

    std::vector<std::unique_ptr<Dataset>> rows(parts.size());
    std::exception_ptr failure;
    try {
        const FetchProgressScope watched(connection, [&](int ownRows) {
            if (report(ownRows)) return true;
            shared.stop = true;
            return false;
        });
        rows.front() = connection.fetch(sql, parts.front());
        const int ownRows = rows.front()->rowCount();
        for (auto& other : others) {
            while (other.wait_for(kProgressInterval) != std::future_status::ready) {
                if (!report(ownRows)) shared.stop = true;
            }
        }
    } catch (...) {
        shared.stop = true;
        failure = std::current_exception();
    }
    // Every part ends before this returns: the connections and the statement are the caller's.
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
    for (std::size_t p = 0; p < others.size(); ++p) {
        try {
            rows[p + 1] = others[p].get();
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
