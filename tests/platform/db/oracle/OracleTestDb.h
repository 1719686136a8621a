#pragma once
// An in-memory SQLite database with the Oracle runtime installed, running Oracle SQL through the
// adapter the way the report module does.

#include "platform/db/oracle/OracleDialect.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace r14::db::oracle {
struct TypeContext;
}

namespace r14::db::oracle::testing {

// One result value, compared by SQLite storage class and value.
struct Value {
    std::variant<std::monostate, std::int64_t, double, std::string> v;

    Value() = default;
    Value(int i) : v(std::int64_t{i}) {}
    Value(std::int64_t i) : v(i) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    bool operator==(const Value&) const = default;
    friend void PrintTo(const Value& value, std::ostream* os);
};

inline const Value Null{};

// The DialectError message of translating `oracleSql`, or "no error".
std::string translationError(std::string_view oracleSql);

// One expression and the value Oracle gives for it, for table-driven tests.
struct ExpressionCase {
    const char* expression;
    Value expected;
};
inline std::ostream& operator<<(std::ostream& os, const ExpressionCase& c) { return os << c.expression; }

using Row = std::vector<Value>;
using Binds = std::map<std::string, Value>;

class OracleDb {
public:
    explicit OracleDb(const std::string& userName = "tester");
    ~OracleDb();
    OracleDb(const OracleDb&) = delete;
    OracleDb& operator=(const OracleDb&) = delete;

    // Plain SQLite, for fixtures.
    void exec(const std::string& sqliteSql);

    // The SQLite text of an Oracle statement, by this database's column types and the binds' types
    // (a text value binds as VARCHAR2, a number as NUMBER), as the module's connections translate.
    std::string translate(std::string_view oracleSql, const Binds& binds = {}) const;

    // Translates and runs an Oracle statement. Throws std::runtime_error with SQLite's message.
    std::vector<Row> query(std::string_view oracleSql, const Binds& binds = {});
    std::vector<std::string> columnNames(std::string_view oracleSql);
    // SELECT <expression> FROM DUAL
    Value eval(std::string_view oracleExpression, const Binds& binds = {});
    // The error message of running `oracleSql`, or "" when it succeeds.
    std::string errorOf(std::string_view oracleSql, const Binds& binds = {});

    sqlite3* handle() const { return db_; }

private:
    TypeContext typeContext(const Binds& binds) const;

    sqlite3* db_ = nullptr;
};

}  // namespace r14::db::oracle::testing
