/*
 * Implements the connection and statement wrappers, turning SQLite result codes into Error
 * exceptions. A statement is prepared once, then bound, stepped and reset for each run. Moves
 * leave the source null, so each handle is released once.
 */
#include "plant_db/Sqlite.h"

#include <utility>

namespace r14::plantdb::sql {

using namespace sqlite_api;

void execScript(sqlite3* db, std::string_view script) {
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    const std::string text(script);
    char* message = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's allocation, so it is copied before being freed.
        std::string error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw Error(error);
    }
}

Connection::Connection(const std::string& path, int openFlags) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, openFlags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which must be closed here because the
        // destructor does not run when a constructor throws.
        std::string error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(error + ": " + path);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection::~Connection() {
    // sqlite3_close_v2 tolerates statements that are still open and defers the release until they
    // are finalized.
    if (db_) sqlite3_close_v2(db_);
}

void Connection::close() {
    if (!db_) return;
    // Unlike the destructor's call, this fails while statements are open; the handle is then kept,
    // so close can be tried again.
    if (sqlite3_close(db_) != SQLITE_OK) throw Error(sqlite3_errmsg(db_));
    db_ = nullptr;
}

Statement::Statement(sqlite3* db, std::string_view sqlText, bool persistent) : db_(db) {
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    // Only the first statement in the text is compiled.
    if (sqlite3_prepare_v3(db, sqlText.data(), static_cast<int>(sqlText.size()), flags, &stmt_, nullptr) != SQLITE_OK)
        throw Error(std::string(sqlite3_errmsg(db)) + " in: " + std::string(sqlText.substr(0, 200)));
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        finalize();
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void Statement::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_));
}

void Statement::bind(int index, Null) { check(sqlite3_bind_null(stmt_, index)); }
void Statement::bind(int index, std::int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }
void Statement::bind(int index, double value) { check(sqlite3_bind_double(stmt_, index, value)); }

void Statement::bind(int index, std::string_view text) {
    check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind(int index, BlobRef blob) {
    // SQLite copies the bytes during the call; a null data pointer binds NULL.
    check(sqlite3_bind_blob64(stmt_, index, blob.data, blob.size, SQLITE_TRANSIENT));
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error(sqlite3_errmsg(db_));
}

void Statement::reset() {
    if (!stmt_) return;
    // The return code would only repeat an error that step has already thrown. Bindings survive a
    // reset, hence the separate clear.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
    // Fetching the text first makes the byte count refer to its UTF-8 form. NULL becomes an empty
    // string, so isNull is needed to tell them apart.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

}  // namespace r14::plantdb::sql
