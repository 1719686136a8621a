/*
 * Turns an executed statement's result into dataset rows by one of two routes, chosen in the
 * constructor once the columns are described. Either whole blocks are fetched into arrays bound to
 * the statement, or rows are fetched singly and each value is pulled with SQLGetData. Both routes
 * feed the builder one value per column, in column order, and share the text conversion. When the
 * end is reached or the result is closed, a flag makes further reads return 0 without touching the
 * statement. The statement is only referenced, so it must outlive this object.
 */
#include "platform/db/odbc/OdbcResult.h"

#include "platform/db/SqliteStatements.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace r14::db::odbc {

namespace {

// Widest value bound in a block; wider (or unbounded) columns are read piece by piece.
constexpr SQLLEN kMaxBoundWidth = 16 * 1024;
// Bytes of bound buffers per block, whatever the block size asked.
constexpr SQLLEN kMaxBlockBytes = 32 * 1024 * 1024;
constexpr SQLLEN kPieceBytes = 64 * 1024;

// The fraction field is ignored, leaving whole seconds: 13:30:15 is passed on as 48615.
double timestampDays(const SQL_TIMESTAMP_STRUCT& ts) {
    // Wall-clock fields straight to days: no time zone (and no system call) on the way.
    return toDays(QDate(ts.year, ts.month, ts.day), ts.hour * 3600 + ts.minute * 60 + ts.second);
}

// SQLite writes an integer as plain digits and a real always with a point or an exponent.
enum class TextNumber { None, Integer, Real };
// Only the output matching the returned kind is meaningful. "-12" is an Integer and "3.5" a Real,
// while "1e5", ".5" and a lone "-" are None and stay text.
TextNumber sqliteNumber(std::string_view text, std::int64_t& integer, double& real) {
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return TextNumber::None;
    const char* end = text.data() + text.size();
    if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        if (digits.size() > 1 && digits.front() == '0') return TextNumber::None;  // "0012" is a code, not a number
        const auto [at, error] = std::from_chars(text.data(), end, integer);
        // Digits beyond the 64-bit range, such as 9223372036854775808, make from_chars fail, so
        // the value stays text instead of being rounded.
        return error == std::errc() && at == end ? TextNumber::Integer : TextNumber::None;
    }
    const auto point = digits.find('.');
    if (point == std::string_view::npos || point + 1 == digits.size() || digits[point + 1] < '0' || digits[point + 1] > '9')
        return TextNumber::None;
    // A leading zero must stand alone before the point: "0.5" is a number, "00.5" is text.
    if (point > 1 && digits.front() == '0') return TextNumber::None;
    // from_chars ignores the locale, so the point is the separator everywhere. It stops at the
    // second point of "1.2.3", and the end check then rejects that text.
    const auto [at, error] = std::from_chars(text.data(), end, real, std::chars_format::general);
    return error == std::errc() && at == end ? TextNumber::Real : TextNumber::None;
}

// The SQLite ODBC driver gives a declared type's name and its size, and hands a NUMBER's scale in
// the precision field: put the declaration back together ("NUMBER(12,3)").
std::string sqliteDeclaration(const std::string& typeName, SQLULEN size, SQLLEN scaleField) {
    const QString upper = QString::fromStdString(typeName).toUpper();
    const bool decimal = upper == QLatin1String("NUMBER") || upper == QLatin1String("NUMERIC") || upper == QLatin1String("DECIMAL");
    // NUMBER with size 12 and field 3 becomes NUMBER(12,3). With 10 in both, the field is taken as
    // repeating the precision and the result is NUMBER(10).
    if (!decimal || scaleField <= 0) return typeName;
    if (static_cast<SQLULEN>(scaleField) == size) return typeName + "(" + std::to_string(size) + ")";
    return typeName + "(" + std::to_string(size) + "," + std::to_string(scaleField) + ")";
}

}  // namespace

// One column as described, plus its arrays on the bound route: blockRows_ values of width bytes
// back to back, and one indicator per row holding a length or the null mark. The driver keeps
// pointers into both vectors, so they must not be resized after bindBlock(). On the row-by-row
// route they stay empty.
struct OdbcResult::Column {
    QString name;
    DriverColumnType type;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLLEN width = 0;    // bytes per bound value
    bool unbounded = false;
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;
};

OdbcResult::OdbcResult(const Handle& statement, ValueStyle style, int blockRows, bool rowByRow, FailureCheck check)
    : statement_(statement), style_(style), blockRows_(blockRows), rowByRow_(rowByRow), check_(std::move(check)) {
    // The columns must be described first, because one unbounded column moves the whole result to
    // the row-by-row route. The caller can also ask for that route, as when reading again after
    // BlockTooNarrow.
    describe();
    for (const Column& column : columns_) rowByRow_ = rowByRow_ || column.unbounded;
    if (style_ == ValueStyle::SqliteText) rowByRow_ = true;  // its widths are not the values' widths
    if (!rowByRow_) bindBlock();
}

