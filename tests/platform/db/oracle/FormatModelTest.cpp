// TO_CHAR, TO_DATE, TO_NUMBER and date TRUNC/ROUND with Oracle's format models and errors.
// Dates are text "YYYY-MM-DD HH:MM:SS"; such text is a date wherever a function meets it.

#include "platform/db/oracle/OracleTestDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle::testing {
namespace {

using ::testing::HasSubstr;

// Evaluates one SQL expression per case and compares the outcome with what Oracle gives.
// FormatModel takes expressions that yield a value and passes them to eval; FailingFormatModel
// takes those that must fail, wraps them in a SELECT from DUAL and searches the text errorOf
// returns. The rules themselves sit in the tables of cases, so covering another rule takes a new
// row and no new test body.
class FormatModel : public ::testing::TestWithParam<ExpressionCase> {
protected:
    // GoogleTest builds a fresh fixture for each case, so no row can rely on what an earlier one
    // did to the database.
    OracleDb db;
};

TEST_P(FormatModel, GivesOraclesResult)
{
    // Equality is exact, blanks included: " 0005" with its blank for the sign passes where "0005"
    // would fail.
    EXPECT_EQ(db.eval(GetParam().expression), GetParam().expected);
}

// HH counts to twelve, so hour 14 is 02 and hour 0 is 12. A single leading FM strips the zeros of
// both day and month. SSSSS is seconds since midnight, 14*3600 + 5*60 + 9 = 50709; DDD is the day
// of the year, 304 to the end of October plus 2.
INSTANTIATE_TEST_SUITE_P(DateToText, FormatModel, ::testing::Values(
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'DD/MM/YYYY')", "02/11/2026"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'HH24:MI:SS')", "14:05:09"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'DDMMYYYYHH24MISS')", "02112026140509"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'YY-MM-DD')", "26-11-02"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'HH:MI AM')", "02:05 PM"},
    ExpressionCase{"TO_CHAR('2026-11-02 00:05:09', 'HH12 am')", "12 am"},
    ExpressionCase{"TO_CHAR('2026-03-05 14:05:09', 'FMDD/MM/YYYY')", "5/3/2026"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'YYYY\"T\"DDD Q SSSSS')", "2026T306 4 50709"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09')", "02/11/2026"},
    ExpressionCase{"TO_CHAR(NULL, 'DD')", Null}));

