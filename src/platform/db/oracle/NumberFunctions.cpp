/*
 * Implements Oracle's arithmetic operators and numeric functions as SQLite scalar functions.
 * Arguments are read into a Number, which is either a 64-bit integer or a double, and null
 * arguments give a null result. The four operators try date arithmetic first, then integers, then
 * exact decimals through scaledOf, exactly and numberOf, and fall back to doubles when the digits
 * do not fit. ROUND and TRUNC also accept dates, and the exported functions at the end mostly pick
 * a template instance.
 */
#include "platform/db/oracle/RuntimeFunctions.h"

#include "platform/db/oracle/RuntimeValues.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cmath>
#include <limits>

namespace r14::db::oracle::runtime {
namespace {

DateTime addDays(const DateTime& date, const Number& days)
{
    // Rounding to whole seconds absorbs the error of fractions a double cannot hold: 1/24 of a day
    // becomes 3600 seconds, where cutting off could give 3599.
    const auto seconds = static_cast<std::int64_t>(std::llround(days.toDouble() * 86400.0));
    return fromEpochSeconds(toEpochSeconds(date) + seconds);
}

// Values with a fraction as exact decimals (Decimal::of keeps the 15 significant digits a double
// holds: the decimal Oracle's NUMBER held).
using Scaled = Decimal::Scaled;

// 10^18 is the largest power of ten a signed 64-bit mantissa can hold.
constexpr int kMaxScale = 18;

// On false, value has already been overwritten with a wrapped product, so the caller must discard
// it. A power of zero leaves it unchanged.
bool timesPowerOfTen(std::int64_t& value, int power)
{
    for (int i = 0; i < power; ++i)
        if (__builtin_mul_overflow(value, std::int64_t{10}, &value))
            return false;
    return true;
}

std::optional<Scaled> scaledOf(const Number& n)
{
    if (n.integral)
        return Scaled{n.i, 0};
    // Infinity and NaN have no decimal digits; the empty result sends the caller to doubles.
    if (!std::isfinite(n.d))
        return std::nullopt;
    return Decimal::of(n).scaled(kMaxScale);
}

Number numberOf(const Scaled& v)
{
    if (v.scale == 0)
        return Number::of(v.mantissa);
    // The value is written as text and parsed back, so that it becomes the double nearest to the
    // decimal: mantissa 35 with scale 2 is written 35e-2 and read as 0.35.
    char text[48];
    auto end = std::to_chars(text, text + 30, v.mantissa).ptr;
    *end++ = 'e';
    *end++ = '-';
    end = std::to_chars(end, text + sizeof text, v.scale).ptr;
    double value = 0;
    std::from_chars(text, end, value);
    return Number::of(value);
}

// a op b exactly, or nothing when the digits do not fit (the caller then works in doubles).
std::optional<Number> exactly(char op, const Number& a, const Number& b)
{
    // The divisor must not be zero for '/': the division below takes a remainder by its mantissa.
    // The calling operator checks this first.
    auto x = scaledOf(a), y = scaledOf(b);
    if (!x || !y)
        return std::nullopt;
    Scaled result;
    if (op == '*') {
        // Scales add up in a product: 1.5 * 0.25 is 15 * 25 = 375 with scale 1 + 2 = 3, so 0.375.
        // A scale above the limit is refused, not cut.
        result.scale = x->scale + y->scale;
        if (result.scale > kMaxScale || __builtin_mul_overflow(x->mantissa, y->mantissa, &result.mantissa))
            return std::nullopt;
        return numberOf(result);
    }
    if (op == '/') {
        // The quotient is exact when some power of ten makes the division whole.
        for (int power = 0; power <= kMaxScale; ++power) {
            // Each try starts again from the original mantissa. For 1 / 8 the powers 0 to 2 leave
            // a remainder, and power 3 gives 1000 / 8 = 125 with scale 3, so 0.125. For 1 / 3 no
            // power works.
            std::int64_t numerator = x->mantissa;
            if (!timesPowerOfTen(numerator, power))
                return std::nullopt;
            if (numerator % y->mantissa != 0)
                continue;
            result.mantissa = numerator / y->mantissa;
            result.scale = x->scale - y->scale + power;
            // A divisor with more decimals than the dividend can make the scale negative: 10 / 0.5
            // is 10 / 5 = 2 with scale -1, which becomes 20 with scale 0.
            if (result.scale < 0 && !timesPowerOfTen(result.mantissa, -result.scale))
                return std::nullopt;
            result.scale = std::max(result.scale, 0);
            return numberOf(result);
        }
        return std::nullopt;
    }
    // Both mantissas are brought to the larger scale before they are added or subtracted: 0.1 +
    // 0.25 becomes 10 + 25 = 35 with scale 2. One of the two powers is zero.
    result.scale = std::max(x->scale, y->scale);
    if (!timesPowerOfTen(x->mantissa, result.scale - x->scale) || !timesPowerOfTen(y->mantissa, result.scale - y->scale))
        return std::nullopt;
    const bool overflow = op == '+' ? __builtin_add_overflow(x->mantissa, y->mantissa, &result.mantissa)
                                    : __builtin_sub_overflow(x->mantissa, y->mantissa, &result.mantissa);
    if (overflow)
        return std::nullopt;
    return numberOf(result);
}

[[noreturn]] void dateArithmeticError() { throw OracleError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"); }

// Text in the stored date form is a date: date + days, days + date, date - days, date - date.
template <char Op>
void arithmetic(sqlite3_context* ctx, int, Args argv)
{
    if (isNullValue(argv[0]) || isNullValue(argv[1]))
        return sqlite3_result_null(ctx);
    const auto leftDate = dateOf(argv[0]);
    const auto rightDate = dateOf(argv[1]);
    // Once either side is a date, the cases below return or the error is raised, so a date never
    // reaches the numeric code. Date + date, number - date, and a date multiplied or divided end
    // in the error.
    if (leftDate || rightDate) {
        Number days;
        if (Op == '+' && leftDate && !rightDate && readNumber(argv[1], days))
            return resultDate(ctx, addDays(*leftDate, days));
        if (Op == '+' && rightDate && !leftDate && readNumber(argv[0], days))
            return resultDate(ctx, addDays(*rightDate, days));
        if (Op == '-' && leftDate && !rightDate && readNumber(argv[1], days))
            return resultDate(ctx, addDays(*leftDate, Number::of(-days.toDouble())));
        // The difference is in days, with the time of day as a fraction: 12 hours are 43200 /
        // 86400 = 0.5.
        if (Op == '-' && leftDate && rightDate)
            return resultNumber(ctx, Number::of(static_cast<double>(toEpochSeconds(*leftDate) - toEpochSeconds(*rightDate)) / 86400.0));
        dateArithmeticError();
    }
    Number a, b;
    // The results of readNumber are not tested because nulls have already returned above.
    readNumber(argv[0], a);
    readNumber(argv[1], b);
    if constexpr (Op == '/') {
        if (b.isZero())
            throw OracleError("ORA-01476: divisor is equal to zero");
        if (a.integral && b.integral && b.i != -1 && a.i % b.i == 0)
            return resultNumber(ctx, Number::of(a.i / b.i));
        if (auto exact = exactly('/', a, b))
            return resultNumber(ctx, *exact);
        return resultNumber(ctx, Number::of(a.toDouble() / b.toDouble()));
    } else {
        std::int64_t exact = 0;
        // Starts as true so that operands with a fraction skip the integer result and go on to the
        // decimals.
        bool overflow = true;
        if (a.integral && b.integral) {
            if constexpr (Op == '+')
                overflow = __builtin_add_overflow(a.i, b.i, &exact);
            else if constexpr (Op == '-')
                overflow = __builtin_sub_overflow(a.i, b.i, &exact);
            else
                overflow = __builtin_mul_overflow(a.i, b.i, &exact);
        }
        if (!overflow)
            return sqlite3_result_int64(ctx, exact);
        // Integers that overflowed above overflow here as well, having scale 0, and so end in the
        // double result.
        if (auto decimal = exactly(Op, a, b))
            return resultNumber(ctx, *decimal);
        const double x = a.toDouble(), y = b.toDouble();
        resultNumber(ctx, Number::of(Op == '+' ? x + y : Op == '-' ? x - y : x * y));
    }
}

// ROUND and TRUNC work on the decimal digits, as Oracle NUMBER does; on dates by the model.
template <bool Round>
void roundOrTruncate(sqlite3_context* ctx, int argc, Args argv)
{
    if (isNullValue(argv[0]) || (argc == 2 && isNullValue(argv[1])))
        return sqlite3_result_null(ctx);
    if (const auto date = dateOf(argv[0])) {
        const std::string_view model = argc == 2 ? textOf(argv[1]) : std::string_view("DD");
        return resultDate(ctx, Round ? roundDate(*date, model) : truncateDate(*date, model));
    }
    Number n;
    readNumber(argv[0], n);
    std::int64_t places = 0;
    if (argc == 2)
        readInteger(argv[1], places);
    // Clamped before the casts below, so that a huge count of places cannot change its value when
    // narrowed to int.
    places = std::clamp<std::int64_t>(places, -100, 100);
    // An integer has no decimals to drop, but negative places still change it: TRUNC(1234, -2)
    // goes on to the decimal code and gives 1200.
    if (n.integral && places >= 0)
        return resultNumber(ctx, n);
    const Decimal d = Decimal::of(n);
    resultNumber(ctx, (Round ? d.rounded(static_cast<int>(places)) : d.truncated(static_cast<int>(places))).toNumber());
}

template <bool Floor>
void floorOrCeil(sqlite3_context* ctx, int, Args argv)
{
    Number n;
    if (!readNumber(argv[0], n))
        return sqlite3_result_null(ctx);
    // Integers return before n.d is used, which also spares large ones the loss of digits in a
    // double.
    if (n.integral)
        return resultNumber(ctx, n);
    resultNumber(ctx, Number::of(Floor ? std::floor(n.d) : std::ceil(n.d)));
}

}  // namespace

void oraAbs(sqlite3_context* ctx, int, Args argv)
{
    Number n;
    if (!readNumber(argv[0], n))
        return sqlite3_result_null(ctx);
    // The smallest 64-bit integer has no positive counterpart, so negating it would overflow; it
    // goes through a double instead.
    if (n.integral && n.i != std::numeric_limits<std::int64_t>::min())
        return sqlite3_result_int64(ctx, n.i < 0 ? -n.i : n.i);
    resultNumber(ctx, Number::of(std::fabs(n.toDouble())));
}

// MOD(m, 0) is m; the result takes the sign of m.
void oraMod(sqlite3_context* ctx, int, Args argv)
{
    Number m, n;
    if (!readNumber(argv[0], m) || !readNumber(argv[1], n))
        return sqlite3_result_null(ctx);
    if (n.isZero())
        return resultNumber(ctx, m);
    // The remainder by -1 is zero for any integer, and computing it for the smallest one would
    // overflow. Otherwise C++ already gives the sign wanted: -7 % 3 is -1.
    if (m.integral && n.integral)
        return sqlite3_result_int64(ctx, n.i == -1 ? 0 : m.i % n.i);
    resultNumber(ctx, Number::of(std::fmod(m.toDouble(), n.toDouble())));
}

void oraSign(sqlite3_context* ctx, int, Args argv)
{
    Number n;
    if (!readNumber(argv[0], n))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, n.isZero() ? 0 : n.isNegative() ? -1 : 1);
}

// The operator is a template argument, so the branches under if constexpr are chosen at compile
// time. Both operands are read without looking at argc, so these four need exactly two arguments.
void oraAdd(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'+'>(ctx, argc, argv); }
void oraSubtract(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'-'>(ctx, argc, argv); }
void oraMultiply(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'*'>(ctx, argc, argv); }
void oraDivide(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'/'>(ctx, argc, argv); }
void oraRound(sqlite3_context* ctx, int argc, Args argv) { roundOrTruncate<true>(ctx, argc, argv); }
void oraTrunc(sqlite3_context* ctx, int argc, Args argv) { roundOrTruncate<false>(ctx, argc, argv); }
void oraFloor(sqlite3_context* ctx, int argc, Args argv) { floorOrCeil<true>(ctx, argc, argv); }
void oraCeil(sqlite3_context* ctx, int argc, Args argv) { floorOrCeil<false>(ctx, argc, argv); }

}  // namespace r14::db::oracle::runtime
