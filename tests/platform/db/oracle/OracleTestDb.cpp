/*
 * Runs Oracle SQL on a private in-memory SQLite connection and hands the results back as typed
 * values. A query first gathers the declared column types and the types of its binds, translates
 * the text with them, prepares it, binds by name and steps through the rows. Asking for column
 * names follows the same path but stops after preparing. Everything works on the one connection
 * that the constructor opens and equips with the Oracle runtime, which must happen before any
 * translated statement is prepared. Failures travel as exceptions, and only the two error helpers
 * turn them into text.
 */
#include "platform/db/oracle/OracleTestDb.h"

#include "platform/db/oracle/ExpressionTypes.h"

#include <sqlite3.h>

#include <cctype>
#include <memory>
#include <stdexcept>

namespace r14::db::oracle::testing {
namespace {

// Finalizes the statement on every way out, exceptions included. This matters for closing too,
// since sqlite3_close refuses a connection that still has open statements.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const std::string& sql)
{
    // Stays null when preparing fails, so the throw below leaves nothing to finalize.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
    return Statement(raw);
}

// Parameters that get no value here keep SQLite's default, NULL.
void bind(sqlite3_stmt* s, const Binds& binds)
{
    for (const auto& [name, value] : binds) {
        // Keys carry no colon, so it is added here. The lookup is case sensitive: the key LOW
        // finds :LOW but not :low.
        const int index = sqlite3_bind_parameter_index(s, (":" + name).c_str());
        // Zero means the statement has no such parameter. Skipping it lets callers pass one common
        // set of binds to different statements.
        if (index == 0)
            continue;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // Each alternative keeps its own storage class, because SQLite does not treat the
                // number 7 and the text '7' as equal. The last branch is the empty alternative,
                // NULL. Text is copied by SQLite.
                if constexpr (std::is_same_v<T, std::int64_t>)
                    sqlite3_bind_int64(s, index, x);
                else if constexpr (std::is_same_v<T, double>)
                    sqlite3_bind_double(s, index, x);
                else if constexpr (std::is_same_v<T, std::string>)
                    sqlite3_bind_text(s, index, x.c_str(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(s, index);
            },
            value.v);
    }
}

Value columnValue(sqlite3_stmt* s, int i)
{
    // The type is asked before any value is read, since reading a column in another form may
    // convert it.
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s, i));
    case SQLITE_NULL: return Null;
    default:
        // The length is taken from SQLite instead of a terminator, so text with embedded zero
        // bytes stays whole.
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s, i))));
    }
}

}  // namespace

// GoogleTest finds this function through the argument's namespace and uses it in failure messages.
// Quotes and "(real)" keep apart values that differ only in storage class, such as 5, 5 (real) and
// '5'.
void PrintTo(const Value& value, std::ostream* os)
{
    std::visit(
        [os](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                *os << "NULL";
            else if constexpr (std::is_same_v<T, std::string>)
                *os << "'" << x << "'";
            else if constexpr (std::is_same_v<T, double>)
                *os << x << " (real)";
            else
                *os << x;
        },
        value.v);
}

// Translates without column or bind types. Only DialectError becomes text; any other exception
// reaches the test.
std::string translationError(std::string_view oracleSql)
{
    try {
        translateToSqlite(oracleSql);
    } catch (const DialectError& e) {
        return e.what();
    }
    return "no error";
}

OracleDb::OracleDb(const std::string& userName)
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory database");
    // The runtime's header declares the connection type in its own namespace, so the same pointer
    // is passed under that type.
    installOracleRuntime(reinterpret_cast<sqlite_api::sqlite3*>(db_), userName);
}

OracleDb::~OracleDb() { sqlite3_close(db_); }

void OracleDb::exec(const std::string& sqliteSql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sqliteSql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free releases SQLite's buffer. The message can be null, which
        // std::string must not be given.
        const std::string error = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(error + " in: " + sqliteSql);
    }
}

TypeContext OracleDb::typeContext(const Binds& binds) const
{
    TypeContext context;
    // The lookup keeps a copy of the raw connection pointer, so the context may be used only while
    // this OracleDb is alive.
    context.declaredType = [db = db_](const std::string& table, const std::string& column) -> std::optional<std::string> {
        Statement s = prepare(db, "SELECT type FROM pragma_table_info(?1) WHERE upper(name) = upper(?2)");
        sqlite3_bind_text(s.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s.get(), 2, column.c_str(), -1, SQLITE_TRANSIENT);
        // An unknown table or column gives no row and is reported as having no declared type, not
        // as an error.
        if (sqlite3_step(s.get()) != SQLITE_ROW)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    };
    for (const auto& [name, value] : binds) {
        std::string upper = name;
        // The context's bind names are in upper case however the test wrote them. The cast is
        // needed because toupper is undefined for negative char values.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A NULL bind says nothing about its type and is therefore Unknown; integers and reals
        // both count as Number.
        context.binds[upper] = std::holds_alternative<std::string>(value.v) ? StaticType::Text
                               : value.isNull()                             ? StaticType::Unknown
                                                                            : StaticType::Number;
    }
    return context;
}

std::string OracleDb::translate(std::string_view oracleSql, const Binds& binds) const
{
    return translateToSqlite(oracleSql, typeContext(binds)).sql;
}

std::vector<Row> OracleDb::query(std::string_view oracleSql, const Binds& binds)
{
    // The binds are used twice: their types shape the translation here, and their values are bound
    // to the prepared statement afterwards.
    const Translation t = translateToSqlite(oracleSql, typeContext(binds));
    Statement s = prepare(db_, t.sql);
    bind(s.get(), binds);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(s.get()); ++i)
            row.push_back(columnValue(s.get(), i));
        rows.push_back(std::move(row));
    }
    // The loop also ends when a step fails. Without this check, a run-time error such as a failed
    // conversion would look like a shorter result.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
    return rows;
}

std::vector<std::string> OracleDb::columnNames(std::string_view oracleSql)
{
    Statement s = prepare(db_, translate(oracleSql));
    std::vector<std::string> names;
    for (int i = 0; i < sqlite3_column_count(s.get()); ++i)
        names.emplace_back(sqlite3_column_name(s.get(), i));
    return names;
}

Value OracleDb::eval(std::string_view oracleExpression, const Binds& binds)
{
    // DUAL supplies exactly one row, so anything other than one row with one column means the text
    // was not a single expression.
    const auto rows = query("SELECT " + std::string(oracleExpression) + " FROM DUAL", binds);
    if (rows.size() != 1 || rows[0].size() != 1)
        throw std::runtime_error("expected one value");
    return rows[0][0];
}

// Covers translation, preparation and execution alike, because query reports them all by throwing.
// The rows of a successful run are dropped.
std::string OracleDb::errorOf(std::string_view oracleSql, const Binds& binds)
{
    try {
        query(oracleSql, binds);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace r14::db::oracle::testing
