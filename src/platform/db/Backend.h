#pragma once
// What a database backend does for a connection: connect, run a statement that returns rows
// (all of them fetched into a dataset) or one that does not.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/db/ConnectionParams.h"
#include "platform/db/Dataset.h"
#include "platform/db/Param.h"

namespace r14::db {

// A failure the database (or the way to it) reported; the message is the database's own.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection to the server broke (the server stopped, the network went away). The connection
// is closed; the next statement on it connects again.
class ConnectionLost : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The statement was stopped by its progress callback; nothing was fetched.
class FetchCancelled : public DatabaseError {
public:
    FetchCancelled() : DatabaseError("Consulta cancelada pelo usuário") {}
};

// Called now and then while a statement runs and its rows come in, with the rows fetched so far;
// returning false stops the statement (FetchCancelled). A backend that cannot call back never does.
using FetchProgress = std::function<bool(int rowsFetched)>;

class Backend {
public:
    virtual ~Backend() = default;
    virtual void connect(const ConnectionParams& params) = 0;
    virtual void disconnect() = 0;
    virtual bool connected() const = 0;
    // `sql` is the statement as the module writes it (Oracle SQL); a backend translates it if it must.
    virtual std::unique_ptr<Dataset> fetch(const QString& sql, const ParamList& params) = 0;
    virtual void execute(const QString& sql, const ParamList& params) = 0;
    // Progress of the fetches that follow; an empty function: none.
    virtual void setFetchProgress(FetchProgress progress) { (void)progress; }
    // The statements run in this process (an embedded database), not on a server.
    virtual bool runsInProcess() const { return false; }
    // The server went away under a statement (ConnectionLost was thrown): connecting again may help.
    virtual bool connectionLost() const { return false; }
};

std::unique_ptr<Backend> makeBackend(const ConnectionParams& params);

}  // namespace r14::db
