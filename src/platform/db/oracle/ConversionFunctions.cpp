#include "platform/db/oracle/RuntimeFunctions.h"

#include "platform/db/oracle/RuntimeValues.h"

namespace r14::db::oracle::runtime {
namespace {

void nullKey(sqlite3_context* ctx) { sqlite3_result_zeroblob(ctx, 0); }

}  // namespace

void toChar(sqlite3_context* ctx, int argc, Args argv)
{
    sqlite3_value* value = argv[0];
    if (isNullValue(value) || (argc >= 2 && isNullValue(argv[1])))
        return sqlite3_result_null(ctx);
    if (argc == 1) {
        if (isNumeric(value)) {
            Number n;
            readNumber(value, n);
            return resultText(ctx, numberText(n));
        }
        if (const auto date = dateOf(value))
            return resultText(ctx, sessionDateText(*date));
        return sqlite3_result_value(ctx, value);
    }
    CachedModels models(ctx, 1);
    const std::string_view model = textOf(argv[1]);
    if (isNumeric(value)) {
        Number n;
        readNumber(value, n);
        return resultText(ctx, models.number(model).format(n));
    }
    if (const auto date = dateOf(value)) {
        // The third argument names the language of month and day names.
        const DateLanguage language = argc == 3 ? dateLanguageOf(TextArg(argv[2]).view()) : DateLanguage::BrazilianPortuguese;
        return resultText(ctx, models.date(model).format(*date, language));
    }
    if (argc == 3)
        throw OracleError("ORA-12702: invalid NLS parameter string used in SQL function");  // numbers' NLS: not built
    // Oracle reads a text with a number model as a number.
    return resultText(ctx, models.number(model).format(toNumberOrThrow(textOf(value))));
}

void toDate(sqlite3_context* ctx, int argc, Args argv)
{
    sqlite3_value* value = argv[0];
    if (isNullValue(value) || (argc == 2 && isNullValue(argv[1])))
        return sqlite3_result_null(ctx);
    // A date given to TO_DATE is first turned into text in the session format, as Oracle does.
    const TextArg text(value);
    if (argc == 1)
        return resultDate(ctx, sessionDateFormat().parse(text.view(), &sessionNow));
    CachedModels models(ctx, 1);
    resultDate(ctx, models.date(textOf(argv[1])).parse(text.view(), &sessionNow));
}

void toNumber(sqlite3_context* ctx, int, Args argv)
{
    Number n;
    if (!readNumber(argv[0], n))
        return sqlite3_result_null(ctx);
    resultNumber(ctx, n);
}

void checkNumber(sqlite3_context* ctx, int, Args argv)
{
    Number n;
    readNumber(argv[0], n);
    sqlite3_result_int(ctx, 1);
}

// DECODE: keys are compared by a simple CASE; NULL becomes an empty blob so that NULL matches NULL.

void decodeKey(sqlite3_context* ctx, int, Args argv)
{
    if (isNullValue(argv[0]))
        return nullKey(ctx);
    sqlite3_result_value(ctx, argv[0]);
}

void decodeNumberKey(sqlite3_context* ctx, int, Args argv)
{
    Number n;
    if (!readNumber(argv[0], n))
        return nullKey(ctx);
    resultNumber(ctx, n);
}

void decodeTextKey(sqlite3_context* ctx, int, Args argv)
{
    if (isNullValue(argv[0]))
        return nullKey(ctx);
    if (!isNumeric(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    std::string& out = scratch();
    appendText(out, argv[0], false);
    resultText(ctx, out);
}

// ORA_DECODE_KEY(value, firstSearch): the key of `value` in the type of the first search value.
void decodeKeyAs(sqlite3_context* ctx, int argc, Args argv)
{
    switch (sqlite3_value_type(argv[1])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return decodeNumberKey(ctx, argc, argv);
    case SQLITE_TEXT: return isNullValue(argv[1]) ? decodeKey(ctx, argc, argv) : decodeTextKey(ctx, argc, argv);
    default: return decodeKey(ctx, argc, argv);
    }
}

void toTextResult(sqlite3_context* ctx, int, Args argv)
{
    if (isNullValue(argv[0]))
        return sqlite3_result_null(ctx);
    if (!isNumeric(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    std::string& out = scratch();
    appendText(out, argv[0], false);
    resultText(ctx, out);
}

// ORA_DECODE_RESULT(value, firstResult): `value` in the type of the first result; as it is when that is NULL.
void decodeResultAs(sqlite3_context* ctx, int argc, Args argv)
{
    if (isNullValue(argv[1]))
        return isNullValue(argv[0]) ? sqlite3_result_null(ctx) : sqlite3_result_value(ctx, argv[0]);
    if (isNumeric(argv[1]))
        return toNumber(ctx, argc, argv);
    return toTextResult(ctx, argc, argv);
}

void toNumberResult(sqlite3_context* ctx, int argc, Args argv) { toNumber(ctx, argc, argv); }

namespace {

// GREATEST and LEAST compare in the type of their first argument, every other one converted to
// it: numbers as numbers (text that is none: ORA-01722), dates as dates (text in the session's
// date format), anything else as text, byte by byte. A NULL anywhere gives NULL.
template <bool Greatest>
void extreme(sqlite3_context* ctx, int argc, Args argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNullValue(argv[i]))
            return sqlite3_result_null(ctx);
    const auto better = [](auto candidate, auto best) { return Greatest ? candidate > best : candidate < best; };
    if (isNumeric(argv[0])) {
        Number best;
        readNumber(argv[0], best);
        for (int i = 1; i < argc; ++i) {
            Number n;
            readNumber(argv[i], n);
            if (better(n.toDouble(), best.toDouble()))
                best = n;
        }
        return resultNumber(ctx, best);
    }
    if (auto first = dateOf(argv[0])) {
        DateTime best = *first;
        for (int i = 1; i < argc; ++i) {
            const DateTime d = *dateArgument(argv[i]);  // not NULL: looked at above
            if (better(toEpochSeconds(d), toEpochSeconds(best)))
                best = d;
        }
        return resultDate(ctx, best);
    }
    std::string best(textOf(argv[0]));
    for (int i = 1; i < argc; ++i) {
        const TextArg text(argv[i]);
        if (better(text.view(), std::string_view(best)))
            best.assign(text.view());
    }
    resultText(ctx, best);
}

}  // namespace

void oraGreatest(sqlite3_context* ctx, int argc, Args argv) { extreme<true>(ctx, argc, argv); }
void oraLeast(sqlite3_context* ctx, int argc, Args argv) { extreme<false>(ctx, argc, argv); }

void singleRow(sqlite3_context* ctx, int, Args argv)
{
    if (sqlite3_value_int64(argv[0]) > 1)
        throw OracleError("ORA-01427: single-row subquery returns more than one row");
    sqlite3_result_value(ctx, argv[1]);
}

}  // namespace r14::db::oracle::runtime
