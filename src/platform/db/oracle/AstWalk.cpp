/*
 * Walks syntax trees depth-first, handing a callback each expression (forEachExpressionIn) or each
 * query (forEachQuery, forEachQueryIn) before whatever is nested in it. Both walks leave the shape
 * of expression nodes to forEachChild, but the clauses of a select are spelled out in walkCore and
 * again in forEachQuery, so a new clause that holds expressions must be added to both. Sub-queries
 * and inline views re-enter the public functions, so the recursion runs through both levels.
 */
#include "platform/db/oracle/AstWalk.h"

namespace r14::db::oracle::ast {
namespace {

void walkExpr(const Expr& e, const std::function<void(const Expr&)>& f)
{
    f(e);
    forEachChild(
        e, [&](const Expr& child) { walkExpr(child, f); }, [&](const Query& q) { forEachExpressionIn(q, f); });
}

void walkSource(const TableSource& source, const std::function<void(const Expr&)>& f)
{
    if (source.inlineView)
        forEachExpressionIn(*source.inlineView, f);
}

void walkCore(const SelectCore& core, const std::function<void(const Expr&)>& f)
{
    for (const auto& item : core.items) {
        if (item.expr)
            walkExpr(*item.expr, f);
    }
    for (const auto& entry : core.from) {
        walkSource(entry.source, f);
        for (const auto& join : entry.joins) {
            walkSource(join.source, f);
            // USING columns are plain identifiers, so only the ON condition of a join holds
            // expressions to visit.
            if (join.on)
                walkExpr(*join.on, f);
        }
    }
    if (core.where)
        walkExpr(*core.where, f);
    for (const auto& g : core.groupBy)
        walkExpr(g, f);
    if (core.having)
        walkExpr(*core.having, f);
}

}  // namespace

void forEachExpressionIn(const Query& query, const std::function<void(const Expr&)>& f)
{
    for (const auto& term : query.terms) {
        if (const auto* core = std::get_if<SelectCore>(&term.body))
            walkCore(*core, f);
        else
            forEachExpressionIn(*std::get<QueryPtr>(term.body), f);
    }
    for (const auto& item : query.orderBy)
        walkExpr(item.expr, f);
}

void forEachQueryIn(const Expr& e, const std::function<void(const Query&)>& f)
{
    // `e` itself is no query, so `f` first runs inside forEachQuery, which reports a sub-query and
    // then those below it.
    forEachChild(e, [&](const Expr& child) { forEachQueryIn(child, f); }, [&](const Query& sub) { forEachQuery(sub, f); });
}

void forEachQuery(const Query& q, const std::function<void(const Query&)>& f)
{
    f(q);
    const auto inExpr = [&](const Expr& e) { forEachQueryIn(e, f); };
    for (const QueryTerm& term : q.terms) {
        if (const auto* sub = std::get_if<QueryPtr>(&term.body)) {
            forEachQuery(**sub, f);
            continue;
        }
        const auto& core = std::get<SelectCore>(term.body);
        const auto source = [&](const TableSource& s) {
            if (s.inlineView)
                forEachQuery(*s.inlineView, f);
        };
        // FROM comes before the select list here, the reverse of walkCore, so inline views are
        // reported before sub-queries in the select list.
        for (const FromEntry& entry : core.from) {
            source(entry.source);
            for (const Join& join : entry.joins) {
                source(join.source);
                if (join.on)
                    inExpr(*join.on);
            }
        }
        for (const SelectItem& item : core.items)
            if (item.expr)
                inExpr(*item.expr);
        if (core.where)
            inExpr(*core.where);
        for (const Expr& g : core.groupBy)
            inExpr(g);
        if (core.having)
            inExpr(*core.having);
    }
    for (const OrderItem& item : q.orderBy)
        inExpr(item.expr);
}

}  // namespace r14::db::oracle::ast
