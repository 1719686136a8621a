#include "platform/db/Dataset.h"

#include <cmath>
#include <stdexcept>

namespace r14::db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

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

QString numberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}
}  // namespace

double toDays(const QDateTime& value) {
    const qint64 days = kEpoch.daysTo(value.date());
    const int seconds = value.time().msecsSinceStartOfDay() / 1000;
    return static_cast<double>(days) + seconds / kSecondsPerDay;
}

double toDays(const QDate& date, int secondsOfDay) {
    return static_cast<double>(kEpoch.daysTo(date)) + secondsOfDay / kSecondsPerDay;
}

QDateTime fromDays(double days) {
    const double whole = std::floor(days);
    const qint64 seconds = std::llround((days - whole) * kSecondsPerDay);
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addSecs(seconds);
}

QString toStorageText(const QDateTime& value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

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

const Dataset::Cell& Dataset::cell(int row, int column) const {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= fieldCount())
        throw std::out_of_range("Registro ou campo fora do intervalo");
    return cells_[static_cast<std::size_t>(row) * fields_.size() + column];
}

Dataset::Cell& Dataset::cell(int row, int column) {
    return const_cast<Cell&>(static_cast<const Dataset*>(this)->cell(row, column));
}

QVariant Dataset::value(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.kind) {
        case Cell::Null: return {};
        case Cell::Int: return QVariant::fromValue<qint64>(c.i);
        case Cell::Real:
            if (fields_[column].type == FieldType::DateTimeStamp) return fromDays(c.d);
            return c.d;
        case Cell::Text: return columns_[column].texts[c.index];
        case Cell::Bytes: return columns_[column].blobs[c.index];
    }
    return {};
}

QString Dataset::asString(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.kind) {
        case Cell::Null: return {};
        case Cell::Int: return QString::number(c.i);
        case Cell::Real:
            if (fields_[column].type == FieldType::DateTimeStamp) {
                const QDateTime moment = fromDays(c.d);
                return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("dd/MM/yyyy"))
                                                    : moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            }
            return numberText(c.d);
        case Cell::Text: return columns_[column].texts[c.index];
        case Cell::Bytes: return QString::fromLatin1(columns_[column].blobs[c.index]);
    }
    return {};
}

double Dataset::asDouble(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.kind) {
        case Cell::Int: return static_cast<double>(c.i);
        case Cell::Real: return c.d;
        case Cell::Text: {
            bool ok = false;
            const double v = columns_[column].texts[c.index].toDouble(&ok);
            if (!ok) throw std::invalid_argument("'" + columns_[column].texts[c.index].toStdString() + "' não é um número válido");
            return v;
        }
        default: return 0.0;
    }
}

qint64 Dataset::asInteger(int row, int column) const {
    const Cell& c = cell(row, column);
    if (c.kind == Cell::Int) return c.i;
    return static_cast<qint64>(std::llround(asDouble(row, column)));
}

void Dataset::setValue(int row, int column, const QVariant& value) {
    Cell& c = cell(row, column);
    const FieldType type = fields_[column].type;
    if (value.isNull() || !value.isValid()) {
        c.kind = Cell::Null;
        return;
    }
    if (type == FieldType::DateTimeStamp) {
        c.kind = Cell::Real;
        c.d = toDays(value.toDateTime());
    } else if (isInteger(type)) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok) throw std::invalid_argument("Valor inválido para o campo " + fields_[column].name.toStdString());
        c.kind = Cell::Int;
        c.i = v;
    } else if (isNumeric(type)) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) throw std::invalid_argument("Valor inválido para o campo " + fields_[column].name.toStdString());
        c.kind = Cell::Real;
        c.d = v;
    } else if (type == FieldType::Blob) {
        auto& blobs = columns_[column].blobs;
        blobs.push_back(value.toByteArray());
        c.kind = Cell::Bytes;
        c.index = static_cast<std::uint32_t>(blobs.size() - 1);
    } else {
        auto& texts = columns_[column].texts;
        texts.push_back(value.toString());
        c.kind = Cell::Text;
        c.index = static_cast<std::uint32_t>(texts.size() - 1);
    }
}

// ---- Builder ----

Dataset::Builder::Builder(std::vector<QString> names, std::vector<DriverColumnType> types)
    : data_(std::make_unique<Dataset>()), types_(std::move(types)) {
    types_.resize(names.size());
    for (auto& name : names) data_->fields_.push_back(Field{std::move(name), FieldType::String});
    data_->columns_.resize(data_->fields_.size());
    interned_.resize(data_->fields_.size());
}

Dataset::Cell& Dataset::Builder::nextCell() {
    data_->cells_.emplace_back();
    Cell& c = data_->cells_.back();
    if (++column_ == data_->fieldCount()) {
        column_ = 0;
        ++data_->rowCount_;
    }
    return c;
}

void Dataset::Builder::addNull() { nextCell(); }

void Dataset::Builder::addInteger(std::int64_t value) {
    Cell& c = nextCell();
    c.kind = Cell::Int;
    c.i = value;
}

