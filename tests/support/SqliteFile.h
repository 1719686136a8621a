#pragma once
// Writes a small plain SQLite file for a test from a script of statements.

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace r14::test {

inline void writeSqliteFile(const std::string& path, const std::string& script) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + path);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
}

}  // namespace r14::test