OdbcResult::~OdbcResult() {
    // The statement outlives this object and may still hold the addresses of the column buffers,
    // rowStatus_ and fetched_. Unless they are cleared, a later fetch would write into freed
    // memory. The return codes are not passed to check_, since it throws and a destructor must
    // not.
    SQLFreeStmt(statement_.get(), SQL_UNBIND);
    SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
}

void OdbcResult::describe() {
    SQLSMALLINT count = 0;
    check_(SQLNumResultCols(statement_.get(), &count), statement_);
    columns_.resize(static_cast<std::size_t>(count));
    for (SQLUSMALLINT i = 0; i < count; ++i) {
        Column& column = columns_[i];
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check_(SQLDescribeCol(statement_.get(), i + 1, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable),
               statement_);
        column.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
        if (style_ == ValueStyle::SqliteText) {
            SQLCHAR typeName[128] = {};
            SQLSMALLINT typeNameLength = 0;
            SQLLEN scaleField = 0;
            SQLColAttribute(statement_.get(), i + 1, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameLength, nullptr);
            SQLColAttribute(statement_.get(), i + 1, SQL_DESC_PRECISION, nullptr, 0, nullptr, &scaleField);
            // An expression has no declared type: its values decide, as on the embedded connection.
            // The driver names no table for it (its base column name is the expression's label,
            // and its type name a guess from the first row's value).
            SQLCHAR baseTable[256] = {};
            SQLSMALLINT baseLength = 0;
            SQLColAttribute(statement_.get(), i + 1, SQL_DESC_BASE_TABLE_NAME, baseTable, sizeof baseTable, &baseLength, nullptr);
            if (baseTable[0] != '\0')
                column.type = sqliteDeclaredType(sqliteDeclaration(reinterpret_cast<const char*>(typeName), size, scaleField));
            // The reported type only separates bytes from text here. Nothing gets bound in this
            // style, so width stays 0.
            const bool binary = sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
            column.cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
            column.unbounded = true;
            continue;
        }
        switch (sqlType) {
            // Eighteen digits are the most that surely fit a signed 64-bit integer, whose maximum
            // has nineteen. A NUMBER(18) is therefore fetched as an integer, but a NUMBER(19), or
            // one with no reported size, as a double.
            case SQL_DECIMAL:
            case SQL_NUMERIC:
                column.type = digits > 0 ? DriverColumnType{DriverType::FmtBCD, static_cast<int>(size), digits}
                                         : DriverColumnType{DriverType::BCD, static_cast<int>(size), 0};
                // Whole numbers that fit travel as integers; anything else as a double, never as
                // text (a session's decimal separator would change it).
                column.cType = digits == 0 && size >= 1 && size <= 18 ? SQL_C_SBIGINT : SQL_C_DOUBLE;
                column.width = 8;
                break;
            case SQL_BIT:
            case SQL_TINYINT:
            case SQL_SMALLINT:
            case SQL_INTEGER:
                column.type = {DriverType::Int32};
                column.cType = SQL_C_SBIGINT;
                column.width = 8;
                break;
            case SQL_BIGINT:
                column.type = {DriverType::Int64};
                column.cType = SQL_C_SBIGINT;
                column.width = 8;
                break;
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE:
                column.type = {DriverType::Double};
                column.cType = SQL_C_DOUBLE;
                column.width = 8;
                break;
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIMESTAMP:
            case SQL_DATETIME:
            case SQL_TIMESTAMP:
                column.type = {DriverType::DateTime};
                column.cType = SQL_C_TYPE_TIMESTAMP;
                column.width = sizeof(SQL_TIMESTAMP_STRUCT);
                break;
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
                column.type = {DriverType::Blob};
                column.cType = SQL_C_BINARY;
                column.width = static_cast<SQLLEN>(size);
                // A reported size of 0 means the width is unknown, so no buffer can be sized for
                // it.
                column.unbounded = sqlType == SQL_LONGVARBINARY || size == 0 || column.width > kMaxBoundWidth;
                break;
            default:
                // Texts (and anything else, read as its text), in UTF-8: up to four bytes a character.
                column.type = {DriverType::String};
                column.cType = SQL_C_CHAR;
                // The extra byte is for the terminator: 100 characters need 401 bytes. The limit
                // falls between 4095 characters (16381 bytes, bound) and 4096 (16385 bytes, read
                // in pieces).
                column.width = static_cast<SQLLEN>(size) * 4 + 1;
                column.unbounded = sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || size == 0 ||
                                   column.width > kMaxBoundWidth;
                break;
        }
    }
}

