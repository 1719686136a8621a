/*
 * Holds a fetched result column by column: every cell has a kind and a small payload, which is the
 * number itself or a place in the column's pool of texts or blobs. The Builder takes cells row by
 * row, left to right; its finish() settles each column's field type, converts cells to suit it and
 * packs the payloads into 32 bits where they all fit. Readers then choose by cell kind first and
 * by field type where that is not enough, since dates are stored as plain day counts. Edits widen
 * a packed column again before writing.
 */
#include "platform/db/Dataset.h"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace r14::db {

namespace {
// Day zero of the day counts: the whole part counts days from here and the fraction is the time of
// day, so 1900-01-01 06:00 is 2.25.
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

// Reads `count` decimal digits from `at`; the caller must have checked that they lie inside the
// text. `ok` is only ever set to false, so one flag can serve several calls and be tested once at
// the end.
int digits(std::string_view text, std::size_t at, std::size_t count, bool& ok) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whole numbers below 1e15 are written in full, without an exponent; 1e15 itself comes out as
// "1e+15". Others get 15 significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3". The
// decimal separator is a dot whatever the locale.
QString numberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}
}  // namespace

double toDays(const QDateTime& value) {
    const qint64 days = kEpoch.daysTo(value.date());
    // Whole seconds only: milliseconds are dropped, not rounded.
    const int seconds = value.time().msecsSinceStartOfDay() / 1000;
    return static_cast<double>(days) + seconds / kSecondsPerDay;
}

double toDays(const QDate& date, int secondsOfDay) {
    return static_cast<double>(kEpoch.daysTo(date)) + secondsOfDay / kSecondsPerDay;
}

QDateTime fromDays(double days) {
    // Rounding down, not towards zero, keeps the time of day positive before the epoch: -0.25
    // splits into day -1 and 0.75, which is 1899-12-29 18:00.
    const double whole = std::floor(days);
    const qint64 seconds = std::llround((days - whole) * kSecondsPerDay);
    // A fraction just under one day may round to 86400 seconds; adding seconds to midnight carries
    // that into the next day.
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addSecs(seconds);
}

// Keeps the last conversion, so a run of equal dates is worked out once. The reference returned is
// overwritten by the next call with a different value.
const QDateTime& MomentCache::at(double days) {
    if (days != days_) {
        moment_ = fromDays(days);
        days_ = days;
    }
    return moment_;
}