// Month and day names in the session's language, Brazilian Portuguese, or in the one TO_CHAR's
// third argument names; DAY and MONTH padded to the language's longest name unless FM; the case of
// the element; D counted from Sunday (the territory, Brazil). 2026-11-02 is a Monday.
INSTANTIATE_TEST_SUITE_P(DateNames, FormatModel, ::testing::Values(
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'DD MON YYYY')", "02 NOV 2026"},
    ExpressionCase{"TO_CHAR('2026-02-02 14:05:09', 'DD-MON-YY')", "02-FEV-26"},
    ExpressionCase{"TO_CHAR('2026-03-02 14:05:09', 'MONTH')", "MARÇO    "},
    ExpressionCase{"TO_CHAR('2026-03-02 14:05:09', 'FMMonth')", "Março"},
    ExpressionCase{"TO_CHAR('2026-03-02 14:05:09', 'fmmonth')", "março"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'DAY')", "SEGUNDA-FEIRA"},
    ExpressionCase{"TO_CHAR('2026-11-03 14:05:09', 'Day')", "Terça-feira  "},
    ExpressionCase{"TO_CHAR('2026-11-07 14:05:09', 'DY')", "SÁB"},
    ExpressionCase{"TO_CHAR('2026-11-07 14:05:09', 'Dy')", "Sáb"},
    ExpressionCase{"TO_CHAR('2026-11-08 14:05:09', 'D')", "1"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'D')", "2"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'FMDay, DD \"de\" Month \"de\" YYYY')", "Segunda-feira, 2 de Novembro de 2026"},
    // FM toggles: the second one brings the padding back.
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'FMDD FMMonth DD')", "2 Novembro  02"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = AMERICAN')", "02-NOV-2026"},
    ExpressionCase{"TO_CHAR('2026-02-02 14:05:09', 'FMMonth DD, YYYY', 'nls_date_language=English')", "February 2, 2026"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'DAY', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''')", "SEGUNDA-FEIRA"},
    ExpressionCase{"TO_CHAR('2026-11-02 14:05:09', 'Dy', 'NLS_DATE_LANGUAGE = AMERICAN')", "Mon"},
    ExpressionCase{"TO_DATE('02-FEV-2026', 'DD-MON-YYYY')", "2026-02-02 00:00:00"},
    ExpressionCase{"TO_DATE('15 março 2026', 'DD MONTH YYYY')", "2026-03-15 00:00:00"},
    ExpressionCase{"TO_DATE('15 mar 2026', 'DD MONTH YYYY')", "2026-03-15 00:00:00"},
    ExpressionCase{"TO_DATE('segunda-feira 02/11/2026', 'DAY DD/MM/YYYY')", "2026-11-02 00:00:00"}));

// Time fields missing from the text become zero, and its separators may differ from the model's.
// RR chooses the century: 26 is 2026, 99 is 1999. A value that is already a date goes through text
// in the session's DD/MM/YYYY before it is read, which is why 14:05:09 is lost even though the
// model doesn't match the stored form.
INSTANTIATE_TEST_SUITE_P(TextToDate, FormatModel, ::testing::Values(
    ExpressionCase{"TO_DATE('02/11/2026', 'DD/MM/YYYY')", "2026-11-02 00:00:00"},
    ExpressionCase{"TO_DATE('2/1/2026 7:05', 'DD/MM/YYYY HH24:MI')", "2026-01-02 07:05:00"},
    ExpressionCase{"TO_DATE('02112026143000', 'DDMMYYYYHH24MISS')", "2026-11-02 14:30:00"},
    ExpressionCase{"TO_DATE('29/02/2024', 'DD/MM/YYYY')", "2024-02-29 00:00:00"},
    ExpressionCase{"TO_DATE('01-12-26', 'DD/MM/RR')", "2026-12-01 00:00:00"},
    ExpressionCase{"TO_DATE('01/12/99', 'DD/MM/RR')", "1999-12-01 00:00:00"},
    ExpressionCase{"TO_DATE('01/12/2026 10:15 pm', 'DD/MM/YYYY HH:MI AM')", "2026-12-01 22:15:00"},
    ExpressionCase{"TO_DATE('02/11/2026 08', 'DD/MM/YYYY HH24:MI:SS')", "2026-11-02 08:00:00"},
    ExpressionCase{"TO_DATE('2026-11-02 14:05:09', 'DD/MM/YYYY')", "2026-11-02 00:00:00"},
    ExpressionCase{"TO_DATE(20261102, 'YYYYMMDD')", "2026-11-02 00:00:00"},
    ExpressionCase{"TO_DATE('02/11/2026')", "2026-11-02 00:00:00"},
    ExpressionCase{"DATE '2026-11-02'", "2026-11-02 00:00:00"},
    ExpressionCase{"TO_DATE(NULL, 'DD/MM/YYYY')", Null}));

// Without FM the result has one place more than the model, for the sign, and a number that doesn't
// fit fills that whole width with #: five for '0000'. A 0 forces a digit where a 9 leaves it out,
// so 0.5 is 0.50 under 990.99 but .50 under 999.99. 2.675 must round as a decimal; its nearest
// binary double lies just below and would give 2.67.
INSTANTIATE_TEST_SUITE_P(NumberToText, FormatModel, ::testing::Values(
    ExpressionCase{"TO_CHAR(5, '0000')", " 0005"},
    ExpressionCase{"TO_CHAR(-5, '0000')", "-0005"},
    ExpressionCase{"TO_CHAR(12345, '0000')", "#####"},
    ExpressionCase{"TO_CHAR(123.456, '99.99')", "######"},
    ExpressionCase{"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
    ExpressionCase{"TO_CHAR(5, '9,999')", "     5"},
    ExpressionCase{"TO_CHAR(2.5, 'FM990.99')", "2.5"},
    ExpressionCase{"TO_CHAR(2, 'FM990.99')", "2."},
    ExpressionCase{"TO_CHAR(2.5, 'FM990.00')", "2.50"},
    ExpressionCase{"TO_CHAR(0.5, '990.99')", "   0.50"},
    ExpressionCase{"TO_CHAR(0.5, '999.99')", "    .50"},
    ExpressionCase{"TO_CHAR(0, '999')", "   0"},
    ExpressionCase{"TO_CHAR(2.675, '0.00')", " 2.68"},
    ExpressionCase{"TO_CHAR(-5, 'S999')", "  -5"},
    ExpressionCase{"TO_CHAR(5, 'S999')", "  +5"},
    ExpressionCase{"TO_CHAR(-5, '999MI')", "  5-"},
    ExpressionCase{"TO_CHAR('42', '0000')", " 0042"},
    ExpressionCase{"TO_CHAR(5)", "5"},
    ExpressionCase{"TO_CHAR(2.50)", "2.5"},
    ExpressionCase{"TO_CHAR('abc')", "abc"}));

// Blanks around the number are ignored and an exponent is accepted. The long digit string loses
// its leading zero and needs 64 bits.
INSTANTIATE_TEST_SUITE_P(TextToNumber, FormatModel, ::testing::Values(
    ExpressionCase{"TO_NUMBER(' 42 ')", 42},
    ExpressionCase{"TO_NUMBER('-3.5')", -3.5},
    ExpressionCase{"TO_NUMBER('1e3')", 1000},
    ExpressionCase{"TO_NUMBER('.5')", 0.5},
    ExpressionCase{"TO_NUMBER('02112026143000')", std::int64_t{2112026143000}},
    ExpressionCase{"TO_NUMBER(NULL)", Null}));

// With no unit both functions work on days. ROUND goes up from noon, so 14:05 gives the next day,
// and for MM from the 16th, so 20 December moves into the next year.
INSTANTIATE_TEST_SUITE_P(DateTruncation, FormatModel, ::testing::Values(
    ExpressionCase{"TRUNC('2026-11-02 14:05:09')", "2026-11-02 00:00:00"},
    ExpressionCase{"TRUNC('2026-11-02 14:05:09', 'MM')", "2026-11-01 00:00:00"},
    ExpressionCase{"TRUNC('2026-11-02 14:05:09', 'YYYY')", "2026-01-01 00:00:00"},
    ExpressionCase{"TRUNC('2026-11-02 14:05:09', 'HH24')", "2026-11-02 14:00:00"},
    ExpressionCase{"TRUNC('2026-11-02 14:05:09', 'Q')", "2026-10-01 00:00:00"},
    ExpressionCase{"ROUND('2026-11-02 14:05:09')", "2026-11-03 00:00:00"},
    ExpressionCase{"ROUND('2026-12-20 10:00:00', 'MM')", "2027-01-01 00:00:00"}));

// The unnamed namespace keeps this type apart from the FailureCase another test file declares in
// the same outer namespace.
struct FailureCase {
    const char* expression;
    // Matched as a substring, so the code alone is enough; add the message where its wording
    // matters too.
    const char* error;
};

// Lets GoogleTest name a failing case by its expression; without it the struct would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.expression; }

class FailingFormatModel : public ::testing::TestWithParam<FailureCase> {
protected:
    OracleDb db;
};

TEST_P(FailingFormatModel, FailsWithOraclesError)
{
    EXPECT_THAT(db.errorOf(std::string("SELECT ") + GetParam().expression + " FROM DUAL"), HasSubstr(GetParam().error));
}

// Neighbouring rows separate similar errors: day 32 is outside any month (ORA-01847), while day 31
// is possible but not in February (ORA-01839). In '2026-11-02' DD takes 20 and MM then meets 26,
// hence the invalid month. ORA-12702 covers an unknown language as well as a parameter other than
// NLS_DATE_LANGUAGE.
INSTANTIATE_TEST_SUITE_P(Errors, FailingFormatModel, ::testing::Values(
    FailureCase{"TO_DATE('31/02/2026', 'DD/MM/YYYY')", "ORA-01839: date not valid for month specified"},
    FailureCase{"TO_DATE('02-XYZ-2026', 'DD-MON-YYYY')", "ORA-01843"},
    FailureCase{"TO_CHAR('2026-11-02 14:05:09', 'DAY', 'NLS_DATE_LANGUAGE = KLINGON')", "ORA-12702"},
    FailureCase{"TO_CHAR('2026-11-02 14:05:09', 'DAY', 'NLS_TERRITORY = BRAZIL')", "ORA-12702"},
    FailureCase{"TO_DATE('01/13/2026', 'DD/MM/YYYY')", "ORA-01843"},
    FailureCase{"TO_DATE('32/01/2026', 'DD/MM/YYYY')", "ORA-01847"},
    FailureCase{"TO_DATE('01/01/2026 24:00', 'DD/MM/YYYY HH24:MI')", "ORA-01850"},
    FailureCase{"TO_DATE('01/01/2026 10:60', 'DD/MM/YYYY HH24:MI')", "ORA-01851"},
    FailureCase{"TO_DATE('ab/01/2026', 'DD/MM/YYYY')", "ORA-01858"},
    FailureCase{"TO_DATE('01/01/2026 10', 'DD/MM/YYYY')", "ORA-01830"},
    FailureCase{"TO_DATE('01/01/0000', 'DD/MM/YYYY')", "ORA-01841"},
    FailureCase{"TO_DATE('2026-11-02', 'DD/MM/YYYY')", "ORA-01843"},
    FailureCase{"TO_CHAR('2026-11-02 14:05:09', 'XX')", "ORA-01821"},
    FailureCase{"TO_CHAR(5, 'DD')", "ORA-01481"},
    FailureCase{"TO_CHAR('abc', '0000')", "ORA-01722"},
    FailureCase{"TO_NUMBER('12abc')", "ORA-01722"},
    FailureCase{"TO_NUMBER(' ')", "ORA-01722"},
    FailureCase{"TO_NUMBER('1,5')", "ORA-01722"}));

}  // namespace
}  // namespace r14::db::oracle::testing
