#pragma once
// Turns Oracle's old-style outer joins, written as column(+) in WHERE, into LEFT JOINs: the
// conditions that mark a table form its ON clause, every other condition stays in WHERE.

#include "platform/db/oracle/Ast.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace r14::db::oracle {

struct OuterJoinPlan {
    struct OuterSource {
        std::size_t source;                          // index into SelectCore::from
        std::vector<const ast::Expr*> conditions;   // its ON clause, in written order
    };
    std::vector<std::size_t> innerSources;  // comma-joined first, in FROM order
    std::vector<OuterSource> outerSources;  // each after the outer-joined tables its ON clause uses
    std::vector<const ast::Expr*> whereConditions;
};

// The conditions of an AND list, parenthesised AND lists inside it included.
void flattenAnd(const ast::Expr& e, std::vector<const ast::Expr*>& out);

// Whether `e` holds a (+) marker outside any sub-query.
bool containsOuterJoinMarker(const ast::Expr& e);

// The name a FROM item is referred to by: its alias, else the table name without schema.
std::optional<std::string> exposedName(const ast::TableSource& source);

// The FROM entries by the name they are referred to; a name two entries share maps to kAmbiguousSource.
inline constexpr std::size_t kAmbiguousSource = static_cast<std::size_t>(-1);
std::map<std::string, std::size_t> sourcesByName(const ast::SelectCore& core);

// Plans the joins of a SELECT whose WHERE holds (+) markers. Throws DialectError for what Oracle
// rejects or the adapter cannot express: a condition marking two tables, (+) under OR or IN,
// outer joins that depend on each other in a cycle, (+) mixed with ANSI joins.
OuterJoinPlan planOuterJoins(const ast::SelectCore& core);

}  // namespace r14::db::oracle
