#pragma once
// A query fetched on another thread while the caller goes on with other work. The query is the
// fetch's own until its rows are taken or waited for; a statement the caller runs meanwhile on
// the same connection waits for the fetch to end.

#include <atomic>
#include <future>
#include <memory>

#include "platform/db/Dataset.h"

namespace r14::db {

class Query;

class BackgroundFetch {
public:
    BackgroundFetch() = default;
    ~BackgroundFetch() { abandon(); }
    BackgroundFetch(const BackgroundFetch&) = delete;
    BackgroundFetch& operator=(const BackgroundFetch&) = delete;

    // Starts fetching `query`, after abandoning any fetch still under way.
    void start(Query& query);
    bool pending() const { return result_.valid(); }
    // The rows, once fetched: the query is left closed. A failure of the fetch is thrown here.
    std::unique_ptr<Dataset> take();
    // Stops a fetch nobody wants any more (where the database lets a statement be stopped: the
    // embedded one within a millisecond, through ODBC between blocks of rows), waits for it to
    // end and drops its rows or its failure.
    void abandon() noexcept;

private:
    std::future<std::unique_ptr<Dataset>> result_;
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace r14::db
