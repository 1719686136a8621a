#pragma once
// The adapter's type pass: Oracle's type group (NUMBER, character, DATE) of every expression of a
// statement, from the columns' declared types, the literals, the functions and the bind variables'
// types. Resolving a statement raises the type errors Oracle raises when it parses one: results
// of a CASE of different groups (ORA-00932), set operators' branches of different groups
// (ORA-01790), a DATE compared with a NUMBER (ORA-00932).

#include "platform/db/oracle/Ast.h"
#include "platform/db/oracle/StaticType.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace r14::db::oracle {

// What the adapter knows about a statement besides its text.
struct TypeContext {
    // The declared type of a table's column ("NUMBER(12,3)", "VARCHAR2(40)", "DATE"): the SQLite
    // table's name ("TORVA_PCP.QUARTEIO") and the column's name as Oracle reads it (upper case
    // unless quoted). Nothing when the table has no such column or is not known; no function: no
    // table is known.
    std::function<std::optional<std::string>(const std::string& table, const std::string& column)> declaredType;
    // The type group of each bind variable's value, by upper-case name; missing ones are Unknown.
    std::map<std::string, StaticType> binds;
};

class ExpressionTypes {
public:
    // Knows no column and no bind: each is Unknown.
    ExpressionTypes() = default;
    // Resolves every column of `statement`; DialectError for a type error Oracle raises.
    ExpressionTypes(const ast::Statement& statement, const TypeContext& context);

    StaticType of(const ast::Expr& e) const;

    // A column declared to hold whole numbers only (declaresWholeNumbers).
    bool isWholeNumberColumn(const ast::Expr& e) const;

    // The type groups of a query's columns, as its first branch selects them (Unknown for *).
    std::vector<StaticType> columnsOf(const ast::Query& q) const;

private:
    class Resolver;

    StaticType callType(const ast::FunctionCall& call) const;
    StaticType chainType(const ast::OperatorChain& chain) const;
    StaticType firstKnown(const std::vector<const ast::Expr*>& values) const;

    std::unordered_map<const ast::ColumnRef*, StaticType> columns_;
    std::unordered_set<const ast::ColumnRef*> wholeNumberColumns_;
    std::map<std::string, StaticType> binds_;
};

// The type group of a column's declared type as SQLite keeps it ("NUMBER(12,3)", "VARCHAR2(40)",
// "DATE", "INTEGER"); Unknown for none or another.
StaticType typeGroupOfDeclared(std::string_view declared);
// Whether a declared type holds whole numbers that SQLite keeps as integers: NUMBER(p) and
// NUMBER(p,0) up to 18 digits, INTEGER.
bool declaresWholeNumbers(std::string_view declared);

// Oracle's name of a type group in its messages.
const char* typeGroupName(StaticType type);

}  // namespace r14::db::oracle
