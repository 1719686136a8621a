#pragma once
// Small RAII helpers over SQLite's C API: an owned connection, a prepared statement, a script.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plant_db/SqliteApi.h"

namespace r14::plantdb::sql {

using sqlite_api::sqlite3;
using sqlite_api::sqlite3_stmt;

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a script of one or more statements; throws Error with SQLite's message.
void execScript(sqlite3* db, std::string_view script);

// A connection this code opened and closes.
class Connection {
public:
    Connection(const std::string& path, int openFlags);
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&&) = delete;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    void close();  // throws when the connection cannot be closed

private:
    sqlite3* db_ = nullptr;
};

// Written as `null` where a column value is NULL.
struct Null {};
inline constexpr Null null{};

struct BlobRef {
    const void* data;
    std::size_t size;
};

class Statement {
public:
    Statement() = default;
    // persistent: kept for many executions (SQLITE_PREPARE_PERSISTENT).
    Statement(sqlite3* db, std::string_view sqlText, bool persistent = false);
    ~Statement() { finalize(); }
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void finalize();

    void bind(int index, Null);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, std::string_view text);  // copied by SQLite
    void bind(int index, const char* text) { text ? bind(index, std::string_view(text)) : bind(index, null); }
    void bind(int index, const std::string& text) { bind(index, std::string_view(text)); }
    void bind(int index, BlobRef blob);
    template <class T>
    void bind(int index, const std::optional<T>& value) {
        if (value) bind(index, *value);
        else bind(index, null);
    }

    bool step();           // true while a row is available
    void reset();          // ready for another execution; bindings cleared
    void run() { while (step()) {} reset(); }

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    void check(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope ends, so a cached statement never stays in the middle of a run.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& statement_;
};

}  // namespace r14::plantdb::sql
