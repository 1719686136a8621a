#pragma once
// The rewrite pass: how each SELECT's FROM list and WHERE are written for SQLite, decided for the
// whole statement before anything is printed. Conditions with (+) become LEFT JOINs with their ON
// clauses, "ROWNUM <= n" a LIMIT, and the lookups of a long comma-joined FROM list go behind
// CROSS JOIN (a hint to SQLite's planner, orderLookups). Throws DialectError for a (+) or a
// ROWNUM it cannot place.

#include "platform/db/oracle/Ast.h"
#include "platform/db/oracle/LookupHints.h"
#include "platform/db/oracle/OuterJoinPlanner.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace r14::db::oracle {

struct JoinLayout {
    bool outerJoins = false;             // WHERE held (+): LEFT JOINs after the inner sources
    std::vector<std::size_t> leading;    // inner sources written comma-joined (FROM indexes)
    std::vector<std::size_t> lookups;    // inner sources written behind CROSS JOIN; with no outer
                                         // joins and none of these, the FROM list is written as it stands
    std::vector<OuterJoinPlan::OuterSource> outerSources;
    std::vector<const ast::Expr*> whereConditions;  // with outer joins or a ROWNUM limit: WHERE's
                                                    // conditions, otherwise WHERE is written whole
    const ast::Expr* rownumLimit = nullptr;          // the ROWNUM condition written as LIMIT
};

class JoinRewrite {
public:
    explicit JoinRewrite(const ast::Statement& statement);

    const JoinLayout& of(const ast::SelectCore& core) const { return layouts_.at(&core); }

private:
    std::unordered_map<const ast::SelectCore*, JoinLayout> layouts_;
};

// ROWNUM, as a column reference.
bool isRownumColumn(const ast::Expr& e);

}  // namespace r14::db::oracle
