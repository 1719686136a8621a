#include "AdapterCheck.h"

#include "platform/db/oracle/OracleDialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace r14::fuzz {
namespace {

using namespace r14::db::oracle;

[[noreturn]] void fail(const std::string& what) { throw Finding(what); }

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// One in-memory connection with the adapter's runtime, for SQLite to parse what the adapter wrote.
sqlite3* parsingConnection()
{
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        if (sqlite3_open(":memory:", &opened) != SQLITE_OK)
            fail("cannot open an in-memory SQLite database");
        installOracleRuntime(reinterpret_cast<sqlite_api::sqlite3*>(opened), "FUZZ");
        return opened;
    }();
    return db;
}

// Tables, columns and the plant's functions do not exist here; only a text SQLite cannot read
// as SQL is the adapter's fault.
void expectSqliteParses(const std::string& sql)
{
    sqlite3* db = parsingConnection();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc == SQLITE_OK)
        return;
    // SQLite's own words for a text it cannot read, as its messages put them; a quoted name may
    // hold the same words inside another message ("no such column: syntax error").
    const std::string message = sqlite3_errmsg(db);
    const bool unreadable = message == "incomplete input" || message.starts_with("unrecognized token: ")
                            || (message.starts_with("near \"") && message.ends_with("\": syntax error"));
    if (unreadable)
        fail("SQLite cannot read the translation (" + message + "): " + sql);
}

}  // namespace

void checkAdapter(std::string_view text)
{
    bool namesRefused = false;
    std::vector<std::string> names;
    try {
        names = parameterNames(text);
    } catch (const DialectError&) {
        namesRefused = true;
    }
    try {
        positionalBinds(text);
    } catch (const DialectError&) {
    }

    Translation translation;
    try {
        translation = translateToSqlite(text);
    } catch (const DialectError&) {
        return;
    }
    if (namesRefused)
        fail("parameterNames refused a statement that translates");
    if (translation.parameters != names)
        fail("the translation lists other bind variables than parameterNames");

    PositionalStatement positional;
    try {
        positional = positionalBinds(translation.sql);
    } catch (const DialectError& e) {
        fail(std::string("positionalBinds refused the translation: ") + e.what() + ": " + translation.sql);
    }
    if (sorted(positional.binds) != sorted(names))
        fail("the translation binds other variables than the statement names: " + translation.sql);
    if (static_cast<std::size_t>(std::count(positional.sql.begin(), positional.sql.end(), '?')) < positional.binds.size())
        fail("positionalBinds left fewer '?' than binds: " + positional.sql);
    expectSqliteParses(translation.sql);
}

}  // namespace r14::fuzz
