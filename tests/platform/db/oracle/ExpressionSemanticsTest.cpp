// Oracle's results for single expressions, evaluated through the adapter on SQLite.

#include "platform/db/oracle/OracleTestDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle::testing {
namespace {

using ::testing::HasSubstr;

// Every suite that instantiates this fixture shares its single test body, so a new expectation
// needs only one more row. GoogleTest builds a fresh fixture object for each row, so each
// expression is evaluated through its own OracleDb member.
class OracleExpression : public ::testing::TestWithParam<ExpressionCase> {
protected:
    OracleDb db;
};

TEST_P(OracleExpression, GivesOraclesResult)
{
    // Rows write a text result as a quoted string, a number as a C++ number and SQL NULL as Null.
    // A date result is written as text in the form 2026-11-02 00:00:00, whatever format the
    // expression itself used to read it.
    EXPECT_EQ(db.eval(GetParam().expression), GetParam().expected);
}

// The three rows look at the same rule from different sides: IS NULL is true for '', so the CASE
// takes its THEN branch; NVL replaces ''; and LENGTH('') is NULL where plain SQLite would give 0.
INSTANTIATE_TEST_SUITE_P(EmptyStringIsNull, OracleExpression, ::testing::Values(
    ExpressionCase{"CASE WHEN '' IS NULL THEN 'null' ELSE 'not null' END", "null"},
    ExpressionCase{"NVL('', 'x')", "x"},
    ExpressionCase{"LENGTH('')", Null}));

// A NULL operand counts as nothing, and the result is NULL only when no text is left. Numbers turn
// into text without a zero before the point, so 0.5 and -0.25 give ".5|-.25", and 7 / 2 is divided
// as decimals before it is joined. The date row loses its 13:00 because the implicit conversion
// writes only day, month and year.
INSTANTIATE_TEST_SUITE_P(Concatenation, OracleExpression, ::testing::Values(
    ExpressionCase{"'a' || NULL || 'b'", "ab"},
    ExpressionCase{"NULL || ''", Null},
    ExpressionCase{"'n=' || 5", "n=5"},
    ExpressionCase{"2.5 || ''", "2.5"},
    ExpressionCase{"0.5 || '|' || -0.25", ".5|-.25"},
    ExpressionCase{"7 / 2 || ''", "3.5"},
    ExpressionCase{"TO_DATE('02/11/2026 13:00', 'DD/MM/YYYY HH24:MI') || ''", "02/11/2026"},
    ExpressionCase{"CONCAT('a', 'b')", "ab"}));

// DECODE matches NULL with NULL, unlike =. The first search value sets how values are compared:
// '02' against 2 compares numbers and matches, while 2 against '02' compares '2' with '02' as text
// and falls to the default. The first result sets the type returned, so '7' after 10 comes back as
// 7; a NULL first result counts as text, so 2.50 comes back as "2.5". In the last two rows the
// first pair matches, so neither 1 / 0 nor the conversion of 'not a number' may be evaluated.
INSTANTIATE_TEST_SUITE_P(Decode, OracleExpression, ::testing::Values(
    ExpressionCase{"DECODE(NULL, 1, 'one', NULL, 'null matched', 'other')", "null matched"},
    ExpressionCase{"DECODE(2, 1, 'one', 2, 'two')", "two"},
    ExpressionCase{"DECODE(3, 1, 'one', 2, 'two')", Null},
    ExpressionCase{"DECODE(3, 1, 'one', 'other')", "other"},
    ExpressionCase{"DECODE('02', 2, 'compared as numbers', 'no')", "compared as numbers"},
    ExpressionCase{"DECODE(2, '02', 'yes', 'compared as text')", "compared as text"},
    ExpressionCase{"DECODE(2, 1, 10, '7')", 7},
    ExpressionCase{"DECODE(2, 1, 'a', 2)", "2"},
    ExpressionCase{"DECODE(2, 1, NULL, 2.50)", "2.5"},
    ExpressionCase{"DECODE(1, 1, 'a', 2, 1 / 0)", "a"},
    ExpressionCase{"DECODE(1, 1, 10, 'not a number')", 10}));

// NVL2 tests for NULL, not for zero, so 0 picks 'a'. One NULL argument makes LEAST NULL. As text,
// '10' sorts before '2', which is why GREATEST('2', 10) is "2" while GREATEST(2, '10') is 10. In
// the date rows '15/10/2026' is read as 15 October and so is the earlier date, though as text it
// would sort after '02/11/2026'. The last row needs binary order: 'B' comes before 'a', and 'b' is
// last.
INSTANTIATE_TEST_SUITE_P(NullFunctions, OracleExpression, ::testing::Values(
    ExpressionCase{"NVL(NULL, 3)", 3},
    ExpressionCase{"NVL(1, 3)", 1},
    ExpressionCase{"NVL2(NULL, 'a', 'b')", "b"},
    ExpressionCase{"NVL2(0, 'a', 'b')", "a"},
    ExpressionCase{"NULLIF(1, 1)", Null},
    ExpressionCase{"COALESCE(NULL, NULL, 3)", 3},
    ExpressionCase{"GREATEST(1, 3, 2)", 3},
    ExpressionCase{"LEAST(1, NULL)", Null},
    // The first argument's type decides: the others are converted to it.
    ExpressionCase{"GREATEST(2, '10')", 10},
    ExpressionCase{"GREATEST('2', 10)", "2"},
    ExpressionCase{"LEAST('abc', 5)", "5"},
    ExpressionCase{"LEAST(10, '9', 11)", 9},
    ExpressionCase{"GREATEST(1.5, 1.25)", 1.5},
    ExpressionCase{"GREATEST(TO_DATE('02/11/2026', 'DD/MM/YYYY'), '15/10/2026')", "2026-11-02 00:00:00"},
    ExpressionCase{"LEAST(TO_DATE('02/11/2026', 'DD/MM/YYYY'), '15/10/2026')", "2026-10-15 00:00:00"},
    ExpressionCase{"GREATEST('a', 'B', 'b')", "b"}));

// Division must not be SQLite's integer division, which would make 7 / 2 equal 3. Date arithmetic
// counts in days: half a day before midnight on 1 March 2026 is noon on 28 February, and midnight
// on 3 March minus noon on 1 March is 1.5.
INSTANTIATE_TEST_SUITE_P(Arithmetic, OracleExpression, ::testing::Values(
    ExpressionCase{"7 / 2", 3.5},
    ExpressionCase{"6 / 3", 2},
    ExpressionCase{"2.5 * 2", 5},
    ExpressionCase{"'3' + 4", 7},
    ExpressionCase{"-(2 - 5)", 3},
    ExpressionCase{"TO_DATE('31/12/2026', 'DD/MM/YYYY') + 1", "2027-01-01 00:00:00"},
    ExpressionCase{"TO_DATE('01/03/2026', 'DD/MM/YYYY') - 0.5", "2026-02-28 12:00:00"},
    ExpressionCase{"TO_DATE('03/03/2026', 'DD/MM/YYYY') - TO_DATE('01/03/2026 12', 'DD/MM/YYYY HH24')", 1.5}));

// Positions and lengths count characters, not UTF-8 bytes: 'ação' has 4 characters in 6 bytes.
// SUBSTR takes position 0 as 1, cuts 1.9 to 1 and counts a negative position from the end, so -7
// in a six-character text gives NULL. INSTR with -1 searches backwards: 'an' stands at 2 and 4 in
// 'banana', so the first hit is 4 and the second is 2. Results with no characters left are NULL.
// Numbers become text first, so LENGTH(12.50) measures '12.5'. UPPER and LOWER must handle
// accented letters, which SQLite's built-in versions leave unchanged.
INSTANTIATE_TEST_SUITE_P(TextFunctions, OracleExpression, ::testing::Values(
    ExpressionCase{"UPPER('ação')", "AÇÃO"},
    ExpressionCase{"LOWER('ÉPOCA Á')", "época á"},
    ExpressionCase{"UPPER(NULL)", Null},
    ExpressionCase{"SUBSTR('abcdef', 0, 2)", "ab"},
    ExpressionCase{"SUBSTR('abcdef', 3)", "cdef"},
    ExpressionCase{"SUBSTR('abcdef', -2)", "ef"},
    ExpressionCase{"SUBSTR('abcdef', -7)", Null},
    ExpressionCase{"SUBSTR('abc', 4)", Null},
    ExpressionCase{"SUBSTR('abc', 2, 0)", Null},
    ExpressionCase{"SUBSTR('ação', 2, 2)", "çã"},
    ExpressionCase{"SUBSTR(12345, 2, 3)", "234"},
    ExpressionCase{"SUBSTR('abc', 1.9, 1)", "a"},
    ExpressionCase{"INSTR('banana', 'an')", 2},
    ExpressionCase{"INSTR('banana', 'an', 1, 2)", 4},
    ExpressionCase{"INSTR('banana', 'an', -1)", 4},
    ExpressionCase{"INSTR('banana', 'an', -1, 2)", 2},
    ExpressionCase{"INSTR('banana', 'x')", 0},
    ExpressionCase{"INSTR('ação', 'ã')", 3},
    ExpressionCase{"LENGTH('ação')", 4},
    ExpressionCase{"LENGTH(12.50)", 4},
    ExpressionCase{"REPLACE('banana', 'a', 'o')", "bonono"},
    ExpressionCase{"REPLACE('aaa', 'a')", Null},
    ExpressionCase{"REPLACE('abc', NULL, 'x')", "abc"},
    ExpressionCase{"LPAD('7', 3, '0')", "007"},
    ExpressionCase{"LPAD('abcd', 2)", "ab"},
    ExpressionCase{"RPAD('ab', 5, 'xy')", "abxyx"},
    ExpressionCase{"LPAD('x', 0)", Null},
    ExpressionCase{"TRIM('  a b  ')", "a b"},
    ExpressionCase{"TRIM('   ')", Null},
    ExpressionCase{"TRIM(5)", "5"},
    ExpressionCase{"LTRIM('xxaxx', 'x')", "axx"},
    ExpressionCase{"RTRIM('xxaxx', 'x')", "xxa"},
    ExpressionCase{"TRIM('x' FROM 'xxaxx')", "a"},
    ExpressionCase{"TRIM(LEADING '0' FROM '0070')", "70"},
    ExpressionCase{"TRIM(TRAILING FROM ' a ')", " a"}));

// ROUND takes halves away from zero, so -2.5 gives -3 and 1250 at -2 gives 1300. Its first row
// must round the decimal value 2.675, because the nearest binary double lies slightly below it and
// would give 2.67. TRUNC cuts towards zero while FLOOR goes down, hence -2 and -3 for the same
// -2.5. MOD keeps the sign of its first argument, -11 being -2 * 4 - 3, and returns that argument
// when the divisor is 0.
INSTANTIATE_TEST_SUITE_P(NumberFunctions, OracleExpression, ::testing::Values(
    ExpressionCase{"ROUND(2.675, 2)", 2.68},
    ExpressionCase{"ROUND(-2.5)", -3},
    ExpressionCase{"ROUND(1250, -2)", 1300},
    ExpressionCase{"TRUNC(2.679, 2)", 2.67},
    ExpressionCase{"TRUNC(-2.5)", -2},
    ExpressionCase{"ABS(-3)", 3},
    ExpressionCase{"MOD(-11, 4)", -3},
    ExpressionCase{"MOD(5, 0)", 5},
    ExpressionCase{"MOD(7.5, 2)", 1.5},
    ExpressionCase{"SIGN(-2)", -1},
    ExpressionCase{"FLOOR(-2.5)", -3},
    ExpressionCase{"CEIL(2.1)", 3}));

// NUMBER is decimal: sums, differences and products of values with a fraction are exact (to the
// 15 significant digits a stored value keeps), not binary floating point.
INSTANTIATE_TEST_SUITE_P(DecimalArithmetic, OracleExpression, ::testing::Values(
    ExpressionCase{"CASE WHEN 0.1 + 0.2 = 0.3 THEN 'equal' ELSE 'differs' END", "equal"},
    ExpressionCase{"FLOOR(0.29 * 100)", 29},
    ExpressionCase{"0.1 + 0.2 || ''", ".3"},
    ExpressionCase{"1.1 * 1.1", 1.21},
    ExpressionCase{"CASE WHEN 1.1 * 1.1 = 1.21 THEN 'equal' ELSE 'differs' END", "equal"},
    ExpressionCase{"CASE WHEN 3.3 - 1.1 = 2.2 THEN 'equal' ELSE 'differs' END", "equal"},
    ExpressionCase{"TRUNC((0.7 + 0.1) * 10)", 8},
    ExpressionCase{"1234.567 - 0.067", 1234.5},
    ExpressionCase{"-0.1 - 0.2", -0.3},
    ExpressionCase{"CASE WHEN 4.35 * 100 = 435 THEN 'equal' ELSE 'differs' END", "equal"},
    ExpressionCase{"CASE WHEN 0.3 / 0.1 = 3 THEN 'equal' ELSE 'differs' END", "equal"}));

// Oracle's documented rules: a month's last day stays the last day, a day past the new month's end
// becomes its last day; MONTHS_BETWEEN is whole for the same day of the month or two last days,
// else counts the rest by a 31-day month, the times of day included.
INSTANTIATE_TEST_SUITE_P(MonthFunctions, OracleExpression, ::testing::Values(
    ExpressionCase{"ADD_MONTHS(TO_DATE('15/01/2026 10:30', 'DD/MM/YYYY HH24:MI'), 1)", "2026-02-15 10:30:00"},
    ExpressionCase{"ADD_MONTHS(TO_DATE('31/01/2026', 'DD/MM/YYYY'), 1)", "2026-02-28 00:00:00"},
    ExpressionCase{"ADD_MONTHS(TO_DATE('28/02/2026', 'DD/MM/YYYY'), 1)", "2026-03-31 00:00:00"},
    ExpressionCase{"ADD_MONTHS(TO_DATE('30/04/2024', 'DD/MM/YYYY'), -2)", "2024-02-29 00:00:00"},
    ExpressionCase{"ADD_MONTHS(TO_DATE('15/11/2026', 'DD/MM/YYYY'), 14)", "2028-01-15 00:00:00"},
    ExpressionCase{"ADD_MONTHS(TO_DATE('15/11/2026', 'DD/MM/YYYY'), 1.9)", "2026-12-15 00:00:00"},
    ExpressionCase{"ADD_MONTHS('15/11/2026', 1)", "2026-12-15 00:00:00"},  // text in the session's date format
    ExpressionCase{"ADD_MONTHS(NULL, 1)", Null},
    ExpressionCase{"ADD_MONTHS(TO_DATE('15/11/2026', 'DD/MM/YYYY'), NULL)", Null},
    ExpressionCase{"LAST_DAY(TO_DATE('10/02/2024 08:15', 'DD/MM/YYYY HH24:MI'))", "2024-02-29 08:15:00"},
    ExpressionCase{"LAST_DAY(TO_DATE('31/12/2026', 'DD/MM/YYYY'))", "2026-12-31 00:00:00"},
    ExpressionCase{"LAST_DAY(NULL)", Null},
    ExpressionCase{"MONTHS_BETWEEN(TO_DATE('02/02/1995', 'DD/MM/YYYY'), TO_DATE('01/01/1995', 'DD/MM/YYYY'))", 1.032258064516129},
    ExpressionCase{"MONTHS_BETWEEN(TO_DATE('15/03/2026 18:00', 'DD/MM/YYYY HH24:MI'), TO_DATE('15/01/2026', 'DD/MM/YYYY'))", 2},
    ExpressionCase{"MONTHS_BETWEEN(TO_DATE('28/02/2026', 'DD/MM/YYYY'), TO_DATE('31/01/2026', 'DD/MM/YYYY'))", 1},
    ExpressionCase{"MONTHS_BETWEEN(TO_DATE('01/01/2026', 'DD/MM/YYYY'), TO_DATE('01/03/2026', 'DD/MM/YYYY'))", -2},
    ExpressionCase{"MONTHS_BETWEEN(TO_DATE('01/01/2026 12', 'DD/MM/YYYY HH24'), TO_DATE('01/12/2025', 'DD/MM/YYYY'))", 1},
    ExpressionCase{"MONTHS_BETWEEN(TO_DATE('02/01/2026 12', 'DD/MM/YYYY HH24'), TO_DATE('01/01/2026', 'DD/MM/YYYY'))", 1.5 / 31},
    ExpressionCase{"MONTHS_BETWEEN(NULL, SYSDATE)", Null}));

// CHR and ASCII in the database character set, AL32UTF8: a character's code is its UTF-8 bytes
// read as one number.
INSTANTIATE_TEST_SUITE_P(CharacterCodes, OracleExpression, ::testing::Values(
    ExpressionCase{"CHR(65)", "A"},
    ExpressionCase{"CHR(67) || CHR(65) || CHR(84)", "CAT"},
    ExpressionCase{"CHR(50089)", "é"},
    ExpressionCase{"CHR(14989485)", "中"},
    ExpressionCase{"CHR(65.9)", "A"},
    ExpressionCase{"CHR(NULL)", Null},
    ExpressionCase{"ASCII('Açougue')", 65},
    ExpressionCase{"ASCII('ÇA')", 50055},
    ExpressionCase{"ASCII('中')", 14989485},
    ExpressionCase{"ASCII(7)", 55},
    ExpressionCase{"ASCII('')", Null},
    ExpressionCase{"ASCII(CHR(50089))", 50089}));

// Both members are bare pointers, and copying a case copies only those, so rows must use string
// literals or other text that outlives the test run.
struct FailureCase {
    const char* expression;
    // A part of the message that must appear: some rows give only the code, others the wording
    // after it as well.
    const char* error;
};

// GoogleTest uses this to print the parameter, so a failing case is named by its expression and
// not by the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.expression; }

// A separate fixture is needed because TestWithParam is tied to one parameter type. Here too each
// row has its own OracleDb member.
class FailingOracleExpression : public ::testing::TestWithParam<FailureCase> {
protected:
    OracleDb db;
};

TEST_P(FailingOracleExpression, FailsWithOraclesError)
{
    // errorOf is given a whole statement, so the expression is wrapped in a SELECT from DUAL. The
    // leading std::string is required, since two char pointers cannot be joined with +.
    EXPECT_THAT(db.errorOf(std::string("SELECT ") + GetParam().expression + " FROM DUAL"), HasSubstr(GetParam().error));
}

// Two kinds of type failure are kept apart. DECODE and GREATEST convert their arguments, so bad
// text fails as ORA-01722 when a value is converted. CASE does not convert, so mixed groups give
// ORA-00932 even if the offending branch, such as WHEN 1 = 2, would not be chosen. DECODE(2, 1,
// 10, 'not a number') fails because 2 matches nothing and the default is reached. The last row
// demands an error where SQLite may otherwise read an unknown double-quoted name as a string
// literal.
INSTANTIATE_TEST_SUITE_P(Errors, FailingOracleExpression, ::testing::Values(
    FailureCase{"1 / 0", "ORA-01476: divisor is equal to zero"},
    FailureCase{"'x' + 1", "ORA-01722"},
    FailureCase{"DECODE('abc', 1, 'x')", "ORA-01722"},
    FailureCase{"DECODE(2, 1, 10, 'not a number')", "ORA-01722"},
    FailureCase{"INSTR('a', 'a', 1, 0)", "ORA-01428"},
    FailureCase{"TRIM('xy' FROM 'xxa')", "ORA-30001"},
    FailureCase{"TO_DATE('01/01/2026', 'DD/MM/YYYY') * 2", "ORA-00932"},
    // One type group for a CASE's results, for a simple CASE's operand and WHEN values, and for
    // each column of a set operator's branches.
    FailureCase{"CASE WHEN 1 = 1 THEN 1 ELSE 'x' END", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    FailureCase{"CASE WHEN 1 = 1 THEN 'x' WHEN 1 = 2 THEN 2 END", "ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"},
    FailureCase{"CASE 1 WHEN 'a' THEN 'x' END", "ORA-00932"},
    FailureCase{"GREATEST(1, 'x')", "ORA-01722"},
    FailureCase{"LEAST(TO_DATE('02/11/2026', 'DD/MM/YYYY'), 5)", "ORA-00932"},
    FailureCase{"ADD_MONTHS(5, 1)", "ORA-00932"},
    FailureCase{"LAST_DAY('not a date')", "ORA-01858"},
    FailureCase{"ADD_MONTHS(TO_DATE('15/11/9999', 'DD/MM/YYYY'), 2)", "ORA-01841"},
    // Not documented for CHR: a negative code is refused here as out of range.
    FailureCase{"CHR(-1)", "ORA-01428"},
    FailureCase{"\"no_such_column\"", "no such column"}));

}  // namespace
}  // namespace r14::db::oracle::testing
