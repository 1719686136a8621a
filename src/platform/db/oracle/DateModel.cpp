/*
 * Compiles Oracle date models such as DD/MM/YYYY into lists of elements, then writes dates by them
 * and reads text back into dates. The list is built in the DateFormat constructor, where an
 * unknown element throws, and both format and parse walk that same list. Calendar arithmetic goes
 * through a count of days from 1970-01-01, which weekdays, day-of-year input and rounding share.
 * The fixed stored form and the session's date text have their own code and need no model.
 * Truncation and rounding take a separate set of models, read by unitOf. Bad models and bad input
 * are reported as OracleError with Oracle's own message, except that parseStoredDate just returns
 * nothing.
 */
#include "platform/db/oracle/DateModel.h"

#include "platform/db/oracle/OracleNumber.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/db/oracle/Unicode.h"

namespace r14::db::oracle {
namespace {

using Field = DateFormat::Field;
using Element = DateFormat::Element;

[[noreturn]] void fail(const char* message) { throw OracleError(message); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isPunctuation(char c) { return c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == ' '; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only `text` is folded to upper case, so `prefix` must be given in upper case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (upper(text[i]) != prefix[i])
            return false;
    }
    return true;
}

// Splits a model from left to right into quoted text, punctuation and named elements. A character
// that starts none of these makes the whole model invalid, so a DateFormat never holds a partly
// understood model.
std::vector<Element> parseModel(std::string_view model)
{
    struct Name {
        std::string_view text;
        Field field;
    };
    // Longest names first where one is a prefix of another.
    static constexpr std::array<Name, 27> names{{
        {"MONTH", Field::MonthName},   {"MON", Field::MonthNameShort}, {"DAY", Field::DayName}, {"DY", Field::DayNameShort},
        {"SSSSS", Field::SecondOfDay}, {"YYYY", Field::Year4},   {"RRRR", Field::RRRR},    {"HH24", Field::Hour24},
        {"HH12", Field::Hour12},       {"A.M.", Field::MeridianDots}, {"P.M.", Field::MeridianDots}, {"YYY", Field::Year3},
        {"DDD", Field::DayOfYear},     {"YY", Field::Year2},     {"RR", Field::RR},        {"MM", Field::Month},
        {"MI", Field::Minute},         {"DD", Field::Day},       {"HH", Field::Hour12},    {"SS", Field::Second},
        {"AM", Field::Meridian},       {"PM", Field::Meridian},  {"FM", Field::FillMode},  {"FX", Field::ExactMode},
        {"Y", Field::Year1},           {"Q", Field::Quarter},    {"D", Field::DayOfWeek},
    }};
    std::vector<Element> elements;
    std::size_t i = 0;
    while (i < model.size()) {
        const char c = model[i];
        if (c == '"') {
            const auto close = model.find('"', i + 1);
            if (close == std::string_view::npos)
                fail("ORA-01821: date format not recognized");
            elements.push_back({Field::Text, std::string(model.substr(i + 1, close - i - 1))});
            i = close + 1;
            continue;
        }
        if (isPunctuation(c)) {
            // The punctuation flag sets this apart from quoted text: format copies both as they
            // are, but parse lets punctuation match loosely and demands quoted text letter by
            // letter.
            elements.push_back({Field::Text, std::string(1, c), false, true});
            ++i;
            continue;
        }
        const Name* match = nullptr;
        for (const auto& name : names) {
            if (startsWithIgnoringCase(model.substr(i), name.text)) {
                match = &name;
                break;
            }
        }
        if (!match)
            fail("ORA-01821: date format not recognized");
        // The first two letters decide the case of the output: "month" gives lower case, "Month" a
        // capital and then lower case, "MONTH" upper case. Reading model[i + 1] stays within the
        // model because a match of two or more letters has already covered it.
        const bool lower = c >= 'a' && c <= 'z';
        const bool capitalized = !lower && match->text.size() > 1 && model[i + 1] >= 'a' && model[i + 1] <= 'z';
        elements.push_back({match->field, {}, lower, false, capitalized});
        i += match->text.size();
    }
    return elements;
}

struct LanguageNames {
    std::array<std::string_view, 12> months, shortMonths;
    std::array<std::string_view, 7> days, shortDays;  // from Sunday
};

const LanguageNames& namesOf(DateLanguage language)
{
    static constexpr LanguageNames brazilian{
        {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO",
         "DEZEMBRO"},
        {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"},
        {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"},
        {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"},
    };
    static constexpr LanguageNames american{
        {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER",
         "DECEMBER"},
        {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
        {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"},
        {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"},
    };
    return language == DateLanguage::American ? american : brazilian;
}

// Characters, not bytes: the names' accented letters take two bytes each.
std::size_t characters(std::string_view utf8)
{
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the others counts characters:
    // MARÇO takes six bytes but counts as five.
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A name in the case of its element, padded to the language's longest name unless `fill` is off.
void appendName(std::string& out, std::string_view name, const Element& e, std::size_t width)
{
    if (e.lowerCase) {
        appendLowerUtf8(out, name);
    } else if (e.capitalized) {
        // The first character must stay whole: a set high bit means it takes two bytes, and
        // cutting after one would split it.
        const std::size_t first = name.size() > 1 && (static_cast<unsigned char>(name[0]) & 0x80) ? 2 : 1;
        out.append(name.substr(0, first));
        appendLowerUtf8(out, name.substr(first));
    } else {
        out.append(name);
    }
    // With the Brazilian names the width for months is 9, from FEVEREIRO, so MARÇO gets four
    // blanks. A width of 0 adds none.
    for (std::size_t n = characters(name); n < width; ++n)
        out.push_back(' ');
}

std::size_t longest(std::span<const std::string_view> names)
{
    std::size_t width = 0;
    for (std::string_view name : names)
        width = std::max(width, characters(name));
    return width;
}

int dayOfYear(const DateTime& d)
{
    // Counts from 1: 1 March 2023 is 1 + 31 + 28 = 60.
    int days = d.day;
    for (int m = 1; m < d.month; ++m)
        days += daysInMonth(d.year, m);
    return days;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to the given date, negative before it, in the Gregorian calendar carried
// back without a break. Works in eras of 400 years, which all have 146097 days.
std::int64_t daysFromCivil(int y, int m, int d)
{
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    // Division truncates towards zero; subtracting 399 first rounds negative years down instead,
    // which keeps `yoe` within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The fraction yields the days before a month counted from March: 0 for March, 155 / 5 = 31
    // for April, 308 / 5 = 61 for May.
    const auto doy = static_cast<unsigned>((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the time at midnight. Day 0 gives doe 135080, yoe 369, doy
// 306 and mp 10, which is 1 January 1970 once the year is moved back from its March start.
DateTime civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gathered so far, so that dividing by 365 gives the right year even
    // on the last day of a leap year or of the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
    return DateTime{year, month, day, 0, 0, 0};
}

// 0 on Sundays (1970-01-01 was a Thursday).
std::size_t weekday(const DateTime& d)
{
    const std::int64_t days = daysFromCivil(d.year, d.month, d.day);
    // Day 0 has to give 4. The second remainder keeps dates before 1970 from going negative: day
    // -5 gives -1, then 6, a Saturday.
    return static_cast<std::size_t>(((days + 4) % 7 + 7) % 7);
}

// The two-digit year rule of RR: the century that puts the year nearest to now.
int resolveRR(int twoDigits, int currentYear)
{
    const int century = currentYear / 100 * 100;
    const int current = currentYear % 100;
    // The split is fixed at 50 on both sides: in 2024, 49 means 2049 and 50 means 1950, while in
    // 1999 the same inputs also give 2049 and 1950.
    if (twoDigits < 50)
        return current < 50 ? century + twoDigits : century + 100 + twoDigits;
    return current < 50 ? century - 100 + twoDigits : century + twoDigits;
}

std::string upperModel(std::string_view model)
{
    std::string out;
    for (char c : model) {
        // Blanks are dropped wherever they stand, so " mm " and "MM" name the same unit.
        if (c != ' ')
            out.push_back(upper(c));
    }
    return out;
}

enum class Unit { Minute, Hour, Day, Month, Quarter, Year };

// The unit a TRUNC or ROUND model stands for. This set is not that of parseModel: J, RM, YEAR and
// SYYYY are accepted here but not in a date format, and there is no unit for seconds.
Unit unitOf(std::string_view model)
{
    const std::string m = upperModel(model);
    if (m == "DD" || m == "DDD" || m == "J")
        return Unit::Day;
    if (m == "MM" || m == "MON" || m == "MONTH" || m == "RM")
        return Unit::Month;
    if (m == "Q")
        return Unit::Quarter;
    if (m == "YYYY" || m == "YYY" || m == "YY" || m == "Y" || m == "YEAR" || m == "SYYYY" || m == "SYEAR" || m == "RRRR" || m == "RR")
        return Unit::Year;
    if (m == "HH" || m == "HH12" || m == "HH24")
        return Unit::Hour;
    if (m == "MI")
        return Unit::Minute;
    fail("ORA-01821: date format not recognized");
}

// A cursor over the input text for DateFormat::parse. It keeps a view, so the text must outlive
// it, and it only moves forward: what one element consumed is gone for the next.
class InputReader {
public:
    explicit InputReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    // Up to `maxDigits` digits; fewer are fine when a separator or the end follows.
    int number(int maxDigits, int* digitsRead = nullptr)
    {
        skipBlanks();
        int value = 0, count = 0;
        // Stopping at `maxDigits` is what lets input without separators be read: under YYYYMMDD,
        // "20240315" splits into 2024, 03 and 15.
        while (count < maxDigits && pos_ < text_.size() && isDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_++] - '0');
            ++count;
        }
        if (count == 0)
            fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        if (digitsRead)
            *digitsRead = count;
        return value;
    }

    // Punctuation in the model matches any punctuation in the input, or none.
    void separator()
    {
        // The whole run is taken at once, blanks included. Under a model with " - " the first of
        // the three elements eats the run and the other two find nothing, which is fine.
        while (pos_ < text_.size() && isPunctuation(text_[pos_]))
            ++pos_;
    }

    void literal(std::string_view expected)
    {
        // Letters match in either case, but blanks are not skipped and every character must be
        // present.
        for (char c : expected) {
            if (pos_ >= text_.size() || upper(text_[pos_]) != upper(c))
                fail("ORA-01861: literal does not match format string");
            ++pos_;
        }
    }

    // One of `names`, in any case; its index, or nothing.
    std::optional<std::size_t> name(std::span<const std::string_view> names)
    {
        skipBlanks();
        std::string upperInput;
        // 24 bytes are enough for the longest name in the tables, SEGUNDA-FEIRA with 13.
        appendUpperUtf8(upperInput, text_.substr(pos_, 24));
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (upperInput.starts_with(names[i]) && (!found || names[i].size() > names[*found].size()))
                found = i;
        if (found) {
            std::size_t end = pos_, count = 0;
            // The match was made in an upper-cased copy, so the cursor moves through the original
            // by characters; byte lengths of the two need not agree.
            const std::size_t wanted = characters(names[*found]);
            while (end < text_.size() && count < wanted) {
                ++end;
                while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
                    ++end;
                ++count;
            }
            pos_ = end;
        }
        return found;
    }

    bool meridianIsPm()
    {
        skipBlanks();
        // Dotted and plain forms are both accepted, whichever of them the model uses.
        for (std::string_view m : {"A.M.", "P.M.", "AM", "PM"}) {
            if (startsWithIgnoringCase(text_.substr(pos_), m)) {
                pos_ += m.size();
                return m[0] == 'P';
            }
        }
        fail("ORA-01855: AM/A.M. or PM/P.M. required");
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int checked(int value, int low, int high, const char* message)
{
    if (value < low || value > high)
        fail(message);
    return value;
}

}  // namespace

// `month` must be 1 to 12, since it indexes the table unchecked.
int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Reads the stored form, exactly "YYYY-MM-DD HH:MM:SS". Anything else, a trailing blank or an
// impossible date included, gives nothing instead of an error, so it can also be used to test
// whether a text is a date.
std::optional<DateTime> parseStoredDate(std::string_view t)
{
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (!isDigit(t[i]))
            return std::nullopt;
    }
    auto two = [&](std::size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    DateTime d{two(0) * 100 + two(2), two(5), two(8), two(11), two(14), two(17)};
    // The month is tested before the day because daysInMonth needs a valid one.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) || d.hour > 23 || d.minute > 59
        || d.second > 59)
        return std::nullopt;
    return d;
}

// Writes exactly 19 characters and no terminator; the caller provides the room. Fields must not be
// negative, and digits beyond a field's width are dropped, so the year must stay below 10000.
void writeStoredDate(const DateTime& d, char* out)
{
    auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    put(d.year, 4);
    *out++ = '-';
    put(d.month, 2);
    *out++ = '-';
    put(d.day, 2);
    *out++ = ' ';
    put(d.hour, 2);
    *out++ = ':';
    put(d.minute, 2);
    *out++ = ':';
    put(d.second, 2);
}

std::string sessionDateText(const DateTime& d)
{
    // Filled with slashes, so only the digits of DD/MM/YYYY need writing. The time of day is left
    // out.
    std::string out(10, '/');
    auto put = [&out](std::size_t at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, d.day, 2);
    put(3, d.month, 2);
    put(6, d.year, 4);
    return out;
}

std::string storedDate(const DateTime& date)
{
    std::string out(19, ' ');
    writeStoredDate(date, out.data());
    return out;
}

std::int64_t toEpochSeconds(const DateTime& d)
{
    return daysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

DateTime fromEpochSeconds(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need a day borrowed: -1 becomes day -1
    // with 86399 seconds left, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime d = civilFromDays(days);
    d.hour = static_cast<int>(rest / 3600);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.second = static_cast<int>(rest % 60);
    return d;
}

DateFormat::DateFormat(std::string_view model) : elements_(parseModel(model)) {}

// Reads a text such as "NLS_DATE_LANGUAGE = AMERICAN" in any case, with blanks and single quotes
// around either side ignored. A missing equals sign, another parameter and an unknown language all
// end in the same error.
DateLanguage dateLanguageOf(std::string_view nls)
{
    std::string text;
    appendUpperUtf8(text, nls);
    const auto equals = text.find('=');
    const auto trimmed = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\''))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\''))
            v.remove_suffix(1);
        return v;
    };
    if (equals != std::string::npos && trimmed(std::string_view(text).substr(0, equals)) == "NLS_DATE_LANGUAGE") {
        const std::string_view language = trimmed(std::string_view(text).substr(equals + 1));
        if (language == "AMERICAN" || language == "ENGLISH")
            return DateLanguage::American;
        if (language == "BRAZILIAN PORTUGUESE")
            return DateLanguage::BrazilianPortuguese;
    }
    fail("ORA-12702: invalid NLS parameter string used in SQL function");
}

std::string DateFormat::format(const DateTime& d, DateLanguage language) const
{
    const LanguageNames& names = namesOf(language);
    std::string out;
    out.reserve(24);
    // Each FM flips this for the elements after it. With DD/FMMM/YYYY, 5 March 2024 comes out as
    // 05/3/2024.
    bool fillMode = false;
    auto number = [&](long value, std::size_t width) {
        char digits[12];
        std::size_t count = 0;
        // Digits are gathered last first and written out in reverse. The loop runs at least once,
        // so that zero still gives a digit. `width` is a minimum and never cuts a number.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < sizeof digits);
        for (std::size_t i = count; !fillMode && i < width; ++i)
            out.push_back('0');
        while (count > 0)
            out.push_back(digits[--count]);
    };
    // Midnight and noon both show as 12, and 13 shows as 1.
    const int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    for (const Element& e : elements_) {
        switch (e.field) {
        case Field::Year4:
        case Field::RRRR: number(d.year, 4); break;
        case Field::Year3: number(d.year % 1000, 3); break;
        case Field::Year2:
        case Field::RR: number(d.year % 100, 2); break;
        case Field::Year1: number(d.year % 10, 1); break;
        case Field::Month: number(d.month, 2); break;
        case Field::Day: number(d.day, 2); break;
        case Field::DayOfYear: number(dayOfYear(d), 3); break;
        case Field::Hour24: number(d.hour, 2); break;
        case Field::Hour12: number(hour12, 2); break;
        case Field::Minute: number(d.minute, 2); break;
        case Field::Second: number(d.second, 2); break;
        case Field::SecondOfDay: number(d.hour * 3600L + d.minute * 60 + d.second, 5); break;
        case Field::Quarter: number((d.month - 1) / 3 + 1, 1); break;
        // 1 for Sunday to 7 for Saturday.
        case Field::DayOfWeek: number(weekday(d) + 1, 1); break;
        // Full names are padded so that columns line up: DOMINGO gets six blanks to match
        // SEGUNDA-FEIRA. Short names are not padded.
        case Field::DayName: appendName(out, names.days[weekday(d)], e, fillMode ? 0 : longest(names.days)); break;
        case Field::DayNameShort: appendName(out, names.shortDays[weekday(d)], e, 0); break;
        case Field::MonthName:
            appendName(out, names.months[static_cast<std::size_t>(d.month - 1)], e, fillMode ? 0 : longest(names.months));
            break;
        case Field::MonthNameShort: appendName(out, names.shortMonths[static_cast<std::size_t>(d.month - 1)], e, 0); break;
        // The hour decides between AM and PM, not which of them the model names.
        case Field::Meridian: out.append(d.hour < 12 ? (e.lowerCase ? "am" : "AM") : (e.lowerCase ? "pm" : "PM")); break;
        case Field::MeridianDots: out.append(d.hour < 12 ? (e.lowerCase ? "a.m." : "A.M.") : (e.lowerCase ? "p.m." : "P.M.")); break;
        case Field::FillMode: fillMode = !fillMode; break;
        case Field::ExactMode: break;
        case Field::Text: out.append(e.text); break;
        }
    }
    return out;
}

// Reads the elements into optional fields first and builds the date afterwards, because the model
// may name them in any order and some checks need several fields together. Where a model names a
// field twice, the later value counts.
DateTime DateFormat::parse(std::string_view text, DateTime (*clock)()) const
{
    std::optional<DateTime> current;
    // The clock is read at most once, and only if a field depends on it, so the default year and
    // month come from the same moment.
    auto now = [&]() -> const DateTime& {
        if (!current)
            current = clock();
        return *current;
    };
    std::optional<int> year, month, day, yearDay, hour24, hour12, minute, second, secondOfDay;
    bool pm = false;
    InputReader in(text);
    for (const Element& e : elements_) {
        if (e.field == Field::Text && e.punctuation) {
            in.separator();
            continue;
        }
        if (in.atEnd())  // Oracle leaves the fields the input does not reach at their defaults
            break;
        int digits = 0;
        switch (e.field) {
        case Field::Text: in.literal(e.text); break;
        case Field::FillMode:
        case Field::ExactMode: break;
        case Field::Year4: year = in.number(4); break;
        // Missing leading digits come from the current year: in 2024, "023" gives 2023, and YY and
        // Y work alike with two digits and one.
        case Field::Year3: year = now().year / 1000 * 1000 + in.number(3); break;
        case Field::Year2: year = now().year / 100 * 100 + in.number(2); break;
        case Field::Year1: year = now().year / 10 * 10 + in.number(1); break;
        case Field::RR:
        case Field::RRRR: {
            const int value = in.number(4, &digits);
            // The number of digits matters, not the value: in 2024, "24" means 2024 but "0024"
            // means the year 24.
            year = digits <= 2 ? resolveRR(value, now().year) : value;
            break;
        }
        case Field::Month: month = checked(in.number(2), 1, 12, "ORA-01843: not a valid month"); break;
        case Field::Day:
            // Only the outer limits are checked here. The length of the month is checked at the
            // end, since month and year may still follow.
            day = checked(in.number(2), 1, 31, "ORA-01847: day of month must be between 1 and last day of month");
            break;
        case Field::DayOfYear:
            yearDay = checked(in.number(3), 1, 366, "ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            break;
        case Field::Hour24: hour24 = checked(in.number(2), 0, 23, "ORA-01850: hour must be between 0 and 23"); break;
        case Field::Hour12: hour12 = checked(in.number(2), 1, 12, "ORA-01849: hour must be between 1 and 12"); break;
        case Field::Minute: minute = checked(in.number(2), 0, 59, "ORA-01851: minutes must be between 0 and 59"); break;
        case Field::Second: second = checked(in.number(2), 0, 59, "ORA-01852: seconds must be between 0 and 59"); break;
        case Field::SecondOfDay:
            secondOfDay = checked(in.number(5), 0, 86399, "ORA-01853: seconds in day must be between 0 and 86399");
            break;
        case Field::Meridian:
        case Field::MeridianDots: pm = in.meridianIsPm(); break;
        case Field::Quarter: fail("ORA-01820: format code cannot appear in date input format");
        case Field::MonthName:
        case Field::MonthNameShort: {
            const LanguageNames& names = namesOf(DateLanguage::BrazilianPortuguese);
            // The full names go first, for otherwise MAR would match MARÇO and leave the rest of
            // the word unread.
            auto found = in.name(e.field == Field::MonthName ? names.months : names.shortMonths);
            if (!found && e.field == Field::MonthName)  // Oracle takes the short name for MONTH as well
                found = in.name(names.shortMonths);
            if (!found)
                fail("ORA-01843: not a valid month");
            month = static_cast<int>(*found) + 1;
            break;
        }
        case Field::DayName:
        case Field::DayNameShort: {
            const LanguageNames& names = namesOf(DateLanguage::BrazilianPortuguese);
            // The weekday is consumed and checked as a word, but not compared with the date.
            if (!in.name(e.field == Field::DayName ? names.days : names.shortDays) && !in.name(names.shortDays))
                fail("ORA-01846: not a valid day of the week");
            break;
        }
        case Field::DayOfWeek: checked(in.number(1), 1, 7, "ORA-01846: not a valid day of the week"); break;
        }
    }
    // Blanks left at the end are accepted, any other remainder is an error.
    in.skipBlanks();
    if (!in.atEnd())
        fail("ORA-01830: date format picture ends before converting entire input string");

    DateTime d;
    // Without a year or month the current one is used, without a day the first: a model with only
    // a time gives the first of the current month.
    d.year = year ? *year : now().year;
    if (d.year == 0)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // A day of the year overrides any month and day read: day 60 is 29 February in 2024 and 1
    // March in 2023.
    if (yearDay) {
        if (*yearDay > (isLeapYear(d.year) ? 366 : 365))
            fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        const DateTime first = civilFromDays(daysFromCivil(d.year, 1, 1) + *yearDay - 1);
        d.month = first.month;
        d.day = first.day;
    } else {
        d.month = month ? *month : now().month;
        d.day = day.value_or(1);
        if (d.day > daysInMonth(d.year, d.month))
            fail("ORA-01839: date not valid for month specified");
    }
    // The seconds of the day set all three time fields first; an hour, minute or second that was
    // also read then replaces its own field.
    if (secondOfDay) {
        d.hour = *secondOfDay / 3600;
        d.minute = *secondOfDay / 60 % 60;
        d.second = *secondOfDay % 60;
    }
    // The remainder turns 12 into 0 before the half day is added, so 12 AM is hour 0 and 12 PM is
    // hour 12. A 12-hour value wins over a 24-hour one, and AM or PM has no effect without it.
    if (hour12)
        d.hour = *hour12 % 12 + (pm ? 12 : 0);
    else if (hour24)
        d.hour = *hour24;
    if (minute)
        d.minute = *minute;
    if (second)
        d.second = *second;
    return d;
}

DateTime truncateDate(const DateTime& date, std::string_view model)
{
    DateTime d = date;
    // The cases run from coarse to fine and fall through, so each unit also resets all smaller
    // ones; their order must be kept. Quarter stands apart because its month is computed: August
    // gives 7 / 3 * 3 + 1 = 7, July.
    switch (unitOf(model)) {
    case Unit::Year: d.month = 1; [[fallthrough]];
    case Unit::Month: d.day = 1; [[fallthrough]];
    case Unit::Day: d.hour = 0; [[fallthrough]];
    case Unit::Hour: d.minute = 0; [[fallthrough]];
    case Unit::Minute: d.second = 0; break;
    case Unit::Quarter: d = DateTime{d.year, (d.month - 1) / 3 * 3 + 1, 1, 0, 0, 0}; break;
    }
    return d;
}

DateTime roundDate(const DateTime& date, std::string_view model)
{
    const Unit unit = unitOf(model);
    DateTime start = truncateDate(date, model);
    switch (unit) {
    case Unit::Minute:
        // Going through seconds carries into hour, day, month and year: 31 December 23:59:30
        // becomes midnight on 1 January.
        return date.second >= 30 ? fromEpochSeconds(toEpochSeconds(start) + 60) : start;
    case Unit::Hour:
        return date.minute >= 30 ? fromEpochSeconds(toEpochSeconds(start) + 3600) : start;
    case Unit::Day:
        return date.hour >= 12 ? fromEpochSeconds(toEpochSeconds(start) + 86400) : start;
    case Unit::Month:
        // The 16th rounds up in every month, February included.
        if (date.day < 16)
            return start;
        return start.month == 12 ? DateTime{start.year + 1, 1, 1} : DateTime{start.year, start.month + 1, 1};
    case Unit::Quarter: {
        const int monthInQuarter = date.month - start.month;
        // Rounds up from the 16th of the quarter's second month: 15 August goes back to 1 July, 16
        // August on to 1 October.
        if (monthInQuarter < 1 || (monthInQuarter == 1 && date.day < 16))
            return start;
        return start.month == 10 ? DateTime{start.year + 1, 1, 1} : DateTime{start.year, start.month + 3, 1};
    }
    case Unit::Year:
        return date.month >= 7 ? DateTime{start.year + 1, 1, 1} : start;
    }
    return start;
}

}  // namespace r14::db::oracle
