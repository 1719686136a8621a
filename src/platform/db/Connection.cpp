/*
 * Runs each statement through one database backend under a recursive lock, and connects again
 * after the server has been lost. fetch() and execute() take the lock, then backend() hands over
 * the live backend, opening it first if `reconnect_` is set. watchingForLoss() surrounds both: on
 * ConnectionLost it closes the connection, sets that flag and throws, so the failed statement is
 * not repeated and the next one reconnects. `fetchProgress_` is kept here, so that open() can give
 * it to each new backend.
 */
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
    const std::lock_guard lock(mutex_);
    if (connected()) return;
    auto backend = params_.backendFactory ? params_.backendFactory(params_) : makeBackend(params_);
    backend->connect(params_);
    backend->setFetchProgress(fetchProgress_);
    // Set before the after-connect step, whose own statements come back through backend() and need
    // an open connection.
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
    const std::lock_guard lock(mutex_);
    // Closing on purpose cancels a pending reconnection: the next statement then fails as not
    // open.
    reconnect_ = false;
    if (backend_) backend_->disconnect();
    backend_.reset();
}

bool Connection::connected() const {
    const std::lock_guard lock(mutex_);
    return backend_ && backend_->connected();
}

bool Connection::runsStatementsInProcess() const {
    const std::lock_guard lock(mutex_);
    return backend_ && backend_->runsInProcess();
}

std::unique_ptr<Connection> Connection::twin() const {
    auto twin = std::make_unique<Connection>();
    {
        const std::lock_guard lock(mutex_);
        // The progress callback is not handed on: the twin starts unwatched.
        twin->params_ = params_;
        twin->afterConnect = afterConnect;
    }
    return twin;
}

Backend& Connection::backend() {
    if (reconnect_) {
        reconnect_ = false;
        try {
            open();
        } catch (const DatabaseError& e) {
            reconnect_ = true;  // the next statement tries again
            // Thrown as a plain DatabaseError, which watchingForLoss() lets through without adding
            // its own message.
            throw DatabaseError(std::string("Não foi possível refazer a conexão com o banco de dados: ") + e.what() +
                                "\nVerifique se o servidor está no ar e tente de novo.");
        }
    }
    if (!connected()) throw DatabaseError("Conexão com o banco de dados não está aberta");
    return *backend_;
}

template <typename Call>
auto Connection::watchingForLoss(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const ConnectionLost& e) {
        close();
        // Must follow close(), which clears the flag.
        reconnect_ = true;
        throw ConnectionLost(std::string("A conexão com o banco de dados foi perdida: ") + e.what() +
                             "\nA próxima consulta refaz a conexão: tente de novo quando o servidor estiver no ar.");
    }
}

std::unique_ptr<Dataset> Connection::fetch(const QString& sql, const ParamList& params) {
    const std::lock_guard lock(mutex_);
    return watchingForLoss([&] { return backend().fetch(sql, params); });
}

std::unique_ptr<Dataset> Connection::fetch(const QString& sql, const ParamList& params, const FetchProgress& progress) {
    const std::lock_guard lock(mutex_);
    return watchingForLoss([&] {
        Backend& on = backend();
        on.setFetchProgress(progress);
        // Puts the connection's own progress back on return and on a throw alike; after a loss
        // this happens before watchingForLoss() drops the backend.
        struct Restore {
            Connection& connection;
            ~Restore() {
                if (connection.backend_) connection.backend_->setFetchProgress(connection.fetchProgress_);
            }
        } restore{*this};
        return on.fetch(sql, params);
    });
}

void Connection::execute(const QString& sql, const ParamList& params) {
    const std::lock_guard lock(mutex_);
    watchingForLoss([&] { backend().execute(sql, params); });
}

void Connection::setFetchProgress(FetchProgress progress) {
    const std::lock_guard lock(mutex_);
    fetchProgress_ = std::move(progress);
    if (backend_) backend_->setFetchProgress(fetchProgress_);
}

}  // namespace r14::db
