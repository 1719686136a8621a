#include "platform/db/oracle/FunctionCatalog.h"

#include <array>

namespace r14::db::oracle {
namespace {

using enum StaticType;
using enum FunctionForm;

// Functions whose SQLite namesake behaves differently (SUBSTR, TRIM, LENGTH, ...) go to ORA_*
// helpers, so SQLite's own functions stay untouched for other users of the connection.
constexpr std::array<BuiltinFunction, 35> kFunctions{{
    {"NVL", "COALESCE", 2, 2, Unknown, Call},
    {"COALESCE", "COALESCE", 2, -1, Unknown, Call},
    {"NULLIF", "NULLIF", 2, 2, Unknown, Call},
    {"NVL2", "", 3, 3, Unknown, Nvl2},
    {"DECODE", "", 3, -1, Unknown, Decode},
    {"GREATEST", "MAX", 2, -1, Unknown, Call},
    {"LEAST", "MIN", 2, -1, Unknown, Call},
    {"UPPER", "UPPER", 1, 1, Text, Call},
    {"LOWER", "LOWER", 1, 1, Text, Call},
    {"CONCAT", "ORA_CONCAT", 2, 2, Text, Call},
    {"TO_CHAR", "TO_CHAR", 1, 2, Text, Call},
    {"TO_DATE", "TO_DATE", 1, 2, Text, Call},
    {"TO_NUMBER", "TO_NUMBER", 1, 1, Number, Call},
    {"TRIM", "ORA_TRIM", 1, 2, Text, Call},
    {"LTRIM", "ORA_LTRIM", 1, 2, Text, Call},
    {"RTRIM", "ORA_RTRIM", 1, 2, Text, Call},
    {"SUBSTR", "ORA_SUBSTR", 2, 3, Text, Call},
    {"INSTR", "ORA_INSTR", 2, 4, Number, Call},
    {"LENGTH", "ORA_LENGTH", 1, 1, Number, Call},
    {"REPLACE", "ORA_REPLACE", 2, 3, Text, Call},
    {"LPAD", "ORA_LPAD", 2, 3, Text, Call},
    {"RPAD", "ORA_RPAD", 2, 3, Text, Call},
    {"ROUND", "ORA_ROUND", 1, 2, Unknown, Call},
    {"TRUNC", "ORA_TRUNC", 1, 2, Unknown, Call},
    {"ABS", "ORA_ABS", 1, 1, Number, Call},
    {"MOD", "ORA_MOD", 2, 2, Number, Call},
    {"SIGN", "ORA_SIGN", 1, 1, Number, Call},
    {"FLOOR", "ORA_FLOOR", 1, 1, Number, Call},
    {"CEIL", "ORA_CEIL", 1, 1, Number, Call},
    {"COUNT", "COUNT", 1, 1, Number, Aggregate},
    {"SUM", "SUM", 1, 1, Number, Aggregate},
    {"AVG", "AVG", 1, 1, Number, Aggregate},
    {"MIN", "MIN", 1, 1, Unknown, Aggregate},
    {"MAX", "MAX", 1, 1, Unknown, Aggregate},
    {"TO_NCHAR", "TO_CHAR", 1, 2, Text, Call},
}};

}  // namespace

const BuiltinFunction* findBuiltinFunction(std::string_view upperName)
{
    for (const auto& f : kFunctions) {
        if (f.oracleName == upperName)
            return &f;
    }
    return nullptr;
}

}  // namespace r14::db::oracle
