#pragma once
// What every connection to a SQLite plant database shares, whether opened here or through the
// SQLite ODBC driver: the module's Oracle statements translated once per text, and the declared
// column types read the way an Oracle driver reports them.

#include <QHash>
#include <QString>
#include <string>
#include <string_view>

#include "platform/db/FieldType.h"

namespace r14::db {

// A column's declared type ("NUMBER(12,3)", "DATE", "VARCHAR2(60)"); Unknown for an expression.
DriverColumnType sqliteDeclaredType(std::string_view declared);

class SqliteTranslations {
public:
    // The SQLite text of an Oracle statement; DatabaseError when the adapter cannot translate it.
    const std::string& translate(const QString& oracleSql);
    void clear() { translations_.clear(); }

private:
    QHash<QString, std::string> translations_;
};

}  // namespace r14::db
