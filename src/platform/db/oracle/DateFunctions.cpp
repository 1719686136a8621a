// ADD_MONTHS, LAST_DAY and MONTHS_BETWEEN, by Oracle's documented rules.

#include "platform/db/oracle/RuntimeFunctions.h"

#include "platform/db/oracle/RuntimeValues.h"

namespace r14::db::oracle::runtime {
namespace {

bool isLastDay(const DateTime& d) { return d.day == daysInMonth(d.year, d.month); }

int secondOfDay(const DateTime& d) { return d.hour * 3600 + d.minute * 60 + d.second; }

}  // namespace

void addMonths(sqlite3_context* ctx, int, Args argv)
{
    const auto date = dateArgument(argv[0]);
    std::int64_t months = 0;
    if (!readInteger(argv[1], months) || !date)
        return sqlite3_result_null(ctx);
    // Months are counted in one number, so carries need no special case: 31 January 2023 plus 1
    // gives 24277, which splits into year 2023 and month 2, and the day is then cut to 28.
    const std::int64_t index = std::int64_t{date->year} * 12 + (date->month - 1) + months;
    // Index 12 is January of year 1 and 119999 is December 9999.
    if (index < 12 || index >= 10000 * 12)
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    DateTime result = *date;
    result.year = static_cast<int>(index / 12);
    result.month = static_cast<int>(index % 12) + 1;
    const int last = daysInMonth(result.year, result.month);
    // A last day stays a last day: 28 February 2023 plus one month is 31 March.
    if (isLastDay(*date) || result.day > last)
        result.day = last;
    resultDate(ctx, result);
}

void lastDay(sqlite3_context* ctx, int, Args argv)
{
    auto date = dateArgument(argv[0]);
    if (!date)
        return sqlite3_result_null(ctx);
    date->day = daysInMonth(date->year, date->month);
    resultDate(ctx, *date);
}

void monthsBetween(sqlite3_context* ctx, int, Args argv)
{
    const auto later = dateArgument(argv[0]);
    const auto earlier = dateArgument(argv[1]);
    if (!later || !earlier)
        return sqlite3_result_null(ctx);
    const std::int64_t months = (std::int64_t{later->year} - earlier->year) * 12 + (later->month - earlier->month);
    // Whole months, whatever the times of day: 31 March against 28 February 2023 is exactly 1.
    if (later->day == earlier->day || (isLastDay(*later) && isLastDay(*earlier)))
        return resultNumber(ctx, Number::of(months));
    // The rest by a 31-day month, the times of day included.
    const double days = (later->day - earlier->day) + (secondOfDay(*later) - secondOfDay(*earlier)) / 86400.0;
    // `days` may be negative and then takes part of a month back: 2 March against 31 January 2023,
    // both at midnight, is 2 - 29 / 31, about 1.06.
    resultNumber(ctx, Number::of(static_cast<double>(months) + days / 31.0));
}

}  // namespace r14::db::oracle::runtime
