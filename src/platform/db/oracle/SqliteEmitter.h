#pragma once
// The adapter's last pass: prints a parsed Oracle statement as SQLite SQL with Oracle's meaning,
// by what the type pass (ExpressionTypes) and the rewrite pass (JoinRewrite) decided. Oracle
// semantics that SQLite lacks go through the runtime functions of OracleRuntime.cpp; comparisons
// between columns stay plain, and a column compared with a number stays bare, so SQLite can use
// its indexes.

#include "platform/db/oracle/Ast.h"
#include "platform/db/oracle/ExpressionTypes.h"
#include "platform/db/oracle/JoinRewrite.h"

#include <string>

namespace r14::db::oracle {

class SqliteEmitter {
public:
    // `types` and `joins`: the type pass's and the rewrite pass's results for `statement`.
    std::string emit(const ast::Statement& statement, const ExpressionTypes& types, const JoinRewrite& joins) const;
};

}  // namespace r14::db::oracle
