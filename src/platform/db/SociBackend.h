#pragma once
// A plant's Oracle database reached through SOCI's Oracle backend, loaded by name at run time
// (other SOCI backends work the same way; the tests use "sqlite3"). Statements go to the server
// unchanged: they are already Oracle SQL. Rows come in blocks, BLOBs as bytes, with the same
// fetch progress and cancel as every backend.

#include <memory>
#include <string>

#include "platform/db/Backend.h"

namespace r14::db {

class SociBackend final : public Backend {
public:
    explicit SociBackend(std::string backendName);
    ~SociBackend() override;

    void connect(const ConnectionParams& params) override;
    void disconnect() override;
    bool connected() const override;
    std::unique_ptr<Dataset> fetch(const QString& sql, const ParamList& params) override;
    void execute(const QString& sql, const ParamList& params) override;
    void setFetchProgress(FetchProgress progress) override;

    // The SOCI connect string for a backend and the connection settings.
    static std::string connectString(const std::string& backendName, const ConnectionParams& params);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace r14::db
