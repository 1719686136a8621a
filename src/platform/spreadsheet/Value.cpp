/*
 * Turns Qt dates and times into days since 30/12/1899, the time as a fraction of a day; invalid
 * input gives an empty Value.
 */
#include "platform/spreadsheet/Spreadsheet.h"

namespace r14::spreadsheet {

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

Value Value::date(const QDate& date) {
    if (!date.isValid()) return {};
    return static_cast<double>(kDayZero.daysTo(date));
}

Value Value::time(const QTime& time) {
    if (!time.isValid()) return {};
    // Integer division drops the milliseconds first: 06:00:00.900 gives 21600 / 86400 = 0.25.
    return time.msecsSinceStartOfDay() / 1000 / kSecondsPerDay;
}

Value Value::dateTime(const QDateTime& moment) {
    if (!moment.isValid()) return {};
    return kDayZero.daysTo(moment.date()) + moment.time().msecsSinceStartOfDay() / 1000 / kSecondsPerDay;
}

}  // namespace r14::spreadsheet
