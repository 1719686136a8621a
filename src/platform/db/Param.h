#pragma once
// A statement parameter: a name taken from a ":name" reference in the statement text, a type
// given when the value is set, and the value (null allowed).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace r14::db {

enum class ParamType { Unknown, String, Integer, Float, Date, DateTime };

class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull() || !value_.isValid(); }

    void setAsString(const QString& value);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsDate(const QDate& value);
    void setAsDateTime(const QDateTime& value);
    // No value, typed as text.
    void clear();

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    QVariant value_;
};

using ParamList = std::vector<Param>;

// The parameter of that name (names ignore letter case), or none.
Param* findParam(ParamList& params, const QString& name);

}  // namespace r14::db
