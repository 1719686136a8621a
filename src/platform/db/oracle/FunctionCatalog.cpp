/*
 * Maps Oracle function names to the SQL function or form that replaces them, and tells whether an
 * expression is or holds an aggregate. One constant table backs it: findBuiltinFunction searches
 * it by name, builtinFunctions hands it out whole, and isAggregate judges a call by the form of
 * its entry. containsAggregate repeats that test down an expression tree.
 */
#include "platform/db/oracle/FunctionCatalog.h"

#include "platform/db/oracle/AstWalk.h"


namespace r14::db::oracle {
namespace {

using enum StaticType;
using enum FunctionForm;

// Functions whose SQLite namesake behaves differently (SUBSTR, TRIM, LENGTH, ...) go to ORA_*
// helpers, so SQLite's own functions stay untouched for other users of the connection.
// ROUND, TRUNC, MIN and MAX take their argument's type (ExpressionTypes), NVL and COALESCE their
// first argument's.
namespace rt = runtime;
// An entry without an implementation registers nothing, so two names can share one SQLite
// function: TO_NCHAR is emitted as TO_CHAR, which the TO_CHAR entry registers. Dropping that entry
// would break both.
constexpr BuiltinFunction kFunctions[] = {
    {"NVL", "COALESCE", 2, 2, Unknown, Call},
    {"COALESCE", "COALESCE", 2, -1, Unknown, Call},
    {"NULLIF", "NULLIF", 2, 2, Unknown, Call},
    {"NVL2", "", 3, 3, Unknown, Nvl2},
    {"DECODE", "", 3, -1, Unknown, Decode},
    {"GREATEST", "ORA_GREATEST", 2, -1, Unknown, Call, rt::oraGreatest},
    {"LEAST", "ORA_LEAST", 2, -1, Unknown, Call, rt::oraLeast},
    {"UPPER", "UPPER", 1, 1, Text, Call, rt::oraUpper},
    {"LOWER", "LOWER", 1, 1, Text, Call, rt::oraLower},
    {"CONCAT", "ORA_CONCAT", 2, 2, Text, Call},  // the || helper, registered for any arity
    {"TO_CHAR", "TO_CHAR", 1, 3, Text, Call, rt::toChar},
    {"TO_NCHAR", "TO_CHAR", 1, 3, Text, Call},
    {"TO_DATE", "TO_DATE", 1, 2, Date, Call, rt::toDate},
    {"TO_NUMBER", "TO_NUMBER", 1, 1, Number, Call, rt::toNumber},
    {"TRIM", "ORA_TRIM", 1, 2, Text, Call, rt::oraTrim},
    {"LTRIM", "ORA_LTRIM", 1, 2, Text, Call, rt::oraLtrim},
    {"RTRIM", "ORA_RTRIM", 1, 2, Text, Call, rt::oraRtrim},
    {"SUBSTR", "ORA_SUBSTR", 2, 3, Text, Call, rt::oraSubstr},
    {"INSTR", "ORA_INSTR", 2, 4, Number, Call, rt::oraInstr},
    {"LENGTH", "ORA_LENGTH", 1, 1, Number, Call, rt::oraLength},
    {"REPLACE", "ORA_REPLACE", 2, 3, Text, Call, rt::oraReplace},
    {"LPAD", "ORA_LPAD", 2, 3, Text, Call, rt::oraLpad},
    {"RPAD", "ORA_RPAD", 2, 3, Text, Call, rt::oraRpad},
    {"CHR", "ORA_CHR", 1, 1, Text, Call, rt::oraChr},
    {"ASCII", "ORA_ASCII", 1, 1, Number, Call, rt::oraAscii},
    {"ROUND", "ORA_ROUND", 1, 2, Unknown, Call, rt::oraRound},
    {"TRUNC", "ORA_TRUNC", 1, 2, Unknown, Call, rt::oraTrunc},
    {"ABS", "ORA_ABS", 1, 1, Number, Call, rt::oraAbs},
    {"MOD", "ORA_MOD", 2, 2, Number, Call, rt::oraMod},
    {"SIGN", "ORA_SIGN", 1, 1, Number, Call, rt::oraSign},
    {"FLOOR", "ORA_FLOOR", 1, 1, Number, Call, rt::oraFloor},
    {"CEIL", "ORA_CEIL", 1, 1, Number, Call, rt::oraCeil},
    {"ADD_MONTHS", "ORA_ADD_MONTHS", 2, 2, Date, Call, rt::addMonths},
    {"LAST_DAY", "ORA_LAST_DAY", 1, 1, Date, Call, rt::lastDay},
    {"MONTHS_BETWEEN", "ORA_MONTHS_BETWEEN", 2, 2, Number, Call, rt::monthsBetween},
    {"COUNT", "COUNT", 1, 1, Number, Aggregate},
    {"SUM", "SUM", 1, 1, Number, Aggregate},
    {"AVG", "AVG", 1, 1, Number, Aggregate},
    {"MIN", "MIN", 1, 1, Unknown, Aggregate},
    {"MAX", "MAX", 1, 1, Unknown, Aggregate},
};

}  // namespace

// A linear, case-sensitive search. The pointer leads into the constant table, so it stays valid
// for the whole run and must not be freed.
const BuiltinFunction* findBuiltinFunction(std::string_view upperName)
{
    for (const auto& f : kFunctions) {
        if (f.oracleName == upperName)
            return &f;
    }
    return nullptr;
}

std::span<const BuiltinFunction> builtinFunctions() { return kFunctions; }

bool isAggregate(const ast::Expr& e)
{
    // A qualified name such as PKG.COUNT or a quoted one is not taken for the built-in, even if
    // its last part matches.
    const auto* call = std::get_if<ast::FunctionCall>(&e.node);
    if (!call || call->name.size() != 1 || call->name[0].quoted)
        return false;
    const BuiltinFunction* builtin = findBuiltinFunction(call->name[0].name);
    return builtin && builtin->form == FunctionForm::Aggregate;
}

bool containsAggregate(const ast::Expr& e)
{
    if (isAggregate(e))
        return true;
    bool found = false;
    // NVL(SUM(X), 0) is found here: NVL itself is no aggregate, but its first child is. Once found
    // is set, the remaining children are no longer searched, and the empty second callback keeps
    // sub-queries out.
    ast::forEachChild(e, [&](const ast::Expr& child) { found = found || containsAggregate(child); }, [](const ast::Query&) {});
    return found;
}

}  // namespace r14::db::oracle
