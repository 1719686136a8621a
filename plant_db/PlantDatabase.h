#pragma once
// The embedded plant database: the schemas and tables the module reads, the plant's database
// functions and procedures as SQLite user functions, and a generator of realistic plant data.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace sqlite_api { struct sqlite3; }

namespace r14::plantdb {

// Logs on to the embedded plant database on an open connection: checks the user name and password
// against the database's own users (fails like Oracle's ORA-01017 otherwise), then registers the
// plant's functions and procedures for this connection (session state such as the working company
// is kept per connection). Throws std::runtime_error with an Oracle-like message on failure.
// The Oracle runtime of the dialect adapter must already be installed on `db`.
void logOn(sqlite_api::sqlite3* db, const std::string& userName, const std::string& password);

struct GeneratorOptions {
    std::uint64_t seed = 1;
    int headsPerDay = 40;
    int days = 3;
    std::string firstDay = "2026-11-02";  // first slaughter day, YYYY-MM-DD
    // Accounts the generated database accepts. Only hashes are stored in the database.
    std::string userName = "R14DEMO";
    std::string userPassword;
    std::string rolePassword;  // password of the role TORVA_USER
};

// Writes a new plant database file (replacing `path` if it exists). Same options, same database.
void generatePlant(const std::string& path, const GeneratorOptions& options);


}  // namespace r14::plantdb
