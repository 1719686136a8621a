#pragma once
// Calendar days as day numbers (days since 1970-01-01), and the database's date-time text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace r14::plantdb {

class Day {
public:
    constexpr explicit Day(std::int64_t number = 0) : number_(number) {}
    static std::optional<Day> parse(std::string_view isoDate);  // "YYYY-MM-DD", a real date
    static Day fromCivil(int year, int month, int day);

    std::int64_t number() const { return number_; }
    Day plus(std::int64_t days) const { return Day(number_ + days); }
    bool isSunday() const;
    Day nextWorkingDay() const;  // the following day that is not a Sunday

    int year() const;
    int month() const;
    int dayOfMonth() const;

    std::string date() const;                           // "YYYY-MM-DD 00:00:00"
    std::string at(int secondsOfDay) const;             // "YYYY-MM-DD HH:MM:SS", 0 <= s < 86400
    std::string iso() const;                            // "YYYY-MM-DD"

    friend bool operator==(Day a, Day b) { return a.number_ == b.number_; }
    friend auto operator<=>(Day a, Day b) { return a.number_ <=> b.number_; }

private:
    struct Civil {
        int year, month, day;
    };
    Civil civil() const;

    std::int64_t number_;
};

}  // namespace r14::plantdb
