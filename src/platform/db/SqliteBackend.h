#pragma once
// The embedded database: a SQLite file reached through SOCI's sqlite3 backend. Statements are
// Oracle SQL, translated by the dialect adapter, and run on SQLite's own interface so that every
// value keeps its storage class.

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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace r14::db