QString toStorageText(const QDateTime& value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Accepts exactly "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" and writes `days` only on success. The
// length test comes first because the fixed positions read below rely on it. Impossible dates such
// as 2023-02-30 are refused, and so is 24:00:00.
bool parseStorageText(std::string_view text, double& days) {
    if (text.size() != 10 && text.size() != 19) return false;
    if (text[4] != '-' || text[7] != '-') return false;
    bool ok = true;
    const int year = digits(text, 0, 4, ok), month = digits(text, 5, 2, ok), day = digits(text, 8, 2, ok);
    int hour = 0, minute = 0, second = 0;
    if (text.size() == 19) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
        hour = digits(text, 11, 2, ok);
        minute = digits(text, 14, 2, ok);
        second = digits(text, 17, 2, ok);
    }
    if (!ok) return false;
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return false;
    days = static_cast<double>(kEpoch.daysTo(date)) + (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    return true;
}

// ---- Dataset ----

int Dataset::fieldIndex(QStringView name) const {
    // A linear search ignoring case; where two columns share a name, the first one wins.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int Dataset::requireField(QStringView name) const {
    const int index = fieldIndex(name);
    if (index < 0) throw std::out_of_range("Campo '" + name.toString().toStdString() + "' não encontrado");
    return index;
}

void Dataset::next() {
    // Stepping past the last row raises the end flag but leaves the position on that row.
    if (current_ + 1 < rowCount_) ++current_;
    else eof_ = true;
}

void Dataset::prior() {
    eof_ = false;
    if (current_ > 0) --current_;
}

void Dataset::moveTo(int row) {
    if (row < 0 || row >= rowCount_) throw std::out_of_range("Registro fora do intervalo");
    current_ = row;
    eof_ = false;
}

// A Text cell indexes the pool of ready strings; a Utf8 cell is a slice of the column's bytes,
// decoded anew on each call.
QString Dataset::Column::textOf(Kind k, Value v) const {
    if (k == Text) return texts[v.index];
    const std::string_view text = utf8Of(v);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Dataset::Value Dataset::Column::valueAt(std::size_t row) const {
    if (!isNarrow) return values[row];
    Value v{0};
    // Integers keep their sign when widened; for other kinds the 32 bits are a pool index and go
    // back to unsigned.
    if (kinds[row] == Int) v.i = narrow[row];
    else v.index = static_cast<std::uint32_t>(narrow[row]);
    return v;
}

// Packs the column's payloads from 64 to 32 bits, all or none. One integer outside the range, such
// as 2147483648, keeps the whole column wide, as does any Real, Bytes or Utf8 cell; a Utf8 payload
// needs both halves for its offset and length.
void Dataset::Column::narrowValues() {
    for (std::size_t r = 0; r < kinds.size(); ++r) {
        const Kind k = kinds[r];
        const bool fits = k == Null || k == Text || (k == Int && values[r].i >= std::numeric_limits<std::int32_t>::min() &&
                                                      values[r].i <= std::numeric_limits<std::int32_t>::max());
        if (!fits) return;
    }
    narrow.resize(kinds.size());
    for (std::size_t r = 0; r < kinds.size(); ++r)
        narrow[r] = kinds[r] == Int ? static_cast<std::int32_t>(values[r].i) : static_cast<std::int32_t>(values[r].index);
    values = std::vector<Value>();  // gives the room back, as assigning {} would not
    isNarrow = true;
}

void Dataset::Column::widenValues() {
    if (!isNarrow) return;
    values.resize(kinds.size());
    // valueAt() still has to read the packed array here, so the flag is cleared only after the
    // copy.
    for (std::size_t r = 0; r < kinds.size(); ++r) values[r] = valueAt(r);
    narrow = std::vector<std::int32_t>();
    isNarrow = false;
}

// Checks both coordinates but returns only the row, ready to index a column's arrays.
std::size_t Dataset::at(int row, int column) const {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= fieldCount())
        throw std::out_of_range("Registro ou campo fora do intervalo");
    return static_cast<std::size_t>(row);
}

// Gives write access to a cell's kind and payload in place.
Dataset::Cell Dataset::cell(int row, int column) {
    const std::size_t r = at(row, column);
    Column& c = columns_[column];
    c.widenValues();  // an edit may not fit
    return {c.kinds[r], c.values[r]};
}

QVariant Dataset::value(int row, int column) const {
    const Value v = payload(row, column);
    switch (kind(row, column)) {
        case Null: return {};
        case Int:
            // A decimal column's whole values are stored as integers; its values are doubles all the same.
            if (fields_[column].type == FieldType::Double) return static_cast<double>(v.i);
            return QVariant::fromValue<qint64>(v.i);
        case Real:
            if (fields_[column].type == FieldType::DateTimeStamp) return moments_.at(v.d);
            return v.d;
        case Text:
        case Utf8: return columns_[column].textOf(kind(row, column), v);
        case Bytes: return columns_[column].blobs[v.index];
    }
    return {};
}

// Dates at midnight are shown without a time. A decimal column's whole values, stored as integers,
// read the same as numberText() would give: 5 and 5.0 are both "5".
QString Dataset::asString(int row, int column) const {
    const Value v = payload(row, column);
    switch (kind(row, column)) {
        case Null: return {};
        case Int: return QString::number(v.i);
        case Real:
            if (fields_[column].type == FieldType::DateTimeStamp) {
                const QDateTime& moment = moments_.at(v.d);
                return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("dd/MM/yyyy"))
                                                    : moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            }
            return numberText(v.d);
        case Text:
        case Utf8: return columns_[column].textOf(kind(row, column), v);
        case Bytes: return QString::fromLatin1(columns_[column].blobs[v.index]);
    }
    return {};
}

