#include "platform/db/oracle/JoinRewrite.h"

#include "platform/db/oracle/AstWalk.h"
#include "platform/db/oracle/FunctionCatalog.h"
#include "platform/db/oracle/OracleDialect.h"

#include <algorithm>
#include <functional>
#include <string>

namespace r14::db::oracle {

using namespace ast;

namespace {

[[noreturn]] void unsupported(const std::string& construct) { throw DialectError("unsupported construct: " + construct); }

void rejectStrayMarker(const Expr* e, std::string_view where)
{
    if (e && containsOuterJoinMarker(*e))
        unsupported("(+) " + std::string(where));
}

// ROWNUM numbers the rows as the WHERE lets them through, before any ORDER BY of the same query:
// "ROWNUM <= n", "ROWNUM < n" and "ROWNUM = 1" among the conditions joined by AND are a LIMIT
// (over an ordered inline view, the first n rows in its order). Any other ROWNUM is refused by name.
bool isRownumLimit(const Expr& condition)
{
    const auto* comparison = std::get_if<Comparison>(&condition.node);
    if (!comparison || !isRownumColumn(*comparison->left))
        return false;
    const Expr& bound = *comparison->right;
    const auto* literal = std::get_if<Literal>(&bound.node);
    const bool number = literal && literal->type == Literal::Type::Number;
    if (comparison->op == "=")
        return number && literal->text == "1";
    return (number || std::holds_alternative<BindVariable>(bound.node)) && (comparison->op == "<=" || comparison->op == "<");
}

// ROWNUM only where a LIMIT gives its meaning: one plain query (no ORDER BY, DISTINCT, grouping,
// outer joins or set operators), in one of the conditions isRownumLimit() reads.
void requireRownumUnderstood(const Query& q)
{
    const auto refuse = [] {
        throw DialectError("ROWNUM is supported only as ROWNUM <= n, ROWNUM < n or ROWNUM = 1 among the WHERE "
                           "conditions joined by AND, in a query without ORDER BY (sort in an inline view), "
                           "DISTINCT, GROUP BY, aggregates, set operators or (+) joins");
    };
    for (const QueryTerm& term : q.terms) {
        const auto* core = std::get_if<SelectCore>(&term.body);
        if (!core)
            continue;
        std::vector<const Expr*> conditions;
        if (core->where)
            flattenAnd(*core->where, conditions);
        const auto limits = std::count_if(conditions.begin(), conditions.end(), [](const Expr* c) { return isRownumLimit(*c); });
        // DISTINCT, GROUP BY and aggregates work on the numbered rows, a LIMIT on their result.
        bool aggregated = !core->groupBy.empty() || core->distinct;
        for (const SelectItem& item : core->items)
            aggregated = aggregated || (item.expr && containsAggregate(*item.expr));
        const bool outerJoins = core->where && containsOuterJoinMarker(*core->where);
        if (limits > 1 || (limits == 1 && (q.terms.size() > 1 || !q.orderBy.empty() || outerJoins || aggregated)))
            refuse();
        // Any other ROWNUM in this query's own expressions (sub-queries are checked on their own).
        bool stray = false;
        const std::function<void(const Expr&)> look = [&](const Expr& e) {
            stray = stray || isRownumColumn(e);
            forEachChild(e, look, [](const Query&) {});
        };
        for (const SelectItem& item : core->items)
            if (item.expr)
                look(*item.expr);
        for (const Expr* c : conditions)
            if (!isRownumLimit(*c))
                look(*c);
        for (const Expr& g : core->groupBy)
            look(g);
        if (core->having)
            look(*core->having);
        if (stray)
            refuse();
    }
}

JoinLayout layoutOf(const SelectCore& core)
{
    for (const auto& item : core.items)
        rejectStrayMarker(item.expr.get(), "in the select list");
    for (const auto& g : core.groupBy)
        rejectStrayMarker(&g, "in GROUP BY");
    rejectStrayMarker(core.having.get(), "in HAVING");
    for (const FromEntry& entry : core.from)
        for (const Join& join : entry.joins)
            rejectStrayMarker(join.on.get(), "in an ANSI JOIN condition");

    JoinLayout layout;
    if (core.where && containsOuterJoinMarker(*core.where)) {
        OuterJoinPlan plan = planOuterJoins(core);
        LookupOrder order = orderLookups(core, plan.innerSources, plan.whereConditions);
        layout.outerJoins = true;
        layout.leading = std::move(order.leading);
        layout.lookups = std::move(order.lookups);
        layout.outerSources = std::move(plan.outerSources);
        layout.whereConditions = std::move(plan.whereConditions);
        return layout;
    }
    if (core.where)
        flattenAnd(*core.where, layout.whereConditions);
    const auto limit = std::find_if(layout.whereConditions.begin(), layout.whereConditions.end(),
                                    [](const Expr* c) { return isRownumLimit(*c); });
    if (limit != layout.whereConditions.end()) {
        layout.rownumLimit = *limit;
        layout.whereConditions.erase(limit);
    }
    std::vector<std::size_t> all(core.from.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    LookupOrder order = orderLookups(core, all, layout.whereConditions);
    if (!order.lookups.empty()) {
        layout.leading = std::move(order.leading);
        layout.lookups = std::move(order.lookups);
    }
    return layout;
}

}  // namespace

bool isRownumColumn(const Expr& e)
{
    const auto* column = std::get_if<ColumnRef>(&e.node);
    return column && !column->qualifier && !column->column.quoted && column->column.name == "ROWNUM";
}

JoinRewrite::JoinRewrite(const Statement& statement)
{
    const auto plan = [this](const Query& q) {
        requireRownumUnderstood(q);
        for (const QueryTerm& term : q.terms)
            if (const auto* core = std::get_if<SelectCore>(&term.body))
                layouts_.emplace(core, layoutOf(*core));
    };
    if (const auto* query = std::get_if<Query>(&statement))
        forEachQuery(*query, plan);
    else if (const auto* block = std::get_if<ProcedureBlock>(&statement))
        for (const ProcedureCall& call : block->calls)
            for (const Expr& arg : call.args)
                forEachQueryIn(arg, plan);
}

}  // namespace r14::db::oracle
