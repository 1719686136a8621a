#pragma once
// In-memory dataset: every row of a result, fields by name in result order, a current row, and
// edits kept in memory only (nothing is ever written back to the database).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/FieldType.h"

namespace r14::db {

struct Field {
    QString name;
    FieldType type = FieldType::String;
    // How a provider would use the field if rows were ever written back (in update, in where, ...).
    int providerFlags = 3;
    bool required = false;
};

// Date-times cross the module as a count of days since 30/12/1899 (whole part the date, fraction the time).
double toDays(const QDateTime& value);
// The same from a date and the seconds since its midnight, with no time zone involved.
double toDays(const QDate& date, int secondsOfDay);
QDateTime fromDays(double days);

// fromDays for values that come again and again (a shipping day row after row): the conversion to
// local time, the costly part, is made once for a run of equal values.
class MomentCache {
public:
    const QDateTime& at(double days);

private:
    double days_ = std::numeric_limits<double>::quiet_NaN();
    QDateTime moment_;
};
// The database layer's text form of a date-time, "YYYY-MM-DD HH:MM:SS".
QString toStorageText(const QDateTime& value);
// Parses the storage form ("YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD"); false when the text is not one.
bool parseStorageText(std::string_view text, double& days);

class Dataset {
public:
    class Builder;

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const Field& field(int column) const { return fields_.at(column); }
    const std::vector<Field>& fields() const { return fields_; }
    Field& fieldRef(int column) { return fields_.at(column); }
    // -1 when there is no such field; names compare without regard to letter case.
    int fieldIndex(QStringView name) const;
    // Throws std::out_of_range naming the field when it does not exist.
    int requireField(QStringView name) const;

    int rowCount() const { return rowCount_; }
    bool isEmpty() const { return rowCount_ == 0; }

    // Current row; -1 on an empty dataset.
    int recNo() const { return current_; }
    void first() { current_ = rowCount_ > 0 ? 0 : -1; eof_ = rowCount_ == 0; }
    void last() { current_ = rowCount_ - 1; eof_ = rowCount_ == 0; }
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return eof_; }

    bool isNull(int row, int column) const { return kind(row, column) == Null; }
    QVariant value(int row, int column) const;
    QString asString(int row, int column) const;
    double asDouble(int row, int column) const;
    // A date-time cell (days since 1899-12-30) as a local moment.
    const QDateTime& asDateTime(int row, int column) const { return moments_.at(asDouble(row, column)); }
    qint64 asInteger(int row, int column) const;

    // Current-row shorthands by field name.
    QVariant value(QStringView name) const { return value(current_, requireField(name)); }
    QString asString(QStringView name) const { return asString(current_, requireField(name)); }
    bool isNull(QStringView name) const { return isNull(current_, requireField(name)); }

    // In-memory edit of one field; the value is converted to the field's type.
    void setValue(int row, int column, const QVariant& value);

    // One result fetched in parts made into one dataset. Each part holds its rows in the order of
    // the statement, ascending on the `keys` columns as the database sorts them (nulls last, texts
    // in their byte order); the result keeps that order, and on equal keys a row of an earlier
    // part comes first. The parts must have the same fields; a field that is all nulls in a part
    // takes its type from the others, and whole numbers meeting decimals become decimals. Empty
    // when the parts' types disagree otherwise (the caller fetches the result in one piece then).
    static std::unique_ptr<Dataset> mergeSorted(std::vector<std::unique_ptr<Dataset>> parts, const std::vector<int>& keys);

private:
    // Columns apart, each a kind and a value per row: nine bytes a cell, and a column grows alone.
    // A text that repeats is kept once as a QString (Text); one that does not stays in the UTF-8
    // the driver gave, back to back with the column's others (Utf8), and becomes a QString only
    // when read.
    enum Kind : std::uint8_t { Null, Int, Real, Text, Utf8, Bytes };
    union Value {
        std::int64_t i;
        double d;
        std::uint32_t index;  // into the column's texts or blobs
        struct {
            std::uint32_t at, size;
        } utf8;  // within the column's utf8 text
    };
    struct Column {
        std::vector<Kind> kinds;
        std::vector<Value> values;
        // Instead of `values` once the column is settled, when every value fits in 32 bits (whole
        // numbers, shared texts): most of a report's columns, at half the room.
        std::vector<std::int32_t> narrow;
        bool isNarrow = false;
        std::vector<QString> texts;
        std::string utf8;
        std::vector<QByteArray> blobs;

        std::string_view utf8Of(Value v) const { return std::string_view(utf8).substr(v.utf8.at, v.utf8.size); }
        QString textOf(Kind k, Value v) const;
        Value valueAt(std::size_t row) const;
        void narrowValues();
        void widenValues();
    };
    struct Cell {
        Kind& kind;
        Value& value;
    };

    // Throws std::out_of_range for a row or column that does not exist.
    std::size_t at(int row, int column) const;
    Kind kind(int row, int column) const { return columns_[column].kinds[at(row, column)]; }
    // How the rows compare on one column, as the database's ORDER BY puts them.
    static int compareCells(const Dataset& a, int rowA, const Dataset& b, int rowB, int column);
    Value payload(int row, int column) const { return columns_[column].valueAt(at(row, column)); }
    Cell cell(int row, int column);

    std::vector<Field> fields_;
    std::vector<Column> columns_;
    int rowCount_ = 0;
    mutable MomentCache moments_;
    int current_ = -1;
    bool eof_ = true;
};

// Collects raw values column by column, row by row, then settles each field's type.
class Dataset::Builder {
public:
    // `types` may hold DriverType::Unknown where the driver did not say; the values decide then.
    Builder(std::vector<QString> names, std::vector<DriverColumnType> types);

    void addNull();
    void addInteger(std::int64_t value);
    void addReal(double value);
    void addText(std::string_view utf8);
    void addBlob(const void* data, int size);
    void addDateTime(double days);

    std::unique_ptr<Dataset> finish();

private:
    Column& nextColumn();
    void settleColumn(int column);

    std::unique_ptr<Dataset> data_;
    std::vector<DriverColumnType> types_;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // A column's texts are shared while they repeat; a column whose first texts hardly repeat
    // (codes, descriptions with a number) keeps each text as it comes.
    struct TextPool {
        std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> indexes;
        // The previous row's text: sorted rows repeat it row after row, with no lookup.
        std::string last;
        std::uint32_t lastIndex = 0;
        int seen = 0;
        int repeats = 0;
        bool sharing = true;
    };
    std::vector<TextPool> interned_;
    int column_ = 0;
};

}  // namespace r14::db
