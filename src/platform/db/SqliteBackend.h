#pragma once
// The embedded database: a SQLite file reached through SOCI's sqlite3 backend. Statements are
// Oracle SQL, translated by the dialect adapter, and run on SQLite's own interface so that every
// value keeps its storage class.
//
// The file is read, not mapped. A file that another program truncates, overwrites or replaces
// under the connection ends it (ConnectionLost, with what became of the file; the next statement
// opens the file again); a file locked by a program writing it is waited for a few seconds, then
// the statement fails with a message saying so.

#include <QHash>
#include <memory>

#include "platform/db/Backend.h"

namespace r14::db {

class SqliteBackend final : public Backend {
public:
    SqliteBackend();
    ~SqliteBackend() override;

    void connect(const ConnectionParams& params) override;
    void disconnect() override;
    bool connected() const override;
    std::unique_ptr<Dataset> fetch(const QString& sql, const ParamList& params) override;
    void execute(const QString& sql, const ParamList& params) override;
    void setFetchProgress(FetchProgress progress) override;
    bool connectionLost() const override;
    bool runsInProcess() const override { return true; }

private:
    std::unique_ptr<Dataset> fetchRows(const QString& sql, const ParamList& params);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace r14::db
