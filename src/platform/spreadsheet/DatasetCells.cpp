/*
 * Turns dataset cells into spreadsheet values and builds sheets that fetch them on demand.
 * datasetSheet() resolves the columns' fields once and returns a sheet whose reader calls
 * datasetCell() for each cell of the row asked for. datasetCell() goes by the column's kind, reads
 * dates and times kept as text through dayCount() and secondsOfDay(), and falls back to the text
 * itself when it does not read as that kind.
 */
#include "platform/spreadsheet/DatasetCells.h"

#include <cmath>

namespace r14::spreadsheet {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// "HH:MM:SS" or "HH:MM", as the statements format times; -1 when the text is not one.
int secondsOfDay(const QString& text) {
    if (text.size() != 8 && text.size() != 5) return -1;
    int parts[3] = {0, 0, 0};
    // A part and its colon take three places, so parts start at 0, 3 and 6; a five-character text
    // has only the first two and its seconds stay 0.
    for (int part = 0; part * 3 < text.size(); ++part) {
        const QChar tens = text.at(part * 3), units = text.at(part * 3 + 1);
        if (!tens.isDigit() || !units.isDigit() || (part > 0 && text.at(part * 3 - 1) != u':')) return -1;
        parts[part] = tens.digitValue() * 10 + units.digitValue();
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// A date-time field's day count; for a text, its storage form or "dd/MM/yyyy[ HH:mm:ss]".
bool dayCount(const db::Dataset& rows, int row, int column, double& days) {
    if (rows.field(column).type == db::FieldType::DateTimeStamp) {
        days = rows.asDouble(row, column);
        return true;
    }
    const QString text = rows.asString(row, column);
    if (db::parseStorageText(text.toStdString(), days)) return true;
    // Reached only when the storage form did not fit; ten characters can hold just the date, so
    // the length picks the pattern.
    const QDateTime moment = QDateTime::fromString(text, text.size() == 10 ? u"dd/MM/yyyy" : u"dd/MM/yyyy HH:mm:ss");
    if (!moment.isValid()) return false;
    days = db::toDays(moment);
    return true;
}

}  // namespace

Value datasetCell(const db::Dataset& rows, int row, int column, ColumnKind kind) {
    if (rows.isNull(row, column)) return {};
    const db::FieldType type = rows.field(column).type;
    switch (kind) {
        case ColumnKind::Text: return rows.asString(row, column);
        case ColumnKind::Integer:
        case ColumnKind::Decimal3:
            if (db::isNumeric(type)) return rows.asDouble(row, column);
            {
                const QString text = rows.asString(row, column);
                bool ok = false;
                const double number = text.toDouble(&ok);
                return ok ? Value(number) : Value(text);
            }
        case ColumnKind::Date:
        case ColumnKind::DateTime: {
            double days = 0;
            // A Date cell drops the time of day, so 45000.75 becomes 45000 and cells of the same
            // day compare equal.
            if (dayCount(rows, row, column, days)) return kind == ColumnKind::Date ? std::floor(days) : days;
            return rows.asString(row, column);
        }
        case ColumnKind::Time: {
            if (type == db::FieldType::DateTimeStamp) {
                const double days = rows.asDouble(row, column);
                // Only the fraction is the time of day: 45000.75 gives 0.75, which is 18:00.
                return days - std::floor(days);
            }
            const QString text = rows.asString(row, column);
            const int seconds = secondsOfDay(text);
            // "07:30" is 27,000 seconds, or 0.3125 of a day.
            return seconds < 0 ? Value(text) : Value(seconds / kSecondsPerDay);
        }
    }
    // Each kind returns above, so only a value outside ColumnKind gets here.
    return {};
}

Sheet datasetSheet(const QString& name, const db::Dataset& rows, const std::vector<DatasetColumn>& columns) {
    Sheet sheet;
    sheet.name = name;
    std::vector<std::pair<int, ColumnKind>> sources;
    for (const DatasetColumn& column : columns) {
        sheet.columns.push_back(column.column);
        // A missing field throws here, before any row is read, and the reader needs no lookup by
        // name.
        sources.emplace_back(rows.requireField(column.field), column.column.kind);
    }
    sheet.source.count = rows.rowCount();
    // `sources` is copied because the reader outlives this call, while `rows` is only referenced.
    // `values` must already hold one entry per column, as the cells are assigned by index.
    sheet.source.read = [&rows, sources](int row, Row& values) {
        for (std::size_t c = 0; c < sources.size(); ++c) values[c] = datasetCell(rows, row, sources[c].first, sources[c].second);
    };
    return sheet;
}

}  // namespace r14::spreadsheet
