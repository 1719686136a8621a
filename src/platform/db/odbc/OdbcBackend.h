#pragma once
// A plant's database reached through unixODBC. The data source says what it is: Oracle gets the
// module's statements unchanged, SQLite (the embedded plant behind the SQLite ODBC driver, with
// the plant's functions loaded as an extension) gets them through the Oracle-dialect adapter, and
// anything else is refused at connect.

#include <memory>

#include "platform/db/Backend.h"

namespace r14::db {

class OdbcBackend final : public Backend {
public:
    OdbcBackend();
    ~OdbcBackend() override;

    void connect(const ConnectionParams& params) override;
    void disconnect() override;
    bool connected() const override;
    std::unique_ptr<Dataset> fetch(const QString& sql, const ParamList& params) override;
    void execute(const QString& sql, const ParamList& params) override;
    void setFetchProgress(FetchProgress progress) override;
    bool connectionLost() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace r14::db
