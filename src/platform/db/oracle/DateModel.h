#pragma once
// Oracle DATE values as the plant database stores them (text "YYYY-MM-DD HH:MM:SS") and Oracle's
// date format models for TO_CHAR, TO_DATE and TRUNC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace r14::db::oracle {

struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The session's NLS_DATE_FORMAT: what Oracle uses when it converts a date to text implicitly.
inline constexpr std::string_view kSessionDateFormat = "DD/MM/YYYY";

// The languages of month and day names (NLS_DATE_LANGUAGE). The plant's session speaks Brazilian
// Portuguese (its territory, Brazil, counts the week from Sunday: D is 1 on Sundays).
enum class DateLanguage { BrazilianPortuguese, American };

// TO_CHAR's third argument, "NLS_DATE_LANGUAGE = <language>"; ORA-12702 for anything else.
DateLanguage dateLanguageOf(std::string_view nlsParameters);

// Exactly the stored form, with a valid calendar date; anything else is not a date.
std::optional<DateTime> parseStoredDate(std::string_view text);
// Writes the stored form into `out`, which must hold 19 characters.
void writeStoredDate(const DateTime& date, char* out);
std::string storedDate(const DateTime& date);

int daysInMonth(int year, int month);
std::int64_t toEpochSeconds(const DateTime& date);
DateTime fromEpochSeconds(std::int64_t seconds);

// A parsed date format model (DD, MM, YYYY, YYY, YY, Y, RR, RRRR, DDD, HH24, HH12, HH, MI, SS,
// SSSSS, AM/PM, Q, D, DY, DAY, MON, MONTH, FM, FX, punctuation and "quoted text"). Throws
// OracleError "ORA-01821: date format not recognized" for anything else. Names follow the case
// of their element: MONTH, Month, month.
class DateFormat {
public:
    explicit DateFormat(std::string_view model);

    // TO_CHAR(date, model [, nls])
    std::string format(const DateTime& date, DateLanguage language = DateLanguage::BrazilianPortuguese) const;
    // TO_DATE(text, model). Fields the model leaves out default as in Oracle: the current year
    // and month (asked from `now` only when needed), day 1, midnight. Throws OracleError with
    // Oracle's code for text that does not fit.
    // Month names are read in the session's language; a day of the week is read and left aside.
    DateTime parse(std::string_view text, DateTime (*now)()) const;

    enum class Field {
        Year4, Year3, Year2, Year1, RR, RRRR, Month, Day, DayOfYear, Hour24, Hour12, Minute, Second, SecondOfDay,
        Meridian, MeridianDots, Quarter, DayOfWeek, DayNameShort, DayName, MonthNameShort, MonthName, FillMode,
        ExactMode, Text,
    };
    struct Element {
        Field field;
        std::string text;        // Text: the literal
        bool lowerCase = false;  // AM/PM and names written in lower case
        bool punctuation = false;
        bool capitalized = false;  // names written with a capital and then lower case (Month)
    };

private:
    std::vector<Element> elements_;
};

// The session's rendering of a date as text, DD/MM/YYYY.
std::string sessionDateText(const DateTime& date);
// TRUNC(date, model) and ROUND(date, model).
DateTime truncateDate(const DateTime& date, std::string_view model);
DateTime roundDate(const DateTime& date, std::string_view model);

}  // namespace r14::db::oracle
