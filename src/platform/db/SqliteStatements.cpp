/*
 * Turns Oracle statements into SQLite text, keeping each translation, and reads the column types a
 * SQLite table declares as driver types. The dialect adapter may need a column's type while it
 * translates: translate() gives it a callback into declaredType(), which asks the reader supplied
 * by the backend. Translations and column types stay cached until clear(), so a backend has to
 * call it when it leaves a database.
 */
#include "platform/db/SqliteStatements.h"

#include <QRegularExpression>

#include "platform/db/Backend.h"
#include "platform/db/oracle/ExpressionTypes.h"
#include "platform/db/oracle/OracleDialect.h"

namespace r14::db {

// Case and surrounding blanks don't matter. NUMBER(12,3) gives FmtBCD with precision 12 and scale
// 3, NUMBER(5) gives BCD with 5 and 0. An empty or unrecognised declaration gives the default
// type.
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

namespace {

// Integer and Float fall in one group, so a bind that changes between them reuses the same
// translation.
oracle::StaticType typeGroupOf(const Param& param) {
    switch (param.type()) {
        case ParamType::String: return oracle::StaticType::Text;
        case ParamType::Integer:
        case ParamType::Float: return oracle::StaticType::Number;
        case ParamType::Date:
        case ParamType::DateTime: return oracle::StaticType::Date;
        case ParamType::Unknown: break;
    }
    return oracle::StaticType::Unknown;
}

QString upperCase(const std::string& text) { return QString::fromUtf8(text).toUpper(); }

}  // namespace

// The reference points into the hash: use or copy it before the next translate() or clear(), since
// an insert may move the entries.
const std::string& SqliteTranslations::translate(const QString& oracleSql, const ParamList& params) {
    oracle::TypeContext context;
    QString key = oracleSql;
    for (const Param& param : params) {
        const oracle::StaticType type = typeGroupOf(param);
        context.binds[param.name().toUpper().toStdString()] = type;
        // The same text with a bind of another type needs another translation, so names and types
        // join the key. The null character keeps a name from running into the text before it.
        key += QChar(0) + param.name().toUpper() + QChar(u'0' + static_cast<int>(type));
    }
    auto found = translations_.find(key);
    if (found == translations_.end()) {
        // Needed only for a new translation. The callback may run a query on the connection in the
        // middle of translating.
        context.declaredType = [this](const std::string& table, const std::string& column) { return declaredType(table, column); };
        try {
            found = translations_.insert(key, oracle::translateToSqlite(oracleSql.toStdString(), context).sql);
        } catch (const oracle::DialectError& e) {
            throw DatabaseError(e.what());
        }
    }
    return *found;
}

std::optional<std::string> SqliteTranslations::declaredType(const std::string& table, const std::string& column) {
    auto found = tables_.find(table);
    if (found == tables_.end()) {
        std::map<std::string, std::string> columns;
        if (reader_)
            for (const auto& [name, declared] : reader_(table)) columns[upperCase(name).toStdString()] = declared;
        // A table without columns is stored too, as an empty map, so it is not asked for again
        // until clear(). If the reader throws, nothing is stored and the next call asks again.
        found = tables_.emplace(table, std::move(columns)).first;
    }
    const auto type = found->second.find(upperCase(column).toStdString());
    if (type == found->second.end()) return std::nullopt;
    return type->second;
}

}  // namespace r14::db
