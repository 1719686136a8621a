#include "platform/db/Connection.h"

namespace r14::db {

std::optional<QString> ConnectionParams::extraParam(const QString& name) const {
    const auto found = extra.find(name);
    if (found == extra.end()) return std::nullopt;
    return found->second;
}

void ConnectionParams::setExtraParam(const QString& name, const QString& value) {
    if (value.isEmpty()) extra.erase(name);
    else extra[name] = value;
}

Connection::~Connection() = default;

void Connection::open() {
    if (connected()) return;
    auto backend = makeBackend(params_);
    backend->connect(params_);
    backend->setFetchProgress(fetchProgress_);
    backend_ = std::move(backend);
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close() {
    if (backend_) backend_->disconnect();
    backend_.reset();
}

Backend& Connection::backend() {
    if (!connected()) throw DatabaseError("Conexão com o banco de dados não está aberta");
    return *backend_;
}

std::unique_ptr<Dataset> Connection::fetch(const QString& sql, const ParamList& params) {
    return backend().fetch(sql, params);
}

void Connection::execute(const QString& sql, const ParamList& params) { backend().execute(sql, params); }

void Connection::setFetchProgress(FetchProgress progress) {
    fetchProgress_ = std::move(progress);
    if (backend_) backend_->setFetchProgress(fetchProgress_);
}

}  // namespace r14::db
