/*
 * Splits the WHERE of a SELECT that uses (+) into join conditions and plain filters, and finds an
 * order in which the joins can be written. planOuterJoins flattens the AND list, has scan gather
 * facts about each condition, files a marked condition under the table it marks, and then places
 * tables as the tables they depend on become placed. The plan holds indexes into core.from and
 * pointers into the tree under core.where, so the SelectCore must outlive the plan and stay
 * unchanged.
 */
#include "platform/db/oracle/OuterJoinPlanner.h"

#include "platform/db/oracle/AstWalk.h"
#include "platform/db/oracle/OracleDialect.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace r14::db::oracle {
namespace {

using namespace ast;

[[noreturn]] void unsupported(const std::string& construct) { throw DialectError("unsupported construct: " + construct); }

// Filled afresh for each top-level condition: markedTables decides whose ON clause receives it,
// referencedTables supplies that table's dependencies, and the two flags make planOuterJoins
// refuse it.
struct ConditionFacts {
    std::set<std::string> markedTables;
    std::set<std::string> referencedTables;
    bool unqualifiedMarker = false;
    bool markerUnderOrOrIn = false;
};

void collectReferences(const Query& query, ConditionFacts& facts)
{
    // Names used inside a sub-query count as references, because it may be correlated with a table
    // that then has to be joined earlier. Markers in there are not recorded.
    forEachExpressionIn(query, [&](const Expr& e) {
        if (const auto* column = std::get_if<ColumnRef>(&e.node); column && column->qualifier)
            facts.referencedTables.insert(column->qualifier->name);
    });
}

void scan(const Expr& e, bool underOrOrIn, ConditionFacts& facts)
{
    if (const auto* column = std::get_if<ColumnRef>(&e.node)) {
        if (column->qualifier)
            facts.referencedTables.insert(column->qualifier->name);
        if (column->outerJoinMarker) {
            if (!column->qualifier)
                facts.unqualifiedMarker = true;
            else
                facts.markedTables.insert(column->qualifier->name);
            facts.markerUnderOrOrIn = facts.markerUnderOrOrIn || underOrOrIn;
        }
        return;
    }
    const auto* chain = std::get_if<OperatorChain>(&e.node);
    // A chain holds operators of one precedence, so its first operator tells whether it is an OR
    // chain. The flag stays set all the way down: in a.x(+) = 1 OR a.y = 2 the marker sits two
    // levels below the OR and is still caught.
    const bool childrenUnderOrOrIn = underOrOrIn || (chain && chain->ops.front() == "OR")
        || std::holds_alternative<InList>(e.node) || std::holds_alternative<InSubquery>(e.node);
    forEachChild(
        e, [&](const Expr& child) { scan(child, childrenUnderOrOrIn, facts); },
        [&](const Query& q) { collectReferences(q, facts); });
}

std::string listed(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

void flattenAnd(const Expr& e, std::vector<const Expr*>& out)
{
    // The parser drops parentheses but keeps the nesting, so (a AND b) AND c is an AND chain
    // inside another; it comes out as a, b, c.
    if (const auto* chain = std::get_if<OperatorChain>(&e.node); chain && chain->ops.front() == "AND") {
        for (const auto& term : chain->operands)
            flattenAnd(term, out);
        return;
    }
    out.push_back(&e);
}

bool containsOuterJoinMarker(const Expr& e)
{
    if (const auto* column = std::get_if<ColumnRef>(&e.node))
        return column->outerJoinMarker;
    bool found = false;
    forEachChild(
        e, [&](const Expr& child) { found = found || containsOuterJoinMarker(child); }, [](const Query&) {});
    return found;
}

std::optional<std::string> exposedName(const TableSource& source)
{
    if (source.alias)
        return source.alias->name;
    if (!source.table.empty())
        return source.table.back().name;
    return std::nullopt;
}

std::map<std::string, std::size_t> sourcesByName(const SelectCore& core)
{
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < core.from.size(); ++i) {
        if (const auto name = exposedName(core.from[i].source)) {
            // emplace leaves an existing entry alone, so a repeated name shows up as inserted
            // being false and its index gives way to the ambiguity mark. Sources without a name,
            // such as an inline view without alias, get no entry.
            const auto [it, inserted] = byName.emplace(*name, i);
            if (!inserted)
                it->second = kAmbiguousSource;
        }
    }
    return byName;
}

// The WHERE must be present, as it is dereferenced without a check.
OuterJoinPlan planOuterJoins(const SelectCore& core)
{
    const std::size_t count = core.from.size();
    for (const FromEntry& entry : core.from)
        if (!entry.joins.empty())
            unsupported("(+) together with ANSI JOIN");
    const std::map<std::string, std::size_t> byName = sourcesByName(core);

    std::vector<const Expr*> conjuncts;
    flattenAnd(*core.where, conjuncts);

    OuterJoinPlan plan;
    std::vector<std::vector<const Expr*>> onConditions(count);
    std::vector<std::set<std::size_t>> dependencies(count);
    for (const Expr* condition : conjuncts) {
        ConditionFacts facts;
        scan(*condition, false, facts);
        // A condition whose sole marker lacks a qualifier leaves markedTables empty, so the flag
        // is tested as well; otherwise it would pass for a plain filter.
        if (facts.markedTables.empty() && !facts.unqualifiedMarker) {
            plan.whereConditions.push_back(condition);
            continue;
        }
        if (facts.unqualifiedMarker)
            unsupported("(+) on a column without a table qualifier");
        if (facts.markerUnderOrOrIn)
            unsupported("(+) in an OR or IN condition");
        if (facts.markedTables.size() > 1)
            unsupported("(+) on columns of two tables in one condition (" + listed(facts.markedTables) + ")");
        const std::string& marked = *facts.markedTables.begin();
        const auto found = byName.find(marked);
        if (found == byName.end())
            unsupported("(+) on a column of " + marked + ", which is not in the FROM list");
        if (found->second == kAmbiguousSource)
            unsupported("(+) on " + marked + ", which names two tables in the FROM list");
        const std::size_t outer = found->second;
        onConditions[outer].push_back(condition);
        // a.id = b.id(+) makes b depend on a, while b.kind(+) = 'X' adds no dependency. The marked
        // table is left out, since it would wait for itself, and names outside this FROM list have
        // no bearing on the order.
        for (const auto& referenced : facts.referencedTables) {
            const auto r = byName.find(referenced);
            if (referenced != marked && r != byName.end() && r->second != kAmbiguousSource)
                dependencies[outer].insert(r->second);
        }
    }

    std::vector<bool> placed(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (onConditions[i].empty()) {
            plan.innerSources.push_back(i);
            placed[i] = true;
        }
    }
    if (plan.innerSources.empty())
        unsupported("(+) on every table of the FROM list");

    // Stable topological order: the first table (in FROM order) whose outer-joined dependencies are placed.
    std::size_t remaining = count - plan.innerSources.size();
    while (remaining > 0) {
        // With FROM c, b, a and a.x = b.x(+) AND b.y = c.y(+), a is already placed as inner. The
        // first round passes over c, which needs b, and takes b; the second takes c. Each round
        // places one table or throws, so the loop ends.
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < count && !next; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            for (std::size_t d : dependencies[i])
                ready = ready && placed[d];
            if (ready)
                next = i;
        }
        if (!next) {
            std::set<std::string> cycle;
            for (std::size_t i = 0; i < count; ++i) {
                if (!placed[i])
                    cycle.insert(exposedName(core.from[i].source).value_or("?"));
            }
            unsupported("(+) outer joins that depend on each other in a cycle (" + listed(cycle) + ")");
        }
        placed[*next] = true;
        plan.outerSources.push_back({*next, std::move(onConditions[*next])});
        --remaining;
    }
    return plan;
}

}  // namespace r14::db::oracle
