#pragma once
// The Oracle built-in functions the adapter translates, with their arity and how they are emitted.

#include <string_view>

namespace r14::db::oracle {

// What a value is known to be before the query runs (DECODE converts by it).
enum class StaticType { Unknown, Number, Text, Null };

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
};

// Null for names that are not supported built-ins. `upperName` is the upper-case Oracle name.
const BuiltinFunction* findBuiltinFunction(std::string_view upperName);

}  // namespace r14::db::oracle
