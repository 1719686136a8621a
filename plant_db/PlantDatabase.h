#pragma once
// The embedded plant database: the schemas and tables the module reads, the plant's database
// functions and procedures as SQLite user functions, and a generator of realistic plant data.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sqlite_api { struct sqlite3; }

namespace r14::plantdb {

// Logs on to the embedded plant database on an open connection: checks the user name and password
// against the database's own users (fails like Oracle's ORA-01017 otherwise), then registers the
// plant's functions and procedures for this connection (session state such as the working company
// is kept per connection). Throws std::runtime_error with an Oracle-like message on failure.
// The Oracle runtime of the dialect adapter must already be installed on `db`.
//
// Functions registered (Oracle name -> SQLite name):
//   SET ROLE r IDENTIFIED BY p              ORA_SET_ROLE(r, p)            ORA-01979 when wrong
//   TORVA.SET_NLS_PARAMETERS                TORVA__SET_NLS_PARAMETERS()
//   TORVA.PKG_TORVA.SET_EMPRESA(n)          TORVA__PKG_TORVA__SET_EMPRESA(n)
//   TORVA.PKG_TORVA.GET_EMPRESA             TORVA__PKG_TORVA__GET_EMPRESA()   NULL until set
//   TORVA.PERMISSAO_EMPRESA(c)              TORVA__PERMISSAO_EMPRESA(c)       1 or 0
//   TORVA_VEN.NOTAS_PEDIDO(p)               TORVA_VEN__NOTAS_PEDIDO(p)        invoice number or NULL
//   TORVA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(r, side, e)
//                                           TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(r, side, e)
// logOn also turns SQLite's automatic indexes off for the connection (the schema has the indexes the
// module's joins need; automatic ones mislead the planner on the report query).
// The functions keep their prepared statements for the life of the connection and release them
// through the connection's SQLITE_TRACE_CLOSE callback, which logOn installs: nothing else may
// replace the connection's trace callback afterwards, or closing the connection reports it busy.
void logOn(sqlite_api::sqlite3* db, const std::string& userName, const std::string& password);

// What the session of a logged-on connection holds, for diagnostics and tests (call it on the
// thread that uses the connection). Empty when logOn has not run on `db`.
struct SessionInfo {
    std::string userName;                          // upper case
    std::optional<std::int64_t> workingCompany;    // TORVA.PKG_TORVA.GET_EMPRESA
    std::vector<std::string> enabledRoles;         // sorted
    std::map<std::string, std::string> nlsParameters;
};
std::optional<SessionInfo> sessionInfo(sqlite_api::sqlite3* db);

struct GeneratorOptions {
    static constexpr int kMaxHeadsPerDay = 20000;
    static constexpr int kMaxDays = 3660;

    std::uint64_t seed = 1;
    int headsPerDay = 40;  // 1 to kMaxHeadsPerDay
    int days = 3;          // 1 to kMaxDays
    std::string firstDay = "2026-11-02";  // first slaughter day, YYYY-MM-DD
    // When given (YYYY-MM-DD), the last slaughter day instead, a slaughter day even on a Sunday:
    // the days run back from it and `firstDay` is not read.
    std::string lastDay;
    // Accounts the generated database accepts. Only hashes are stored in the database.
    std::string userName = "R14DEMO";
    std::string userPassword;
    std::string rolePassword;  // password of the role TORVA_USER
    // A second account, with rights on the first company only; an empty password means the
    // password of `userName`.
    std::string secondUserName = "EXPEDICAO";
    std::string secondUserPassword;
};

// Writes a new plant database file (replacing `path` if it exists). Same options, same database.
// Slaughter runs on `days` working days (Sundays are skipped) from `firstDay`, or up to `lastDay`;
// pieces ship one or two working days later, and no date of the plant goes past 9999-12-31.
// A symbolic link `path` is followed: its last target is written. The file is written as
// "<target>.partial" (a stale one from an interrupted run is removed first) and renamed over the
// target when complete; a target that exists and is not a regular file (a device, a FIFO, a
// folder) is refused, before writing and again before the rename.
// Throws std::invalid_argument for bad options, std::runtime_error when the file cannot be written.
void generatePlant(const std::string& path, const GeneratorOptions& options);

}  // namespace r14::plantdb
