/*
 * Each setter changes type and value together, so a null still carries the type it is to be bound
 * with.
 */
#include "platform/db/Param.h"

namespace r14::db {

// The pointer refers into the vector and holds only until the list grows or is replaced.
Param* findParam(ParamList& params, const QString& name) {
    for (Param& p : params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

void Param::setAsString(const QString& value) {
    type_ = ParamType::String;
    // Oracle keeps no empty texts: an empty string is a null.
    value_ = value.isEmpty() ? QVariant() : QVariant(value);
}

void Param::setAsInteger(qint64 value) {
    type_ = ParamType::Integer;
    value_ = QVariant::fromValue(value);
}

void Param::setAsFloat(double value) {
    type_ = ParamType::Float;
    value_ = value;
}

// Stored as a date-time at midnight, so Date and DateTime values are read back alike; an invalid
// date becomes a null typed as Date.
void Param::setAsDate(const QDate& value) {
    type_ = ParamType::Date;
    value_ = value.isValid() ? QVariant(QDateTime(value, QTime(0, 0))) : QVariant();
}

void Param::setAsDateTime(const QDateTime& value) {
    type_ = ParamType::DateTime;
    value_ = value.isValid() ? QVariant(value) : QVariant();
}

void Param::clear() {
    type_ = ParamType::String;
    value_ = QVariant();
}

}  // namespace r14::db
