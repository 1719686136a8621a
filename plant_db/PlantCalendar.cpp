/*
 * Converts between day numbers and calendar dates and writes them as text. A Day holds just its
 * number; year, month and the texts are worked out through civil(), and parse builds its day with
 * fromCivil and reads it back to reject dates that do not exist.
 */
#include "plant_db/PlantCalendar.h"

#include <charconv>
#include <cstdio>

namespace r14::plantdb {

// Civil-date conversions after Howard Hinnant's days_from_civil / civil_from_days.
Day Day::fromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day last: January 2024 belongs to 2023
    // here.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 April has month index 1, and (153 + 2) / 5 = 31.
    const unsigned doy = (153u * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2u) / 5u +
                         static_cast<unsigned>(day) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    // For 1970-01-01 the era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return Day(static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468);
}

Day::Civil Day::civil() const {
    const std::int64_t z = number_ + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460u + doe / 36524u - doe / 146096u) / 365u;
    const unsigned doy = doe - (365u * yoe + yoe / 4u - yoe / 100u);
    const unsigned mp = (5u * doy + 2u) / 153u;
    const unsigned d = doy - (153u * mp + 2u) / 5u + 1u;
    // Indexes 0 to 9 are March to December; 10 and 11 are January and February, which belong to
    // the next calendar year.
    const unsigned m = mp < 10u ? mp + 3u : mp - 9u;
    const auto y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2u ? 1 : 0));
    return {y, static_cast<int>(m), static_cast<int>(d)};
}

std::optional<Day> Day::parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int year = 0, month = 0, day = 0;
    const auto number = [&](std::size_t from, std::size_t length, int& out) {
        const char* first = text.data() + from;
        // The end pointer must reach the field's full width, so "1x" fails; a sign such as "-1"
        // parses but falls to the range test.
        const auto result = std::from_chars(first, first + length, out);
        return result.ec == std::errc() && result.ptr == first + length;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return std::nullopt;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // fromCivil does not refuse overlong months: 2023-02-30 becomes 2 March, and the changed month
    // gives it away.
    const Day parsed = fromCivil(year, month, day);
    if (parsed.month() != month) return std::nullopt;  // 31/04, 30/02 ...
    return parsed;
}

// Adding 7 after the first remainder keeps days before 1970 from going negative: day -1 gives (-1
// + 7 + 4) % 7 = 3, a Wednesday.
bool Day::isSunday() const {
    // 1970-01-01 was a Thursday.
    const std::int64_t weekday = ((number_ % 7) + 7 + 4) % 7;  // 0 = Sunday
    return weekday == 0;
}

Day Day::nextWorkingDay() const {
    Day next = plus(1);
    while (next.isSunday()) next = next.plus(1);
    return next;
}

int Day::year() const { return civil().year; }
int Day::month() const { return civil().month; }
int Day::dayOfMonth() const { return civil().day; }

std::string Day::iso() const {
    const Civil c = civil();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    return text;
}

std::string Day::date() const { return at(0); }

// 3725 seconds give 01:02:05.
std::string Day::at(int secondsOfDay) const {
    const Civil c = civil();
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, secondsOfDay / 3600,
                  secondsOfDay / 60 % 60, secondsOfDay % 60);
    return text;
}

}  // namespace r14::plantdb
