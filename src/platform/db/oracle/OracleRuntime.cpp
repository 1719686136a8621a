// Installs the Oracle runtime on a connection: the SQLite user functions the emitted SQL calls and
// the connection settings that give Oracle's behaviour (no double-quoted strings, case-sensitive LIKE).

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

// Exceptions never cross into SQLite: they become the statement's error message.
template <SqlFunction* F>
void guarded(sqlite3_context* ctx, int argc, Args argv)
{
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

struct Definition {
    const char* name;
    int minArgs;  // -1: any number of arguments
    int maxArgs;
    bool deterministic;
    SqlFunction* function;
};

constexpr Definition kFunctions[] = {
    {"ORA_CONCAT", -1, -1, true, guarded<runtime::oraConcat>},
    {"ORA_ADD", 2, 2, true, guarded<runtime::oraAdd>},
    {"ORA_SUB", 2, 2, true, guarded<runtime::oraSubtract>},
    {"ORA_MUL", 2, 2, true, guarded<runtime::oraMultiply>},
    {"ORA_DIV", 2, 2, true, guarded<runtime::oraDivide>},
    {"ORA_KEY", 1, 1, true, guarded<runtime::decodeKey>},
    {"ORA_KEY_NUM", 1, 1, true, guarded<runtime::decodeNumberKey>},
    {"ORA_KEY_TEXT", 1, 1, true, guarded<runtime::decodeTextKey>},
    {"ORA_DECODE_KEY", 2, 2, true, guarded<runtime::decodeKeyAs>},
    {"ORA_NUM", 1, 1, true, guarded<runtime::toNumberResult>},
    {"ORA_TEXT", 1, 1, true, guarded<runtime::toTextResult>},
    {"ORA_DECODE_RESULT", 2, 2, true, guarded<runtime::decodeResultAs>},
    {"UPPER", 1, 1, true, guarded<runtime::oraUpper>},
    {"LOWER", 1, 1, true, guarded<runtime::oraLower>},
    {"TO_CHAR", 1, 2, true, guarded<runtime::toChar>},
    {"TO_DATE", 1, 2, true, guarded<runtime::toDate>},
    {"TO_NUMBER", 1, 1, true, guarded<runtime::toNumber>},
    {"ORA_CHECK_NUMBER", 1, 1, true, guarded<runtime::checkNumber>},
    {"ORA_SUBSTR", 2, 3, true, guarded<runtime::oraSubstr>},
    {"ORA_INSTR", 2, 4, true, guarded<runtime::oraInstr>},
    {"ORA_LENGTH", 1, 1, true, guarded<runtime::oraLength>},
    {"ORA_REPLACE", 2, 3, true, guarded<runtime::oraReplace>},
    {"ORA_TRIM", 1, 2, true, guarded<runtime::oraTrim>},
    {"ORA_LTRIM", 1, 2, true, guarded<runtime::oraLtrim>},
    {"ORA_RTRIM", 1, 2, true, guarded<runtime::oraRtrim>},
    {"ORA_LPAD", 2, 3, true, guarded<runtime::oraLpad>},
    {"ORA_RPAD", 2, 3, true, guarded<runtime::oraRpad>},
    {"ORA_ROUND", 1, 2, true, guarded<runtime::oraRound>},
    {"ORA_TRUNC", 1, 2, true, guarded<runtime::oraTrunc>},
    {"ORA_ABS", 1, 1, true, guarded<runtime::oraAbs>},
    {"ORA_MOD", 2, 2, true, guarded<runtime::oraMod>},
    {"ORA_SIGN", 1, 1, true, guarded<runtime::oraSign>},
    {"ORA_FLOOR", 1, 1, true, guarded<runtime::oraFloor>},
    {"ORA_CEIL", 1, 1, true, guarded<runtime::oraCeil>},
    {"SYSDATE", 0, 0, false, guarded<sysdate>},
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

    for (const Definition& d : kFunctions) {
        if (d.minArgs < 0) {
            registerFunction(db, d.name, -1, d.deterministic, d.function);
            continue;
        }
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            registerFunction(db, d.name, n, d.deterministic, d.function);
    }
    // Constant for the connection, so deterministic; SQLite owns the copy of the name.
    auto name = std::make_unique<std::string>(toUpperUtf8(userName));
    registerFunction(db, "USER", 0, true, guarded<user>, name.release(),
                     [](void* p) { delete static_cast<std::string*>(p); });
}

}  // namespace r14::db::oracle