// Null and blob cells count as 0. Text must be a complete number with a dot as separator: "1,5"
// and an empty text both throw.
double Dataset::asDouble(int row, int column) const {
    const Value v = payload(row, column);
    switch (kind(row, column)) {
        case Int: return static_cast<double>(v.i);
        case Real: return v.d;
        case Text:
        case Utf8: {
            const QString text = columns_[column].textOf(kind(row, column), v);
            bool ok = false;
            const double number = text.toDouble(&ok);
            if (!ok) throw std::invalid_argument("'" + text.toStdString() + "' não é um número válido");
            return number;
        }
        default: return 0.0;
    }
}

qint64 Dataset::asInteger(int row, int column) const {
    // Integers are returned directly because a double is exact only up to 2^53: 9007199254740993
    // would come back one lower. Other values are rounded, halves away from zero, so 2.5 gives 3.
    if (kind(row, column) == Int) return payload(row, column).i;
    return static_cast<qint64>(std::llround(asDouble(row, column)));
}

// Stores the value in the form the field's type calls for, whatever kind the cell had before. Null
// changes only the kind; the old payload stays behind, unread.
void Dataset::setValue(int row, int column, const QVariant& value) {
    Cell c = cell(row, column);
    const FieldType type = fields_[column].type;
    if (value.isNull() || !value.isValid()) {
        c.kind = Null;
        return;
    }
    if (type == FieldType::DateTimeStamp) {
        c.kind = Real;
        c.value.d = toDays(value.toDateTime());
    } else if (isInteger(type)) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok) throw std::invalid_argument("Valor inválido para o campo " + fields_[column].name.toStdString());
        c.kind = Int;
        c.value.i = v;
    } else if (isNumeric(type)) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) throw std::invalid_argument("Valor inválido para o campo " + fields_[column].name.toStdString());
        c.kind = Real;
        c.value.d = v;
    } else if (type == FieldType::Blob) {
        auto& blobs = columns_[column].blobs;
        blobs.push_back(value.toByteArray());
        c.kind = Bytes;
        c.value.index = static_cast<std::uint32_t>(blobs.size() - 1);
    } else {
        auto& texts = columns_[column].texts;
        // Added at the end rather than written over the old text, which other cells may share.
        texts.push_back(value.toString());
        c.kind = Text;
        c.value.index = static_cast<std::uint32_t>(texts.size() - 1);
    }
}

// ---- Builder ----

Dataset::Builder::Builder(std::vector<QString> names, std::vector<DriverColumnType> types)
    : data_(std::make_unique<Dataset>()), types_(std::move(types)) {
    // Gives each name a type entry: missing ones are filled with the default and surplus ones
    // dropped.
    types_.resize(names.size());
    // String is provisional: settleColumn() sets the real type once all values are in.
    for (auto& name : names) data_->fields_.push_back(Field{std::move(name), FieldType::String});
    data_->columns_.resize(data_->fields_.size());
    interned_.resize(data_->fields_.size());
}

// Hands out the column for the next cell and moves on, counting the row when its last column is
// handed out. With three columns, the third call returns to column 0 and adds a row. Each caller
// must then push exactly one kind and one payload, or the column's arrays fall out of step.
Dataset::Column& Dataset::Builder::nextColumn() {
    Column& c = data_->columns_[column_];
    if (++column_ == data_->fieldCount()) {
        column_ = 0;
        ++data_->rowCount_;
    }
    return c;
}

void Dataset::Builder::addNull() {
    Column& c = nextColumn();
    c.kinds.push_back(Null);
    c.values.push_back(Value{0});
}

void Dataset::Builder::addInteger(std::int64_t value) {
    Column& c = nextColumn();
    c.kinds.push_back(Int);
    c.values.push_back(Value{value});
}

void Dataset::Builder::addReal(double value) {
    Column& c = nextColumn();
    c.kinds.push_back(Real);
    // Braces would set the integer member, as in addInteger(), so the double is assigned by name.
    Value v;
    v.d = value;
    c.values.push_back(v);
}

// Stored like any other real; only the field's type later tells a date from a number.
void Dataset::Builder::addDateTime(double days) { addReal(days); }

