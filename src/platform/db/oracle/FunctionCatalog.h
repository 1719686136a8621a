#pragma once
// The Oracle built-in functions the adapter translates: each declared once, with its arity, its
// result type, how it is emitted and the runtime function behind it. The emitter reads the
// declaration; installOracleRuntime registers the runtime functions from it.

#include <span>
#include <string_view>

#include "platform/db/oracle/Ast.h"
#include "platform/db/oracle/RuntimeFunctions.h"
#include "platform/db/oracle/StaticType.h"

namespace r14::db::oracle {


enum class FunctionForm {
    Call,       // sqliteName(args...)
    Aggregate,  // sqliteName([DISTINCT] args...)
    Decode,     // CASE with Oracle's conversions
    Nvl2,       // CASE WHEN a IS NOT NULL THEN b ELSE c END
};

struct BuiltinFunction {
    std::string_view oracleName;
    std::string_view sqliteName;
    int minArgs;
    int maxArgs;  // -1: no limit
    StaticType result;
    FunctionForm form;
    // The runtime function registered as sqliteName for each arity; null where sqliteName is
    // SQLite's own (COALESCE, COUNT...) or another declaration's.
    runtime::SqlFunction* implementation = nullptr;
};

// Null for names that are not supported built-ins. `upperName` is the upper-case Oracle name.
const BuiltinFunction* findBuiltinFunction(std::string_view upperName);

// Every declaration, for the runtime's registration.
std::span<const BuiltinFunction> builtinFunctions();

// A call of an aggregate (COUNT, SUM, ...).
bool isAggregate(const ast::Expr& e);
// An aggregate in `e`, sub-queries aside (theirs are their own).
bool containsAggregate(const ast::Expr& e);

}  // namespace r14::db::oracle