void Dataset::Builder::addReal(double value) {
    Cell& c = nextCell();
    c.kind = Cell::Real;
    c.d = value;
}

void Dataset::Builder::addDateTime(double days) { addReal(days); }

void Dataset::Builder::addText(std::string_view utf8) {
    // Texts looked at before a column's sharing is judged, and the repeats that keep it on.
    constexpr int kJudgedAfter = 1024;
    const int column = column_;
    TextPool& pool = interned_[column];
    auto& texts = data_->columns_[column].texts;
    std::uint32_t index = static_cast<std::uint32_t>(texts.size());
    if (pool.sharing) {
        const auto found = pool.indexes.find(utf8);
        if (found != pool.indexes.end()) {
            index = found->second;
            ++pool.repeats;
        } else {
            texts.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
            pool.indexes.emplace(std::string(utf8), index);
        }
        if (++pool.seen == kJudgedAfter && pool.repeats < kJudgedAfter / 2) {
            pool.sharing = false;
            pool.indexes = {};
        }
    } else {
        texts.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    Cell& c = nextCell();
    c.kind = Cell::Text;
    c.index = index;
}

void Dataset::Builder::addBlob(const void* data, int size) {
    const int column = column_;
    auto& blobs = data_->columns_[column].blobs;
    blobs.emplace_back(static_cast<const char*>(data), size);
    Cell& c = nextCell();
    c.kind = Cell::Bytes;
    c.index = static_cast<std::uint32_t>(blobs.size() - 1);
}

// Decides a field's type from the driver, or from the values where the driver did not say, and
// brings every cell of the column to that type.
void Dataset::Builder::settleColumn(int column) {
    Dataset& d = *data_;
    const std::size_t width = d.fields_.size();
    auto cellsOfColumn = [&](auto&& visit) {
        for (std::size_t at = column; at < d.cells_.size(); at += width) visit(d.cells_[at]);
    };
    bool anyInt = false, anyReal = false, anyText = false, anyBlob = false;
    cellsOfColumn([&](Cell& c) {
        anyInt |= c.kind == Cell::Int;
        anyReal |= c.kind == Cell::Real;
        anyText |= c.kind == Cell::Text;
        anyBlob |= c.kind == Cell::Bytes;
    });
    const auto& texts = d.columns_[column].texts;
    std::vector<double> textDays;
    bool textsAreDates = anyText && !anyInt && !anyReal;
    if (textsAreDates) {
        textDays.resize(texts.size());
        for (std::size_t i = 0; i < texts.size() && textsAreDates; ++i)
            textsAreDates = parseStorageText(texts[i].toStdString(), textDays[i]);
    }

    DriverColumnType driver = types_[column];
    if (driver.type == DriverType::Unknown) {
        if (anyBlob) driver.type = DriverType::Blob;
        else if (textsAreDates) driver.type = DriverType::DateTime;
        else if (anyText) driver.type = DriverType::String;
        else if (anyReal) driver.type = DriverType::Double;
        else if (anyInt) driver.type = DriverType::Int64;
        else driver.type = DriverType::String;
    }
    const FieldType type = mapDriverType(driver);
    d.fields_[column].type = type;

    if (type == FieldType::DateTimeStamp) {
        if (anyText && !textsAreDates) throw std::runtime_error("Data inválida no campo " + d.fields_[column].name.toStdString());
        cellsOfColumn([&](Cell& c) {
            if (c.kind == Cell::Text) {
                const double days = textDays[c.index];
                c.kind = Cell::Real;
                c.d = days;
            }
        });
        d.columns_[column].texts.clear();
    } else if (type == FieldType::String && (anyInt || anyReal)) {
        auto& pool = d.columns_[column].texts;
        cellsOfColumn([&](Cell& c) {
            if (c.kind == Cell::Int || c.kind == Cell::Real) {
                const QString text = c.kind == Cell::Int ? QString::number(c.i) : numberText(c.d);
                pool.push_back(text);
                c.kind = Cell::Text;
                c.index = static_cast<std::uint32_t>(pool.size() - 1);
            }
        });
    } else if (isNumeric(type) && anyText) {
        const std::string name = d.fields_[column].name.toStdString();
        cellsOfColumn([&](Cell& c) {
            if (c.kind != Cell::Text) return;
            bool ok = false;
            const double v = d.columns_[column].texts[c.index].trimmed().toDouble(&ok);
            if (!ok) throw std::runtime_error("Valor não numérico no campo " + name);
            c.kind = Cell::Real;
            c.d = v;
        });
    }
    if (isInteger(type)) {
        cellsOfColumn([&](Cell& c) {
            if (c.kind == Cell::Real && c.d == std::floor(c.d)) {
                const auto v = static_cast<std::int64_t>(c.d);
                c.kind = Cell::Int;
                c.i = v;
            }
        });
    }
}

std::unique_ptr<Dataset> Dataset::Builder::finish() {
    if (column_ != 0) throw std::logic_error("Dataset row left incomplete");
    for (int column = 0; column < data_->fieldCount(); ++column) settleColumn(column);
    interned_.clear();
    data_->first();
    return std::move(data_);
}

}  // namespace r14::db
