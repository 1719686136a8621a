#pragma once
// Writes a parsed Oracle statement as SQLite SQL with Oracle's meaning: Oracle semantics that
// SQLite lacks go through the runtime functions of OracleRuntime.cpp; comparisons between columns
// stay plain, and a column compared with a number stays bare, so SQLite can use its indexes.

#include "platform/db/oracle/Ast.h"
#include "platform/db/oracle/ExpressionTypes.h"

#include <string>

namespace r14::db::oracle {

class SqliteEmitter {
public:
    // `types`: the type pass's result for `statement`.
    std::string emit(const ast::Statement& statement, const ExpressionTypes& types) const;
};

}  // namespace r14::db::oracle
