/*
 * Reads SQLite arguments as Oracle text, numbers and dates, and writes results back under the same
 * rules. The argument readers dateArgument, readNumber and TextArg test for NULL first, so an
 * empty text never reaches a parser. Bad input leaves as an exception, not as a return value.
 * State that outlives a call is the session date format, one scratch buffer per thread, and the
 * parsed models SQLite holds for CachedModels.
 */
#include "platform/db/oracle/RuntimeValues.h"
#include "platform/system/LocalTime.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace r14::db::oracle::runtime {

std::string_view textOf(sqlite3_value* v)
{
    // The text call comes before the byte count because it may convert the value to UTF-8, and the
    // count must describe that form. The view borrows SQLite's memory and must not outlive the
    // value.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

bool isNullValue(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isNumeric(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::optional<DateTime> dateOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return parseStoredDate(textOf(v));
}

const DateFormat& sessionDateFormat()
{
    static const DateFormat format(kSessionDateFormat);
    return format;
}

std::optional<DateTime> dateArgument(sqlite3_value* v)
{
    if (isNullValue(v))
        return std::nullopt;
    if (auto date = dateOf(v))
        return date;
    // Checked before parsing, since textOf would turn the number into digits that a date format
    // might accept.
    if (isNumeric(v))
        throw OracleError("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    return sessionDateFormat().parse(textOf(v), &sessionNow);
}

// On NULL `out` is left untouched, so callers must test the result before using it.
bool readNumber(sqlite3_value* v, Number& out)
{
    if (isNullValue(v))
        return false;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = Number::of(static_cast<std::int64_t>(sqlite3_value_int64(v))); break;
    case SQLITE_FLOAT: out = Number::of(sqlite3_value_double(v)); break;
    default: out = toNumberOrThrow(textOf(v)); break;
    }
    return true;
}

bool readInteger(sqlite3_value* v, std::int64_t& out)
{
    Number n;
    if (!readNumber(v, n))
        return false;
    if (n.integral) {
        out = n.i;
    } else {
        const double t = std::trunc(n.d);
        // Below the int64 maximum of about 9.22e18, so the cast stays in range: 1e30 becomes
        // 9000000000000000000, while -2.7 truncates to -2.
        constexpr double limit = 9.0e18;
        out = t > limit ? static_cast<std::int64_t>(limit) : t < -limit ? -static_cast<std::int64_t>(limit) : static_cast<std::int64_t>(t);
    }
    return true;
}

void appendText(std::string& out, sqlite3_value* v, bool renderDates)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return;
    case SQLITE_INTEGER: appendNumberText(out, Number::of(static_cast<std::int64_t>(sqlite3_value_int64(v)))); return;
    case SQLITE_FLOAT: appendNumberText(out, Number::of(sqlite3_value_double(v))); return;
    case SQLITE_BLOB:
        out.append(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<std::size_t>(sqlite3_value_bytes(v)));
        return;
    default: break;
    }
    const std::string_view text = textOf(v);
    if (renderDates) {
        if (const auto date = parseStoredDate(text)) {
            out.append(sessionDateText(*date));
            return;
        }
    }
    out.append(text);
}

TextArg::TextArg(sqlite3_value* v, bool renderDates)
{
    if (isNullValue(v)) {
        null_ = true;
    } else if (sqlite3_value_type(v) == SQLITE_TEXT && !(renderDates && parseStoredDate(textOf(v)))) {
        // No copy here: the view points into SQLite's value. Otherwise it points into owned_, so a
        // copied object would view another object's buffer.
        view_ = textOf(v);
    } else {
        appendText(owned_, v, renderDates);
        view_ = owned_;
    }
}

void resultText(sqlite3_context* ctx, std::string_view s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `s` may view scratch() or a local string.
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultNumber(sqlite3_context* ctx, const Number& n)
{
    if (n.integral)
        sqlite3_result_int64(ctx, n.i);
    else
        sqlite3_result_double(ctx, n.d);
}

void resultDate(sqlite3_context* ctx, const DateTime& d)
{
    if (d.year < 1 || d.year > 9999)
        throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // The length is passed explicitly, so the text needs no terminator.
    char text[19];
    writeStoredDate(d, text);
    sqlite3_result_text(ctx, text, sizeof text, SQLITE_TRANSIENT);
}

// Each call empties the buffer, so a thread can build only one text in it at a time.
std::string& scratch()
{
    thread_local std::string buffer;
    buffer.clear();
    return buffer;
}

DateTime sessionNow()
{
    std::time_t now = std::time(nullptr);
    // Read on every call; "-3600" moves the clock back an hour, and text without leading digits
    // adds 0.
    if (const char* offset = std::getenv("R14_SYSDATE_OFFSET_SECONDS"))
        now += static_cast<std::time_t>(std::strtoll(offset, nullptr, 10));
    const std::tm local = platform::localTime(now);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

CachedModels::CachedModels(sqlite3_context* ctx, int argument)
    : ctx_(ctx), argument_(argument), models_(static_cast<Models*>(sqlite3_get_auxdata(ctx, argument)))
{
    if (!models_) {
        fresh_ = std::make_unique<Models>();
        models_ = fresh_.get();
    }
}

// SQLite owns the models from here on, and may drop them at once when the argument is not constant.
CachedModels::~CachedModels()
{
    // Handing over only now keeps references from date() and number() valid while this object
    // lives. Models that came from SQLite are already registered.
    if (fresh_)
        sqlite3_set_auxdata(ctx_, argument_, fresh_.release(), [](void* p) { delete static_cast<Models*>(p); });
}

const DateFormat& CachedModels::date(std::string_view model)
{
    // Later calls ignore `model` and return the first parse, which is right only while the
    // argument's text stays the same.
    if (!models_->date)
        models_->date.emplace(model);
    return *models_->date;
}

const NumberFormat& CachedModels::number(std::string_view model)
{
    if (!models_->number)
        models_->number.emplace(model);
    return *models_->number;
}

}  // namespace r14::db::oracle::runtime
