#pragma once
// A spreadsheet as the module writes it: sheets of typed columns under a header row, numbers as
// numbers and dates and times as real date-times with their display format, so that they sort,
// filter and add up where the spreadsheet is opened (which shows the separators of its user's
// locale).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

namespace r14::spreadsheet {

// How a column's cells are kept and shown.
enum class ColumnKind : unsigned char {
    Text,
    Integer,   // "0": codes and counts, without thousands separators
    Decimal3,  // "#,##0.000": weights in kilograms, to the gram
    Date,      // "dd/mm/yyyy"
    Time,      // "hh:mm:ss"
    DateTime,  // "dd/mm/yyyy hh:mm:ss"
};

struct Column {
    QString caption;
    ColumnKind kind = ColumnKind::Text;
    bool summed = false;  // its sum goes to the sheet's totals row
};

// One cell: empty, a number or a text. Date, Time and DateTime columns take day counts since
// 30/12/1899 (the whole part the date, the fraction the time of day), as the module's datasets
// carry date-times; date(), time() and dateTime() make them.
class Value {
public:
    Value() = default;
    Value(double number) : kind_(Kind::Number), number_(number) {}
    Value(int number) : Value(static_cast<double>(number)) {}
    Value(qint64 number) : Value(static_cast<double>(number)) {}
    Value(QString text) : kind_(Kind::Text), text_(std::move(text)) {}
    Value(const char* text) : Value(QString::fromUtf8(text)) {}

    // Empty when the date or time is not valid.
    static Value date(const QDate& date);
    static Value time(const QTime& time);
    static Value dateTime(const QDateTime& moment);

    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }
    double number() const { return number_; }
    const QString& text() const { return text_; }

    friend bool operator==(const Value&, const Value&) = default;

private:
    enum class Kind : unsigned char { Empty, Number, Text };
    Kind kind_ = Kind::Empty;
    double number_ = 0;
    QString text_;
};

using Row = std::vector<Value>;

// Rows read while the sheet is written, so that a large result is not copied first: `read` fills
// `values` (one per column, all empty on entry) with row `row`, asked for once each, in order.
struct RowSource {
    int count = 0;
    std::function<void(int row, Row& values)> read;
};

struct SheetOptions {
    bool boldHeader = true;
    bool freezeHeader = true;  // the header stays in view while the rows scroll under it
    bool autoFilter = true;    // over the header and the rows
    // Not empty: a bold row after the rows, this caption in the first column and the sums of the
    // summed columns (formulas, with their values already worked out).
    QString totalsCaption;
};

struct Sheet {
    QString name;  // at most 31 characters, none of []:*?/\ .
    std::vector<Column> columns;
    std::vector<Row> rows;  // the rows, unless `source` reads them
    RowSource source;
    SheetOptions options;

    int rowCount() const { return source.read ? source.count : static_cast<int>(rows.size()); }
};

struct SpreadsheetContent {
    QString title;  // the document's title property; none when empty
    std::vector<Sheet> sheets;
};

struct WriteOptions {
    // Rows written and rows in all, every few thousand rows; false stops and leaves no file (the
    // call then returns false).
    std::function<bool(int rowsDone, int rowsTotal)> progress;
};

// Writes `content` to `path` as an .xlsx workbook, whole or not at all: the file is written
// beside its final place under a temporary name and renamed over it when complete, following
// symbolic links to their last target, so a failure leaves no half-written file and an existing
// file as it was. True when written; false when stopped through the progress callback. A
// files::FileError naming the file when it cannot be written or its target is not a regular file.
bool writeSpreadsheet(const SpreadsheetContent& content, const QString& path, const WriteOptions& options = {});

}  // namespace r14::spreadsheet
