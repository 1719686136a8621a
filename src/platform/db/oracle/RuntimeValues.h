#pragma once
// How the runtime functions read SQLite values and hand back results the way Oracle would:
// '' counts as NULL, numbers become text in Oracle's form, and text in the stored date form is a date.

#include "platform/db/oracle/DateModel.h"
#include "platform/db/oracle/NumberModel.h"
#include "platform/db/oracle/OracleNumber.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace r14::db::oracle::runtime {

using Args = sqlite3_value**;

std::string_view textOf(sqlite3_value* v);
// Oracle has no empty string: an empty text that reached the database counts as NULL.
bool isNullValue(sqlite3_value* v);
bool isNumeric(sqlite3_value* v);
std::optional<DateTime> dateOf(sqlite3_value* v);
// The session's date format (kSessionDateFormat), parsed once.
const DateFormat& sessionDateFormat();
// A DATE argument: a date, or text Oracle converts with the session's date format; a number is
// ORA-00932. Nothing for NULL.
std::optional<DateTime> dateArgument(sqlite3_value* v);

// A NUMBER argument; false for NULL. Text is converted like Oracle does, or ORA-01722.
bool readNumber(sqlite3_value* v, Number& out);
// An integer argument (positions, lengths, places): Oracle truncates fractions.
bool readInteger(sqlite3_value* v, std::int64_t& out);

// Appends a value as Oracle converts it to VARCHAR2: numbers in Oracle's form and, when
// `renderDates`, dates in the session format.
void appendText(std::string& out, sqlite3_value* v, bool renderDates);

// A text argument; views the value when no conversion is needed.
class TextArg {
public:
    explicit TextArg(sqlite3_value* v, bool renderDates = true);
    TextArg(const TextArg&) = delete;
    TextArg& operator=(const TextArg&) = delete;

    bool isNull() const { return null_; }
    std::string_view view() const { return view_; }

private:
    std::string owned_;
    std::string_view view_;
    bool null_ = false;
};

void resultText(sqlite3_context* ctx, std::string_view s);  // empty text is NULL
void resultNumber(sqlite3_context* ctx, const Number& n);
void resultDate(sqlite3_context* ctx, const DateTime& d);

// A buffer reused per thread: the functions never re-enter SQLite while building a result.
std::string& scratch();

// Local time to the second; R14_SYSDATE_OFFSET_SECONDS (signed) shifts the clock for tests.
DateTime sessionNow();

// Parsed format models of a constant argument; SQLite keeps them between rows of a statement.
class CachedModels {
public:
    CachedModels(sqlite3_context* ctx, int argument);
    CachedModels(const CachedModels&) = delete;
    CachedModels& operator=(const CachedModels&) = delete;
    ~CachedModels();

    const DateFormat& date(std::string_view model);
    const NumberFormat& number(std::string_view model);

private:
    struct Models {
        std::optional<DateFormat> date;
        std::optional<NumberFormat> number;
    };
    sqlite3_context* ctx_;
    int argument_;
    Models* models_;
    std::unique_ptr<Models> fresh_;
};

}  // namespace r14::db::oracle::runtime
