// The embedded plant database as a SQLite loadable extension, for a connection that another
// program opens (the SQLite ODBC driver loads it with "LoadExt=.../libr14plantext.so").
//
// Loading it installs the Oracle built-ins the adapter's SQL calls and R14_LOGON(user, password),
// which checks the user as the embedded connection does and then brings the plant's functions
// and procedures for that user's session. USER answers the logged-on user.
//
// Functions that replace SQLite's own (UPPER, LOWER) and USER can only be defined while no
// statement runs on the connection, so they are defined here at load; the plant's functions are
// new names and are defined by the logon itself.

#include <memory>
#include <string>

#include "plant_db/PlantDatabase.h"
#include "plant_db/SqliteApi.h"
#include "platform/db/oracle/OracleDialect.h"

using namespace sqlite_api;

namespace {

struct Connection {
    std::string userName;  // upper case once logged on
};

std::string argumentText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string();
}

void user(sqlite3_context* context, int, sqlite3_value**) {
    const auto* connection = static_cast<const Connection*>(sqlite3_user_data(context));
    if (connection->userName.empty()) sqlite3_result_null(context);
    else sqlite3_result_text(context, connection->userName.c_str(), -1, SQLITE_TRANSIENT);
}

void logOn(sqlite3_context* context, int, sqlite3_value** arguments) {
    auto* connection = static_cast<Connection*>(sqlite3_user_data(context));
    if (!connection->userName.empty()) {
        sqlite3_result_error(context, "R14_LOGON: esta conexão já está identificada", -1);
        return;
    }
    try {
        const std::string userName = argumentText(arguments[0]);
        r14::plantdb::logOn(sqlite3_context_db_handle(context), userName, argumentText(arguments[1]));
        connection->userName = r14::plantdb::sessionInfo(sqlite3_context_db_handle(context))->userName;
        sqlite3_result_int(context, 1);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

int load(sqlite3* db, char** error) {
    try {
        r14::db::oracle::installOracleRuntime(db, "");
        // As on the embedded connection: a cache of 8 MB for the file's pages, the file read
        // and never mapped (another program truncating a mapped file ends this one with SIGBUS),
        // and a file that a writer holds locked waited for five seconds. That wait replaces the
        // driver's own (its "Timeout", 100 s unless the data source says otherwise).
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
        auto connection = std::make_unique<Connection>();
        int rc = sqlite3_create_function_v2(db, "USER", 0, SQLITE_UTF8, connection.get(), &user, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "R14_LOGON", 2, SQLITE_UTF8, connection.get(), &logOn, nullptr, nullptr,
                                            [](void* p) { delete static_cast<Connection*>(p); });
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        connection.release();  // SQLite owns it now, with R14_LOGON
        return SQLITE_OK;
    } catch (const std::exception& e) {
        if (error) *error = sqlite3_mprintf("r14plantext: %s", e.what());
        return SQLITE_ERROR;
    }
}

}  // namespace

// SQLite derives the entry point from the file name (libr14plantext.so); the generic name serves
// a loader told the entry point explicitly.
extern "C" __attribute__((visibility("default"))) int sqlite3_r14plantext_init(sqlite3* db, char** error, const void*) {
    return load(db, error);
}
extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error, const void*) {
    return load(db, error);
}
