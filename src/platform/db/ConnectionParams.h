#pragma once
// Connection settings: driver, database, user name, password and extra named parameters.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sqlite_api { struct sqlite3; }

namespace r14::db {

class Backend;

struct CaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

struct ConnectionParams {
    // "sqlite" (embedded plant database, the default), "oracle" or "odbc".
    QString driverId = QStringLiteral("sqlite");
    // sqlite: path of the database file; oracle: connect identifier; odbc: data source name or
    // a full ODBC connection string.
    QString database;
    QString userName;
    QString password;
    std::map<QString, QString, CaseInsensitiveLess> extra;
    // Client–server backends: rows asked of the server per round trip.
    int fetchBlockRows = 1000;
    // Tests of the database layer only: send statements as written to whatever database the
    // data source is, instead of refusing one that is neither Oracle nor SQLite.
    bool statementsAsWritten = false;
    // Tests only: makes the backend instead of the driver's own (to put a server's faults in between).
    std::function<std::unique_ptr<Backend>(const ConnectionParams&)> backendFactory;
    // Embedded databases only: how the file accepts the logon (none for a plain SQLite file).
    std::function<void(sqlite_api::sqlite3*, const std::string&, const std::string&)> sqliteLogOn;

    std::optional<QString> extraParam(const QString& name) const;
    void setExtraParam(const QString& name, const QString& value);  // an empty value removes it
};

}  // namespace r14::db
