#pragma once
// What every connection to a SQLite plant database shares, whether opened here or through the
// SQLite ODBC driver: the module's Oracle statements translated once per text and binds' types,
// by the tables' declared column types, and those types read the way an Oracle driver reports them.

#include <QHash>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <QString>
#include <string>
#include <string_view>

#include "platform/db/FieldType.h"
#include "platform/db/Param.h"
#include "platform/db/oracle/StaticType.h"

namespace r14::db {

// A column's declared type ("NUMBER(12,3)", "DATE", "VARCHAR2(60)"); Unknown for an expression.
DriverColumnType sqliteDeclaredType(std::string_view declared);

// A table's columns as the database declares them: (name, declared type) pairs.
using TableColumns = std::vector<std::pair<std::string, std::string>>;
// Reads them for a SQLite table name ("TORVA_PCP.QUARTEIO"); none for a table that does not exist.
using TableColumnsReader = std::function<TableColumns(const std::string& table)>;

// The statement that reads a table's columns (one bind, :TABELA, the table's name).
inline constexpr const char* kTableColumnsSql = "SELECT name, type FROM pragma_table_info(:TABELA)";

class SqliteTranslations {
public:
    explicit SqliteTranslations(TableColumnsReader reader) : reader_(std::move(reader)) {}

    // The SQLite text of an Oracle statement for binds of these types (Oracle converts values by
    // the columns' and the binds' types); DatabaseError when the adapter cannot translate it.
    const std::string& translate(const QString& oracleSql, const ParamList& params);
    // Forgets the translations and the tables' columns (another database, or its schema changed).
    void clear() {
        translations_.clear();
        tables_.clear();
    }

private:
    std::optional<std::string> declaredType(const std::string& table, const std::string& column);

    TableColumnsReader reader_;
    QHash<QString, std::string> translations_;  // by the statement's text and its binds' types
    std::map<std::string, std::map<std::string, std::string>> tables_;  // declared types by upper-cased column name
};

}  // namespace r14::db
