#pragma once

namespace r14::db::oracle {

// Oracle's type group of a value as known before the query runs: from a literal, a column's
// declared type, a bind's type or a function's result. Null is the NULL literal.
enum class StaticType { Unknown, Number, Text, Date, Null };

}  // namespace r14::db::oracle
