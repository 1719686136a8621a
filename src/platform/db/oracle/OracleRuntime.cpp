// Installs the Oracle runtime on a connection: the SQLite user functions the emitted SQL calls and
// the connection settings that give Oracle's behaviour (no double-quoted strings, case-sensitive LIKE).

#include "platform/db/oracle/FunctionCatalog.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/RuntimeFunctions.h"
#include "platform/db/oracle/RuntimeValues.h"
#include "platform/db/oracle/Unicode.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace r14::db::oracle {
namespace {

using runtime::Args;
using runtime::SqlFunction;

void user(sqlite3_context* ctx, int, Args)
{
    runtime::resultText(ctx, *static_cast<const std::string*>(sqlite3_user_data(ctx)));
}

void sysdate(sqlite3_context* ctx, int, Args) { runtime::resultDate(ctx, runtime::sessionNow()); }

// Exceptions never cross into SQLite: they become the statement's error message. The function to
// call travels as the registration's user data.
void guarded(sqlite3_context* ctx, int argc, Args argv)
{
    try {
        reinterpret_cast<SqlFunction*>(sqlite3_user_data(ctx))(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// What the emitter writes for operators, conversions and DECODE's keys: no Oracle function of
// that name exists (the built-ins are registered from their declaration, FunctionCatalog.cpp).
struct Helper {
    const char* name;
    int minArgs;  // -1: any number of arguments
    int maxArgs;
    bool deterministic;
    SqlFunction* function;
};

constexpr Helper kHelpers[] = {
    {"ORA_CONCAT", -1, -1, true, runtime::oraConcat},
    {"ORA_ADD", 2, 2, true, runtime::oraAdd},
    {"ORA_SUB", 2, 2, true, runtime::oraSubtract},
    {"ORA_MUL", 2, 2, true, runtime::oraMultiply},
    {"ORA_DIV", 2, 2, true, runtime::oraDivide},
    {"ORA_KEY", 1, 1, true, runtime::decodeKey},
    {"ORA_KEY_NUM", 1, 1, true, runtime::decodeNumberKey},
    {"ORA_KEY_TEXT", 1, 1, true, runtime::decodeTextKey},
    {"ORA_DECODE_KEY", 2, 2, true, runtime::decodeKeyAs},
    {"ORA_NUM", 1, 1, true, runtime::toNumberResult},
    {"ORA_TEXT", 1, 1, true, runtime::toTextResult},
    {"ORA_DECODE_RESULT", 2, 2, true, runtime::decodeResultAs},
    {"ORA_CHECK_NUMBER", 1, 1, true, runtime::checkNumber},
    {"ORA_SINGLE_ROW", 2, 2, true, runtime::singleRow},
    {"SYSDATE", 0, 0, false, sysdate},
};

void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("installing the Oracle runtime: ") + what + ": " + sqlite3_errmsg(db));
}

void registerFunction(sqlite3* db, const char* name, int args, bool deterministic, SqlFunction* f, void* data = nullptr,
                      void (*destroy)(void*) = nullptr)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    check(db, sqlite3_create_function_v2(db, name, args, flags, data, f, nullptr, nullptr, destroy), name);
}

}  // namespace

void installOracleRuntime(sqlite_api::sqlite3* handle, const std::string& userName)
{
    auto* db = reinterpret_cast<::sqlite3*>(handle);
    // A double-quoted name that matches no column must fail, as in Oracle, not become a string.
    check(db, sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr), "DQS_DML");
    check(db, sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr), "DQS_DDL");
    check(db, sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr), "case_sensitive_like");

    const auto registerEach = [db](const char* name, int minArgs, int maxArgs, bool deterministic, SqlFunction* f) {
        auto* data = reinterpret_cast<void*>(f);
        if (minArgs < 0)
            return registerFunction(db, name, -1, deterministic, guarded, data);
        for (int n = minArgs; n <= maxArgs; ++n)
            registerFunction(db, name, n, deterministic, guarded, data);
    };
    for (const Helper& h : kHelpers)
        registerEach(h.name, h.minArgs, h.maxArgs, h.deterministic, h.function);
    for (const BuiltinFunction& f : builtinFunctions()) {
        if (!f.implementation)
            continue;
        const std::string name(f.sqliteName);
        registerEach(name.c_str(), f.maxArgs < 0 ? -1 : f.minArgs, f.maxArgs, true, f.implementation);
    }
    // Constant for the connection, so deterministic; SQLite owns the copy of the name.
    auto name = std::make_unique<std::string>(toUpperUtf8(userName));
    registerFunction(db, "USER", 0, true, user, name.release(),
                     [](void* p) { delete static_cast<std::string*>(p); });
}

}  // namespace r14::db::oracle
