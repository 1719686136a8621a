#pragma once
// Turns Oracle's old-style outer joins, written as column(+) in WHERE, into LEFT JOINs: the
// conditions that mark a table form its ON clause, every other condition stays in WHERE. Also
// decides which tables of a long comma-joined FROM list SQLite should reach only by their key.

#include "platform/db/oracle/Ast.h"

#include <cstddef>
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

// The inner tables of a comma-joined FROM list split in two. A lookup is joined by one equality
// between one of its columns and an expression of other inner tables, and nothing else narrows it
// (a customer, a product, a lot reached from the row that names it).
//
// SQLite's planner keeps only the ten cheapest partial join orders at each step. In a join of many
// tables, orders that begin by scanning a small lookup table look cheapest at first and crowd out
// the order that begins where the rows are narrowed (a date range, a company's slaughter), which is
// then never looked at again. Lookups are emitted behind CROSS JOIN, after the tables their key comes
// from: SQLite then reaches each by its key from the row that names it, in whatever order it puts
// the leading tables. Inner joins give the same rows in any order.
struct LookupOrder {
    std::vector<std::size_t> leading;  // indexes into SelectCore::from, in FROM order
    std::vector<std::size_t> lookups;  // each after the tables its key is taken from
};
LookupOrder orderLookups(const ast::SelectCore& core, const std::vector<std::size_t>& inner,
                         const std::vector<const ast::Expr*>& conditions);

// Whether `e` holds a (+) marker outside any sub-query.
bool containsOuterJoinMarker(const ast::Expr& e);

// The name a FROM item is referred to by: its alias, else the table name without schema.
std::optional<std::string> exposedName(const ast::TableSource& source);

// Plans the joins of a SELECT whose WHERE holds (+) markers. Throws DialectError for what Oracle
// rejects or the adapter cannot express: a condition marking two tables, (+) under OR or IN,
// outer joins that depend on each other in a cycle, (+) mixed with ANSI joins.
OuterJoinPlan planOuterJoins(const ast::SelectCore& core);

}  // namespace r14::db::oracle
