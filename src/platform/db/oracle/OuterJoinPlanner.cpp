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

constexpr std::size_t kAmbiguous = static_cast<std::size_t>(-1);

[[noreturn]] void unsupported(const std::string& construct) { throw DialectError("unsupported construct: " + construct); }

struct ConditionFacts {
    std::set<std::string> markedTables;
    std::set<std::string> referencedTables;
    bool unqualifiedMarker = false;
    bool markerUnderOrOrIn = false;
};

void collectReferences(const Query& query, ConditionFacts& facts)
{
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

// The FROM entries a condition names, by index; nullopt when it cannot be told (a column without
// qualifier, a sub-query, a name of two tables). Names of no FROM entry (an enclosing query's) are
// counted in `others`.
std::optional<std::set<std::size_t>> namedTables(const Expr& condition, const std::map<std::string, std::size_t>& byName,
                                                 bool& others)
{
    std::set<std::size_t> tables;
    bool known = true;
    const std::function<void(const Expr&)> visit = [&](const Expr& e) {
        if (const auto* column = std::get_if<ColumnRef>(&e.node)) {
            if (!column->qualifier) {
                known = false;
                return;
            }
            const auto found = byName.find(column->qualifier->name);
            if (found == byName.end())
                others = true;
            else if (found->second == kAmbiguous)
                known = false;
            else
                tables.insert(found->second);
            return;
        }
        forEachChild(e, visit, [&](const Query&) { known = false; });
    };
    visit(condition);
    if (!known)
        return std::nullopt;
    return tables;
}

const ColumnRef* columnOf(const ExprPtr& e, std::size_t table, const std::map<std::string, std::size_t>& byName)
{
    const auto* column = e ? std::get_if<ColumnRef>(&e->node) : nullptr;
    if (!column || !column->qualifier)
        return nullptr;
    const auto found = byName.find(column->qualifier->name);
    return found != byName.end() && found->second == table ? column : nullptr;
}

}  // namespace

void flattenAnd(const Expr& e, std::vector<const Expr*>& out)
{
    if (const auto* chain = std::get_if<OperatorChain>(&e.node); chain && chain->ops.front() == "AND") {
        for (const auto& term : chain->operands)
            flattenAnd(term, out);
        return;
    }
    out.push_back(&e);
}

LookupOrder orderLookups(const SelectCore& core, const std::vector<std::size_t>& inner,
                         const std::vector<const Expr*>& conditions)
{
    // With fewer inner tables the planner's ten partial orders cover every order worth trying.
    constexpr std::size_t kFewTables = 5;
    LookupOrder order{inner, {}};
    if (inner.size() < kFewTables)
        return order;
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < core.from.size(); ++i) {
        if (!core.from[i].joins.empty())
            return order;
        if (const auto name = exposedName(core.from[i].source)) {
            const auto [it, inserted] = byName.emplace(*name, i);
            if (!inserted)
                it->second = kAmbiguous;
        }
    }
    const std::set<std::size_t> innerSet(inner.begin(), inner.end());

    struct Facts {
        int joins = 0;                    // conditions naming it and another table
        std::set<std::size_t> keyFrom;    // the tables its key equality takes the value from
        bool narrowed = false;            // anything else: a filter, a join that is no key equality
    };
    std::map<std::size_t, Facts> facts;
    for (const Expr* condition : conditions) {
        bool others = false;
        const auto tables = namedTables(*condition, byName, others);
        if (!tables)
            return order;
        for (const std::size_t t : *tables) {
            if (!innerSet.count(t))
                continue;
            Facts& f = facts[t];
            const auto* comparison = std::get_if<Comparison>(&condition->node);
            if (tables->size() == 1 && !others) {
                // A condition on the table alone narrows it unless it compares the table with itself
                // (NVL(:p, T.C) = T.C, which no index can answer).
                bool selfCompared = false;
                if (comparison) {
                    bool leftOthers = false, rightOthers = false;
                    const auto left = namedTables(*comparison->left, byName, leftOthers);
                    const auto right = namedTables(*comparison->right, byName, rightOthers);
                    selfCompared = left && right && left->count(t) && right->count(t);
                }
                f.narrowed = f.narrowed || !selfCompared;
                continue;
            }
            ++f.joins;
            const ExprPtr* key = nullptr;
            if (comparison && comparison->op == "=") {
                if (columnOf(comparison->left, t, byName))
                    key = &comparison->right;
                else if (columnOf(comparison->right, t, byName))
                    key = &comparison->left;
            }
            bool keyOthers = false;
            const auto from = key ? namedTables(**key, byName, keyOthers) : std::nullopt;
            const bool fromInner = from && !from->empty() && !from->count(t) && !keyOthers
                && std::all_of(from->begin(), from->end(), [&](std::size_t k) { return innerSet.count(k) > 0; });
            if (fromInner)
                f.keyFrom = *from;
            else
                f.narrowed = true;
        }
    }

    order.leading.clear();
    std::vector<std::size_t> candidates;
    for (const std::size_t t : inner) {
        const auto found = facts.find(t);
        const bool lookup = found != facts.end() && found->second.joins == 1 && !found->second.narrowed
            && !core.from[t].source.inlineView;
        (lookup ? candidates : order.leading).push_back(t);
    }
    // Each lookup after the tables its key comes from; one whose key comes only from lookups not
    // yet placed (two tables looking each other up) leads instead.
    std::set<std::size_t> placed(order.leading.begin(), order.leading.end());
    while (!candidates.empty()) {
        auto ready = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t t) {
            const auto& from = facts[t].keyFrom;
            return std::all_of(from.begin(), from.end(), [&](std::size_t k) { return placed.count(k) > 0; });
        });
        if (ready == candidates.end()) {
            order.leading.push_back(candidates.front());
            std::sort(order.leading.begin(), order.leading.end());
            placed.insert(candidates.front());
            candidates.erase(candidates.begin());
            continue;
        }
        order.lookups.push_back(*ready);
        placed.insert(*ready);
        candidates.erase(ready);
    }
    return order;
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

OuterJoinPlan planOuterJoins(const SelectCore& core)
{
    const std::size_t count = core.from.size();
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < count; ++i) {
        if (!core.from[i].joins.empty())
            unsupported("(+) together with ANSI JOIN");
        if (const auto name = exposedName(core.from[i].source)) {
            const auto [it, inserted] = byName.emplace(*name, i);
            if (!inserted)
                it->second = kAmbiguous;
        }
    }

    std::vector<const Expr*> conjuncts;
    flattenAnd(*core.where, conjuncts);

    OuterJoinPlan plan;
    std::vector<std::vector<const Expr*>> onConditions(count);
    std::vector<std::set<std::size_t>> dependencies(count);
    for (const Expr* condition : conjuncts) {
        ConditionFacts facts;
        scan(*condition, false, facts);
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
        if (found->second == kAmbiguous)
            unsupported("(+) on " + marked + ", which names two tables in the FROM list");
        const std::size_t outer = found->second;
        onConditions[outer].push_back(condition);
        for (const auto& referenced : facts.referencedTables) {
            const auto r = byName.find(referenced);
            if (referenced != marked && r != byName.end() && r->second != kAmbiguous)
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
