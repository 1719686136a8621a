#pragma once
// Spelling of names and literals in emitted SQLite SQL.

#include "platform/db/oracle/Ast.h"

#include <string>
#include <string_view>

namespace r14::db::oracle {

std::string quoteIdentifier(std::string_view name);  // "name" with inner quotes doubled
std::string quoteString(std::string_view value);      // 'value' with inner quotes doubled

// A column, alias or function name: bare when SQLite reads it back unchanged, quoted otherwise.
std::string sqlName(const ast::Identifier& id);

// Parts joined the way the plant database registers objects: TORVA.PKG.F -> TORVA__PKG__F.
std::string functionNameFromParts(const ast::QualifiedName& parts);
// SCHEMA.TABLE -> SCHEMA.TABLE as one SQLite table name (not quoted here).
std::string tableNameFromParts(const ast::QualifiedName& parts);

}  // namespace r14::db::oracle
