#pragma once
// A plant's own database reached through one of SOCI's backends ("oracle", "odbc"), loaded by
// name at run time. Statements go to the server unchanged: they are already Oracle SQL.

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

    // The SOCI connect string for a backend and the connection settings.
    static std::string connectString(const std::string& backendName, const ConnectionParams& params);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace r14::db
