#pragma once
// A hint to SQLite's planner for a long comma-joined FROM list: which tables it should reach only
// by their key, from the row that names them.

#include "platform/db/oracle/Ast.h"

#include <cstddef>
#include <vector>

namespace r14::db::oracle {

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

}  // namespace r14::db::oracle