void OdbcResult::bindBlock() {
    SQLLEN rowBytes = 0;
    for (const Column& column : columns_) rowBytes += column.width + static_cast<SQLLEN>(sizeof(SQLLEN));
    // The block shrinks to fit the byte limit but keeps at least one row. With 8-byte indicators,
    // twenty columns of 4000 characters take 20 * (16001 + 8) = 320180 bytes a row, so a request
    // for 1000 rows becomes 104. This has to be settled before the arrays below are sized.
    if (rowBytes > 0) blockRows_ = static_cast<int>(std::max<SQLLEN>(1, std::min<SQLLEN>(blockRows_, kMaxBlockBytes / rowBytes)));
    const SQLHSTMT stmt = statement_.get();
    check_(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0), statement_);
    check_(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(blockRows_)), 0),
           statement_);
    rowStatus_.assign(static_cast<std::size_t>(blockRows_), SQL_ROW_NOROW);
    // From here on the driver writes to rowStatus_ and fetched_ at each fetch, so neither may move
    // while the statement keeps these pointers.
    check_(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, rowStatus_.data(), 0), statement_);
    check_(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0), statement_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        // Row r's value starts at width * r. For fixed-size C types the driver steps by the type's
        // own size and ignores the length given, so width has to equal that size exactly.
        column.buffer.assign(static_cast<std::size_t>(column.width) * static_cast<std::size_t>(blockRows_), 0);
        column.indicators.assign(static_cast<std::size_t>(blockRows_), 0);
        check_(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), column.cType, column.buffer.data(), column.width,
                          column.indicators.data()),
               statement_);
    }
}

std::vector<QString> OdbcResult::columnNames() const {
    std::vector<QString> names;
    for (const Column& column : columns_) names.push_back(column.name);
    return names;
}

std::vector<DriverColumnType> OdbcResult::columnTypes() const {
    std::vector<DriverColumnType> types;
    for (const Column& column : columns_) types.push_back(column.type);
    return types;
}

int OdbcResult::readBlock(Dataset::Builder& rows) {
    // A statement without result columns has no cursor, and fetching from it would be an error, so
    // it simply gives no rows.
    if (finished_ || columns_.empty()) return 0;
    return rowByRow_ ? readRows(rows) : readBoundBlock(rows);
}

// Closes the cursor but leaves the bindings, which the destructor removes.
void OdbcResult::close() {
    finished_ = true;
    SQLFreeStmt(statement_.get(), SQL_CLOSE);
}

int OdbcResult::readBoundBlock(Dataset::Builder& rows) {
    fetched_ = 0;
    const SQLRETURN rc = SQLFetchScroll(statement_.get(), SQL_FETCH_NEXT, 0);
    if (rc == SQL_NO_DATA) {
        finished_ = true;
        return 0;
    }
    if (!SQL_SUCCEEDED(rc)) check_(rc, statement_);
    int added = 0;
    for (SQLULEN row = 0; row < fetched_; ++row) {
        // A fetch can succeed as a whole while one of its rows failed. Passing SQL_ERROR makes
        // check_ raise the failure from the statement's diagnostics.
        if (rowStatus_[row] == SQL_ROW_ERROR) check_(SQL_ERROR, statement_);
        if (rowStatus_[row] == SQL_ROW_NOROW) continue;
        for (Column& column : columns_) {
            const SQLLEN indicator = column.indicators[row];
            const char* value = column.buffer.data() + static_cast<std::size_t>(column.width) * row;
            if (indicator == SQL_NULL_DATA) {
                rows.addNull();
                continue;
            }
            switch (column.cType) {
                case SQL_C_SBIGINT: {
                    std::int64_t integer;
                    // The buffer is an array of chars, so the value is copied out; reading it
                    // through a cast pointer would break the aliasing rules.
                    std::memcpy(&integer, value, sizeof integer);
                    rows.addInteger(integer);
                    break;
                }
                case SQL_C_DOUBLE: {
                    double real;
                    std::memcpy(&real, value, sizeof real);
                    rows.addReal(real);
                    break;
                }
                case SQL_C_TYPE_TIMESTAMP: {
                    SQL_TIMESTAMP_STRUCT stamp;
                    std::memcpy(&stamp, value, sizeof stamp);
                    rows.addDateTime(timestampDays(stamp));
                    break;
                }
                case SQL_C_BINARY:
                    // The indicator gives the value's full length, so one larger than the buffer
                    // means the value was cut. Earlier values of this block are already in the
                    // builder when this throws.
                    if (indicator == SQL_NO_TOTAL || indicator > column.width) throw BlockTooNarrow();
                    rows.addBlob(value, static_cast<int>(indicator));
                    break;
                default:
                    // One byte of the width belongs to the terminator: a width of 401 holds at
                    // most 400 bytes of text.
                    if (indicator == SQL_NO_TOTAL || indicator > column.width - 1) throw BlockTooNarrow();
                    addText(std::string_view(value, static_cast<std::size_t>(indicator)), rows);
                    break;
            }
        }
        ++added;
    }
    // A short block is the last one, which spares a further fetch just to learn that no data is
    // left: with blocks of 100, receiving 37 rows ends the result.
    if (fetched_ < static_cast<SQLULEN>(blockRows_)) finished_ = true;
    return added;
}

