#include "platform/db/SqliteStatements.h"

#include <QRegularExpression>

#include "platform/db/Backend.h"
#include "platform/db/oracle/OracleDialect.h"

namespace r14::db {

DriverColumnType sqliteDeclaredType(std::string_view declared) {
    if (declared.empty()) return {};
    const QString text = QString::fromLatin1(declared.data(), static_cast<qsizetype>(declared.size())).trimmed().toUpper();
    static const QRegularExpression number(QStringLiteral(R"(^(NUMBER|NUMERIC|DECIMAL)\s*(\(\s*(\d+)\s*(,\s*(\d+)\s*)?\))?$)"));
    const auto match = number.match(text);
    if (match.hasMatch()) {
        if (match.captured(3).isEmpty()) return {DriverType::FmtBCD, 38, 38};
        const int precision = match.captured(3).toInt();
        const int scale = match.captured(5).isEmpty() ? 0 : match.captured(5).toInt();
        return {scale > 0 ? DriverType::FmtBCD : DriverType::BCD, precision, scale};
    }
    if (text == QLatin1String("DATE") || text.startsWith(QLatin1String("TIMESTAMP"))) return {DriverType::DateTime};
    if (text.startsWith(QLatin1String("INT"))) return {DriverType::Int64};
    if (text == QLatin1String("REAL") || text == QLatin1String("FLOAT") || text == QLatin1String("DOUBLE"))
        return {DriverType::Double};
    if (text.contains(QLatin1String("CHAR")) || text.contains(QLatin1String("TEXT")) || text.contains(QLatin1String("CLOB")))
        return {DriverType::String};
    if (text.contains(QLatin1String("BLOB")) || text.contains(QLatin1String("RAW"))) return {DriverType::Blob};
    return {};
}

const std::string& SqliteTranslations::translate(const QString& oracleSql) {
    auto found = translations_.find(oracleSql);
    if (found == translations_.end()) {
        try {
            found = translations_.insert(oracleSql, oracle::translateToSqlite(oracleSql.toStdString()).sql);
        } catch (const oracle::DialectError& e) {
            throw DatabaseError(e.what());
        }
    }
    return *found;
}

}  // namespace r14::db
