/*
 * Binds one input value to each "?" of a statement, looking the parameter up by name at every
 * position, so a name used twice is bound twice with separate copies. Each value is copied into a
 * slot and ODBC receives the slot's address. The driver reads that memory when the statement
 * executes, so this object must still be alive then. A deque holds the slots because growing it at
 * the end leaves the addresses already bound valid.
 */
#include "platform/db/odbc/OdbcParams.h"

#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"

namespace r14::db::odbc {

namespace {
// The first parameter whose name matches, ignoring case, is used; a null pointer means there is
// none.
const Param* findParam(const ParamList& params, const std::string& upperName) {
    const QString name = QString::fromStdString(upperName);
    for (const Param& param : params)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0) return &param;
    return nullptr;
}
}  // namespace

BoundParams::BoundParams(const Handle& statement, const std::vector<std::string>& positions, const ParamList& params,
                         bool datesAsText, const FailureCheck& check) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Param* param = findParam(params, positions[i]);
        // This comes before the null test, so an Unknown parameter is refused even when it has no
        // value.
        if (param && param->type() == ParamType::Unknown)
            throw DatabaseError("Parâmetro '" + param->name().toStdString() + "': tipo de dado desconhecido");
        Slot& slot = slots_.emplace_back();
        // A variable with no parameter behind it is null, as an unbound variable is on SQLite.
        const ParamType type = param ? param->type() : ParamType::String;
        const bool null = !param || param->isNull();
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLPOINTER value = nullptr;
        SQLLEN capacity = 0;
        switch (type) {
            case ParamType::Integer:
                cType = SQL_C_SBIGINT;
                sqlType = SQL_BIGINT;
                size = 19;
                if (!null) slot.integer = param->value().toLongLong();
                value = &slot.integer;
                break;
            case ParamType::Float:
                cType = SQL_C_DOUBLE;
                sqlType = SQL_DOUBLE;
                size = 15;
                if (!null) slot.real = param->value().toDouble();
                value = &slot.real;
                break;
            case ParamType::Date:
            case ParamType::DateTime:
                // cType stays SQL_C_CHAR here, which sends the date through the text branch after
                // the switch.
                if (datesAsText) {
                    if (!null) slot.text = toStorageText(param->value().toDateTime()).toStdString();
                    break;
                }
                cType = SQL_C_TYPE_TIMESTAMP;
                sqlType = SQL_TYPE_TIMESTAMP;
                // 19 is the length of yyyy-mm-dd hh:mm:ss. The stamp's fraction stays zero, so
                // milliseconds are not sent.
                size = 19;
                if (!null) {
                    const QDateTime moment = param->value().toDateTime();
                    slot.stamp.year = static_cast<SQLSMALLINT>(moment.date().year());
                    slot.stamp.month = static_cast<SQLUSMALLINT>(moment.date().month());
                    slot.stamp.day = static_cast<SQLUSMALLINT>(moment.date().day());
                    slot.stamp.hour = static_cast<SQLUSMALLINT>(moment.time().hour());
                    slot.stamp.minute = static_cast<SQLUSMALLINT>(moment.time().minute());
                    slot.stamp.second = static_cast<SQLUSMALLINT>(moment.time().second());
                }
                value = &slot.stamp;
                break;
            default:
                if (!null) slot.text = param->value().toString().toStdString();
                break;
        }
        if (cType == SQL_C_CHAR) {
            // The pointer is taken only once the text is final, since assigning to the string may
            // move its storage. The declared size is at least 1, while the indicator carries the
            // true length: "abc" gives 3 and 3, an empty text 1 and 0.
            value = slot.text.data();
            capacity = static_cast<SQLLEN>(slot.text.size());
            size = std::max<SQLULEN>(1, slot.text.size());
            slot.indicator = static_cast<SQLLEN>(slot.text.size());
        }
        // Must follow the text branch, which has just stored a length in the indicator.
        if (null) slot.indicator = SQL_NULL_DATA;
        check(SQLBindParameter(statement.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size, 0,
                               value, capacity, &slot.indicator),
              statement);
    }
}

}  // namespace r14::db::odbc