int OdbcResult::readRows(Dataset::Builder& rows) {
    int added = 0;
    // On this route blockRows_ only limits the rows added per call; no buffer depends on it.
    while (added < blockRows_) {
        const SQLRETURN rc = SQLFetch(statement_.get());
        if (rc == SQL_NO_DATA) {
            finished_ = true;
            break;
        }
        if (!SQL_SUCCEEDED(rc)) check_(rc, statement_);
        // Columns are read in ascending order, which many drivers require of SQLGetData and which
        // is also the order the builder receives values in.
        for (std::size_t i = 0; i < columns_.size(); ++i) readValue(static_cast<int>(i), rows);
        ++added;
    }
    return added;
}

void OdbcResult::readValue(int index, Dataset::Builder& rows) {
    const Column& column = columns_[static_cast<std::size_t>(index)];
    const SQLHSTMT stmt = statement_.get();
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    SQLLEN indicator = 0;
    auto get = [&](SQLSMALLINT cType, void* target, SQLLEN size) {
        const SQLRETURN rc = SQLGetData(stmt, number, cType, target, size, &indicator);
        // SQL_NO_DATA is let through because it tells the piecewise loop below that the value has
        // been fully delivered.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) check_(rc, statement_);
        return rc;
    };
    switch (column.cType) {
        case SQL_C_SBIGINT: {
            std::int64_t integer = 0;
            get(column.cType, &integer, sizeof integer);
            if (indicator == SQL_NULL_DATA) rows.addNull();
            else rows.addInteger(integer);
            return;
        }
        case SQL_C_DOUBLE: {
            double real = 0;
            get(column.cType, &real, sizeof real);
            if (indicator == SQL_NULL_DATA) rows.addNull();
            else rows.addReal(real);
            return;
        }
        case SQL_C_TYPE_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT stamp{};
            get(column.cType, &stamp, sizeof stamp);
            if (indicator == SQL_NULL_DATA) rows.addNull();
            else rows.addDateTime(timestampDays(stamp));
            return;
        }
        default: break;
    }
    // Texts and bytes, piece by piece: a text piece ends with a terminating zero.
    const bool text = column.cType != SQL_C_BINARY;
    std::string value;
    std::vector<char> piece(kPieceBytes);
    // Each call continues where the previous one stopped, and the indicator gives what remained
    // before it. A 150000-byte text reports 150000, 84465 and 18930, and arrives as 65535 + 65535
    // + 18930 bytes.
    while (true) {
        const SQLRETURN rc = get(column.cType, piece.data(), static_cast<SQLLEN>(piece.size()));
        if (rc == SQL_NO_DATA) break;
        if (indicator == SQL_NULL_DATA) {
            rows.addNull();
            return;
        }
        const SQLLEN room = static_cast<SQLLEN>(piece.size()) - (text ? 1 : 0);
        // SQL_SUCCESS_WITH_INFO alone may be some other warning, so the piece counts as cut only
        // if the remaining length is unknown or exceeds the room. A cut piece fills the room
        // completely; otherwise the indicator is its length.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room);
        const SQLLEN got = more ? room : indicator;
        value.append(piece.data(), static_cast<std::size_t>(got));
        if (!more) break;
    }
    // An empty text becomes a null in addText(), whereas empty bytes are stored as an empty BLOB.
    if (text) addText(value, rows);
    else rows.addBlob(value.data(), static_cast<int>(value.size()));
}

void OdbcResult::addText(std::string_view text, Dataset::Builder& rows) const {
    // Oracle has no empty texts: an empty value is a null there.
    if (text.empty()) {
        rows.addNull();
        return;
    }
    // The kind is decided value by value, so one column can yield integers, reals and texts in
    // different rows. In the Typed style, text is stored as it came.
    if (style_ == ValueStyle::SqliteText) {
        std::int64_t integer = 0;
        double real = 0;
        switch (sqliteNumber(text, integer, real)) {
            case TextNumber::Integer: rows.addInteger(integer); return;
            case TextNumber::Real: rows.addReal(real); return;
            case TextNumber::None: break;
        }
    }
    rows.addText(text);
}

}  // namespace r14::db::odbc
