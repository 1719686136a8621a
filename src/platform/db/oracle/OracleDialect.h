#pragma once
// Oracle-dialect adapter: the module keeps its statements in Oracle SQL; on the embedded
// SQLite plant database they are parsed into a tree and emitted as SQLite SQL with the
// results Oracle would give. Nothing is patched textually. The passes, each in its own file:
// Tokenizer → Parser → ExpressionTypes (types, type errors) → JoinRewrite ((+) joins, ROWNUM,
// LookupHints) → SqliteEmitter (the SQLite text).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sqlite_api { struct sqlite3; }

namespace r14::db::oracle {

// A statement (or a construct inside it) the adapter cannot translate. The message names the construct.
class DialectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Translation {
    std::string sql;                      // SQLite statement; bind variables written as :NAME (upper case)
    std::vector<std::string> parameters;  // upper-case bind names, in order of first appearance
};

// How deep a statement may nest: its query is level 1, and each sub-query, parenthesised
// expression, function's argument list, CASE, IN list and prefix operator (NOT, -, +) inside it one
// level more. Deeper statements are a DialectError naming the limit. Operator chains
// (a + b + ..., x AND y AND ...) add no level however long they are.
inline constexpr int kMaxNestingDepth = 250;

struct TypeContext;

// Translates one Oracle statement: SELECT (DISTINCT, UNION [ALL], sub-queries, GROUP BY, ORDER BY),
// an anonymous PL/SQL block of procedure calls, or SET ROLE ... IDENTIFIED BY ... `context` tells
// the columns' declared types and the binds' types, by which Oracle converts values; what it
// does not tell is decided row by row where Oracle's answer depends on it.
Translation translateToSqlite(std::string_view oracleSql, const TypeContext& context);
Translation translateToSqlite(std::string_view oracleSql);

// Bind variables referenced by an Oracle statement (":name", ":1"), upper-cased, in order of first
// appearance, ignoring string literals, quoted names and comments.
std::vector<std::string> parameterNames(std::string_view oracleSql);

// A statement whose ":name" bind variables are written as "?" for a driver that binds by position
// (ODBC): `binds` names the variable of each "?" in order (upper-cased; a name used twice appears
// twice). Works on Oracle SQL and on the SQLite SQL the adapter emits.
struct PositionalStatement {
    std::string sql;
    std::vector<std::string> binds;
};
PositionalStatement positionalBinds(std::string_view sql);

// Name under which a schema-qualified database function or procedure is registered in SQLite:
// "TORVA.PKG_TORVA.Get_Empresa" -> "TORVA__PKG_TORVA__GET_EMPRESA".
std::string sqliteFunctionName(std::string_view dottedOracleName);

// Name of the SQLite table that stands for a schema-qualified Oracle table:
// "torva_pcp.quarteio" -> "TORVA_PCP.QUARTEIO" (one table whose name holds the dot).
std::string sqliteTableName(std::string_view dottedOracleName);

// Registers the Oracle built-ins the emitted SQL calls (ORA_* helpers, TO_CHAR, TO_DATE, TO_NUMBER,
// UPPER/LOWER for accented letters, USER, SYSDATE, ...) on a connection, and switches off SQLite's
// double-quoted string literals and makes LIKE case-sensitive. `userName` is what USER returns.
void installOracleRuntime(sqlite_api::sqlite3* db, const std::string& userName);

// Dates travel as text in one form, "YYYY-MM-DD HH:MM:SS".
inline constexpr const char* kDateTimeFormat = "%Y-%m-%d %H:%M:%S";

}  // namespace r14::db::oracle