// Starts by sharing: equal texts of a column point at one string in its pool. If the first 1024
// texts show fewer than 512 repeats, sharing ends for that column and later texts are appended to
// one run of bytes, undecoded. A column may therefore hold both Text and Utf8 cells, and code that
// handles texts must accept both.
void Dataset::Builder::addText(std::string_view utf8) {
    // Texts looked at before a column's sharing is judged, and the repeats that keep it on.
    constexpr int kJudgedAfter = 1024;
    // Read before nextColumn(), which moves `column_` on.
    const int column = column_;
    TextPool& pool = interned_[column];
    Value v;
    if (!pool.sharing) {
        std::string& kept = data_->columns_[column].utf8;
        // Offset and length have 32 bits each, so the column's bytes must stay within that range.
        // Checked before nextColumn(), so a refusal adds no half-made cell.
        if (kept.size() + utf8.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::runtime_error("Textos demais no campo " + data_->fields_[column].name.toStdString());
        v.utf8 = {static_cast<std::uint32_t>(kept.size()), static_cast<std::uint32_t>(utf8.size())};
        kept.append(utf8);
        Column& c = nextColumn();
        c.kinds.push_back(Utf8);
        c.values.push_back(v);
        return;
    }
    Column& c = nextColumn();
    v.index = static_cast<std::uint32_t>(c.texts.size());
    // Consecutive repeats, usual in sorted results, are settled by one comparison without a
    // lookup. The `seen` test keeps the first text from matching a `last` that was never set.
    if (pool.seen > 0 && utf8 == pool.last) {
        v.index = pool.lastIndex;
        ++pool.repeats;
    } else if (const auto found = pool.indexes.find(utf8); found != pool.indexes.end()) {
        v.index = found->second;
        ++pool.repeats;
    } else {
        c.texts.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        pool.indexes.emplace(std::string(utf8), v.index);
    }
    if (v.index != pool.lastIndex || pool.seen == 0) {
        pool.last.assign(utf8);
        pool.lastIndex = v.index;
    }
    // Judged once, at the 1024th text: 511 repeats end the sharing, 512 keep it for the rest of
    // the column.
    if (++pool.seen == kJudgedAfter && pool.repeats < kJudgedAfter / 2) {
        pool.sharing = false;
        // Frees the lookup table only; texts already pooled stay where their cells point.
        pool.indexes = {};
    }
    c.kinds.push_back(Text);
    c.values.push_back(v);
}

void Dataset::Builder::addBlob(const void* data, int size) {
    Column& c = nextColumn();
    // The bytes are copied, so the caller may reuse its buffer.
    c.blobs.emplace_back(static_cast<const char*>(data), size);
    c.kinds.push_back(Bytes);
    Value v;
    v.index = static_cast<std::uint32_t>(c.blobs.size() - 1);
    c.values.push_back(v);
}

// Decides a field's type from the driver, or from the values where the driver did not say, and
// brings every cell of the column to that type.
void Dataset::Builder::settleColumn(int column) {
    Dataset& d = *data_;
    Column& c = d.columns_[column];
    const std::size_t rows = c.kinds.size();
    bool anyInt = false, anyReal = false, anyText = false, anyBlob = false;
    for (const Kind k : c.kinds) {
        anyInt |= k == Int;
        anyReal |= k == Real;
        anyText |= k == Text || k == Utf8;
        anyBlob |= k == Bytes;
    }
    const auto& texts = c.texts;
    std::vector<double> textDays;
    // A text column counts as dates only if every text parses as one and no number is mixed in;
    // nulls do not matter. Pooled texts are parsed once each, and `textDays` keeps the results
    // under the same index for the conversion below.
    bool textsAreDates = anyText && !anyInt && !anyReal;
    if (textsAreDates) {
        textDays.resize(texts.size());
        for (std::size_t i = 0; i < texts.size() && textsAreDates; ++i)
            textsAreDates = parseStorageText(texts[i].toStdString(), textDays[i]);
        double days = 0;
        for (std::size_t r = 0; r < rows && textsAreDates; ++r)
            if (c.kinds[r] == Utf8) textsAreDates = parseStorageText(c.utf8Of(c.values[r]), days);
    }

    DriverColumnType driver = types_[column];
    if (driver.type == DriverType::Unknown) {
        // The most demanding kind present decides: integers mixed with reals make a Double column,
        // and one text that is no date makes the whole column String. A column of nothing but
        // nulls becomes String too.
        if (anyBlob) driver.type = DriverType::Blob;
        else if (textsAreDates) driver.type = DriverType::DateTime;
        else if (anyText) driver.type = DriverType::String;
        else if (anyReal) driver.type = DriverType::Double;
        else if (anyInt) driver.type = DriverType::Int64;
        else driver.type = DriverType::String;
    }
    // Guessed types pass through the same mapping as those the driver reported.
    const FieldType type = mapDriverType(driver);
    d.fields_[column].type = type;

    if (type == FieldType::DateTimeStamp) {
        if (anyText && !textsAreDates) throw std::runtime_error("Data inválida no campo " + d.fields_[column].name.toStdString());
        for (std::size_t r = 0; r < rows; ++r) {
            double days = 0;
            if (c.kinds[r] == Text) days = textDays[c.values[r].index];
            else if (c.kinds[r] == Utf8) parseStorageText(c.utf8Of(c.values[r]), days);
            else continue;
            c.kinds[r] = Real;
            c.values[r].d = days;
        }
        // Every text cell is a day count by now, so nothing points into either pool.
        c.texts.clear();
        c.utf8.clear();
    } else if (type == FieldType::String && (anyInt || anyReal)) {
        // Numbers of a text column become their text, shared like the column's own repeats.
        std::unordered_map<std::uint64_t, std::uint32_t> integers, reals;  // by bit pattern
        for (std::size_t r = 0; r < rows; ++r) {
            const Kind k = c.kinds[r];
            if (k != Int && k != Real) continue;
            // Integers and reals are looked up apart because equal bits mean different numbers:
            // the integer 4607182418800017408 has the bit pattern of 1.0.
            auto& shared = k == Int ? integers : reals;
            const auto [entry, added] =
                shared.try_emplace(std::bit_cast<std::uint64_t>(c.values[r]), static_cast<std::uint32_t>(c.texts.size()));
            // The new entry already holds the pool size from before this push, which is the index
            // the text receives here.
            if (added) c.texts.push_back(k == Int ? QString::number(c.values[r].i) : numberText(c.values[r].d));
            c.kinds[r] = Text;
            c.values[r].index = entry->second;
        }
    } else if (isNumeric(type) && anyText) {
        const std::string name = d.fields_[column].name.toStdString();
        for (std::size_t r = 0; r < rows; ++r) {
            if (c.kinds[r] != Text && c.kinds[r] != Utf8) continue;
            bool ok = false;
            // Surrounding spaces are allowed and the separator is a dot: " 12.5 " gives 12.5,
            // while "12,5" throws below.
            const double v = c.textOf(c.kinds[r], c.values[r]).trimmed().toDouble(&ok);
            if (!ok) throw std::runtime_error("Valor não numérico no campo " + name);
            c.kinds[r] = Real;
            c.values[r].d = v;
        }
    }
    if (isInteger(type)) {
        // Runs after the text conversion so that it covers those cells too: the text "12" has
        // become 12.0 and now becomes the integer 12. A value with a fraction stays Real, and
        // asInteger() rounds it when read.
        for (std::size_t r = 0; r < rows; ++r) {
            if (c.kinds[r] == Real && c.values[r].d == std::floor(c.values[r].d)) {
                const auto v = static_cast<std::int64_t>(c.values[r].d);
                c.kinds[r] = Int;
                c.values[r].i = v;
            }
        }
    }
}

std::unique_ptr<Dataset> Dataset::Builder::finish() {
    // Cells must come in whole rows; a partial last row would leave some columns longer than
    // others.
    if (column_ != 0) throw std::logic_error("Dataset row left incomplete");
    for (int column = 0; column < data_->fieldCount(); ++column) {
        // Has to come before narrowing, because it changes kinds and payloads: dates read as text
        // become Real, which cannot be packed.
        settleColumn(column);
        Column& c = data_->columns_[column];
        c.narrowValues();
        c.kinds.shrink_to_fit();
        c.values.shrink_to_fit();
        c.texts.shrink_to_fit();
        c.utf8.shrink_to_fit();
    }
    interned_.clear();
    data_->first();
    // The dataset leaves the builder, which can take no more cells after this.
    return std::move(data_);
}

}  // namespace r14::db
