#pragma once
// A database connection: its parameters, no login prompt, and an after-connect step that runs
// every time the connection is established.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/db/Backend.h"
#include "platform/db/ConnectionParams.h"

namespace r14::db {

// Statements may come from more than one thread (a fetch run in the background while the pages
// are made): the connection runs them one at a time, in the order they ask for it.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }

    // Runs after every successful connect, on this connection. A failure in it closes the
    // connection again and propagates.
    std::function<void(Connection&)> afterConnect;

    void open();
    void close();
    bool connected() const;

    // Whether this connection's statements are worked out by this process (the embedded
    // database), so that statements on twin connections share out this machine's processors.
    bool runsStatementsInProcess() const;
    // Another connection to the same database, with the same parameters and after-connect step,
    // not yet open. What a statement changed later in this one's session is not carried over.
    std::unique_ptr<Connection> twin() const;

    // Used by queries. Throw DatabaseError when the connection is closed or the database refuses.
    // When the server went away under a statement (ConnectionLost), the next statement connects
    // again first (the after-connect step included), so that a run after the server is back works.
    std::unique_ptr<Dataset> fetch(const QString& sql, const ParamList& params);
    // The same, watched by `progress` instead of the connection's own progress (a fetch on
    // another thread that its owner may stop).
    std::unique_ptr<Dataset> fetch(const QString& sql, const ParamList& params, const FetchProgress& progress);
    void execute(const QString& sql, const ParamList& params);

    // Progress of the fetches that follow (a long report can be watched and cancelled); kept
    // across reconnects. An empty function removes it.
    void setFetchProgress(FetchProgress progress);

private:
    Backend& backend();
    template <typename Call>
    auto watchingForLoss(Call&& call) -> decltype(call());

    mutable std::recursive_mutex mutex_;  // the same thread may come back (the after-connect step)
    ConnectionParams params_;
    std::unique_ptr<Backend> backend_;
    FetchProgress fetchProgress_;
    bool reconnect_ = false;
};

// Watches the fetches on `connection` while it lives, and no longer.
class FetchProgressScope {
public:
    FetchProgressScope(Connection& connection, FetchProgress progress) : connection_(connection) {
        connection_.setFetchProgress(std::move(progress));
    }
    ~FetchProgressScope() { connection_.setFetchProgress({}); }
    FetchProgressScope(const FetchProgressScope&) = delete;
    FetchProgressScope& operator=(const FetchProgressScope&) = delete;

private:
    Connection& connection_;
};

}  // namespace r14::db
