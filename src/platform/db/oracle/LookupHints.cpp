#include "platform/db/oracle/LookupHints.h"

#include "platform/db/oracle/AstWalk.h"
#include "platform/db/oracle/OuterJoinPlanner.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace r14::db::oracle {
namespace {

using namespace ast;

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
            else if (found->second == kAmbiguousSource)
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

LookupOrder orderLookups(const SelectCore& core, const std::vector<std::size_t>& inner,
                         const std::vector<const Expr*>& conditions)
{
    // With fewer inner tables the planner's ten partial orders cover every order worth trying.
    constexpr std::size_t kFewTables = 5;
    LookupOrder order{inner, {}};
    if (inner.size() < kFewTables)
        return order;
    for (const FromEntry& entry : core.from)
        if (!entry.joins.empty())
            return order;
    const std::map<std::string, std::size_t> byName = sourcesByName(core);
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

}  // namespace r14::db::oracle
