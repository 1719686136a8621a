#include "platform/db/oracle/RuntimeFunctions.h"

#include "platform/db/oracle/RuntimeValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace r14::db::oracle::runtime {
namespace {

DateTime addDays(const DateTime& date, const Number& days)
{
    const auto seconds = static_cast<std::int64_t>(std::llround(days.toDouble() * 86400.0));
    return fromEpochSeconds(toEpochSeconds(date) + seconds);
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
    if (leftDate || rightDate) {
        Number days;
        if (Op == '+' && leftDate && !rightDate && readNumber(argv[1], days))
            return resultDate(ctx, addDays(*leftDate, days));
        if (Op == '+' && rightDate && !leftDate && readNumber(argv[0], days))
            return resultDate(ctx, addDays(*rightDate, days));
        if (Op == '-' && leftDate && !rightDate && readNumber(argv[1], days))
            return resultDate(ctx, addDays(*leftDate, Number::of(-days.toDouble())));
        if (Op == '-' && leftDate && rightDate)
            return resultNumber(ctx, Number::of(static_cast<double>(toEpochSeconds(*leftDate) - toEpochSeconds(*rightDate)) / 86400.0));
        dateArithmeticError();
    }
    Number a, b;
    readNumber(argv[0], a);
    readNumber(argv[1], b);
    if constexpr (Op == '/') {
        if (b.isZero())
            throw OracleError("ORA-01476: divisor is equal to zero");
        if (a.integral && b.integral && b.i != -1 && a.i % b.i == 0)
            return resultNumber(ctx, Number::of(a.i / b.i));
        return resultNumber(ctx, Number::of(a.toDouble() / b.toDouble()));
    } else {
        std::int64_t exact = 0;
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
    places = std::clamp<std::int64_t>(places, -100, 100);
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

void oraAdd(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'+'>(ctx, argc, argv); }
void oraSubtract(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'-'>(ctx, argc, argv); }
void oraMultiply(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'*'>(ctx, argc, argv); }
void oraDivide(sqlite3_context* ctx, int argc, Args argv) { arithmetic<'/'>(ctx, argc, argv); }
void oraRound(sqlite3_context* ctx, int argc, Args argv) { roundOrTruncate<true>(ctx, argc, argv); }
void oraTrunc(sqlite3_context* ctx, int argc, Args argv) { roundOrTruncate<false>(ctx, argc, argv); }
void oraFloor(sqlite3_context* ctx, int argc, Args argv) { floorOrCeil<true>(ctx, argc, argv); }
void oraCeil(sqlite3_context* ctx, int argc, Args argv) { floorOrCeil<false>(ctx, argc, argv); }

}  // namespace r14::db::oracle::runtime
