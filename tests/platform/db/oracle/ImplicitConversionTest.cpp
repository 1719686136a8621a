// Oracle's rule where a character value meets a number: the text is converted to a number, and a
// text that is not a number raises ORA-01722. In comparisons, IN lists and BETWEEN, on text
// columns, literals, binds and expressions; a number column's index still serves.

#include "platform/db/oracle/OracleTestDb.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kTables = R"(
CREATE TABLE T (ID INTEGER, TXT VARCHAR2(10), NUM NUMBER(5));
CREATE INDEX T_NUM ON T (NUM);
INSERT INTO T VALUES (1, '05', 5), (2, ' 7 ', 7), (3, '1e1', 10), (4, '2.50', NULL), (5, NULL, 3);
CREATE TABLE BAD (ID INTEGER, TXT VARCHAR2(10));
INSERT INTO BAD VALUES (1, '5'), (2, 'abc');
)";

struct ConditionCase {
    const char* condition;
    std::vector<std::int64_t> ids;  // rows of T that satisfy it
    Binds binds = {};
};

std::ostream& operator<<(std::ostream& os, const ConditionCase& c) { return os << c.condition; }

class TextAndNumbers : public ::testing::Test {
protected:
    void SetUp() override { db.exec(kTables); }

    std::vector<std::int64_t> idsWhere(const std::string& condition, const Binds& binds = {})
    {
        std::vector<std::int64_t> ids;
        for (const Row& row : db.query("select id from t where " + condition + " order by id", binds))
            ids.push_back(std::get<std::int64_t>(row.at(0).v));
        return ids;
    }

    // What SQLite's planner does with the translated statement.
    std::string planOf(const std::string& oracleSql, const Binds& binds = {})
    {
        const std::string sql = "EXPLAIN QUERY PLAN " + db.translate(oracleSql, binds);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db.handle());
        std::string plan;
        while (sqlite3_step(statement) == SQLITE_ROW)
            plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)) + std::string("\n");
        sqlite3_finalize(statement);
        return plan;
    }

    OracleDb db;
};

class TextComparedWithNumbers : public TextAndNumbers, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(TextComparedWithNumbers, ComparesAsNumbers)
{
    EXPECT_EQ(idsWhere(GetParam().condition, GetParam().binds), GetParam().ids);
}

// TXT holds '05', ' 7 ', '1e1', '2.50' and NULL; NUM holds 5, 7, 10, NULL and 3.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, TextComparedWithNumbers,
    ::testing::Values(ConditionCase{"txt = 5", {1}}, ConditionCase{"5 = txt", {1}}, ConditionCase{"txt = 7", {2}},
                      ConditionCase{"txt = 10", {3}}, ConditionCase{"txt = 2.5", {4}}, ConditionCase{"txt > 6", {2, 3}},
                      ConditionCase{"txt <> 5", {2, 3, 4}}, ConditionCase{"txt != 5.0", {2, 3, 4}},
                      ConditionCase{"txt <= -(-7)", {1, 2, 4}}, ConditionCase{"txt = 2 + 3", {1}},
                      ConditionCase{"not txt = 5", {2, 3, 4}}));

INSTANTIATE_TEST_SUITE_P(
    InListsAndBetween, TextComparedWithNumbers,
    ::testing::Values(ConditionCase{"txt in (5, 10)", {1, 3}}, ConditionCase{"txt not in (5, 10)", {2, 4}},
                      ConditionCase{"txt in (5, ' 7 ')", {1, 2}}, ConditionCase{"txt in (5, '7')", {1}},
                      ConditionCase{"5 in (txt, num)", {1}}, ConditionCase{"txt between 2 and 7", {1, 2, 4}},
                      ConditionCase{"txt not between 2 and 7", {3}}, ConditionCase{"txt between 5 and '5'", {1, 2, 3}}));

// Text and number both known from the statement, or a text only known per row.
INSTANTIATE_TEST_SUITE_P(
    ExpressionsAndBinds, TextComparedWithNumbers,
    ::testing::Values(ConditionCase{"'05' = 5", {1, 2, 3, 4, 5}}, ConditionCase{"' 5 ' in (4, 5)", {1, 2, 3, 4, 5}},
                      ConditionCase{"to_char(num) = 5", {1}}, ConditionCase{"decode(id, 1, '05', '6') = 5", {1}},
                      ConditionCase{"nvl(txt, '3') = 3", {5}}, ConditionCase{"txt || '' = 5", {1}},
                      ConditionCase{"(select txt from t where id = 2) = 7", {1, 2, 3, 4, 5}},
                      ConditionCase{"case when id = 1 then txt end = 5", {1}},
                      ConditionCase{":v = 5", {1, 2, 3, 4, 5}, {{"V", "05"}}}, ConditionCase{":v = 5", {}, {{"V", "6"}}},
                      ConditionCase{":v = 5", {1, 2, 3, 4, 5}, {{"V", 5}}},
                      ConditionCase{"num between :low and 9", {1, 2}, {{"LOW", "5"}}},
                      ConditionCase{"id = :v", {2}, {{"V", 2}}}));

// Text with text and numbers with numbers compare as they are.
INSTANTIATE_TEST_SUITE_P(
    WithoutConversion, TextComparedWithNumbers,
    ::testing::Values(ConditionCase{"txt = '05'", {1}}, ConditionCase{"txt = '5'", {}}, ConditionCase{"txt > '2'", {4}},
                      ConditionCase{"num = '5'", {1}}, ConditionCase{"num in (5, 7)", {1, 2}},
                      ConditionCase{"length(txt) = 3", {2, 3}}, ConditionCase{"txt in ('05', '1e1')", {1, 3}}));

// A bind meets a column of the other kind: Oracle converts the text side to a number, whichever
// side it is on (a text bind is VARCHAR2, a number bind NUMBER).
INSTANTIATE_TEST_SUITE_P(
    BindsMeetColumns, TextComparedWithNumbers,
    ::testing::Values(ConditionCase{"txt = :v", {1}, {{"V", 5}}}, ConditionCase{"txt = :v", {2}, {{"V", 7}}},
                      ConditionCase{"txt = :v", {3}, {{"V", 10}}}, ConditionCase{"txt = :v", {4}, {{"V", 2.5}}},
                      ConditionCase{":v = txt", {2}, {{"V", 7}}}, ConditionCase{"txt > :v", {2, 3}, {{"V", 6}}},
                      ConditionCase{"txt in (:v, :w)", {1, 3}, {{"V", 5}, {"W", 10}}},
                      ConditionCase{"txt between :v and :w", {1, 2, 4}, {{"V", 2}, {"W", 7}}},
                      ConditionCase{"num = :v", {1}, {{"V", "5"}}}, ConditionCase{"num = :v", {2}, {{"V", " 7 "}}},
                      ConditionCase{"num = :v", {2}, {{"V", "7.0"}}}, ConditionCase{"num = :v", {3}, {{"V", "1e1"}}},
                      ConditionCase{"num < :v", {1, 5}, {{"V", "6"}}},
                      // text with text stays text
                      ConditionCase{"txt = :v", {1}, {{"V", "05"}}}, ConditionCase{"txt = :v", {}, {{"V", "5"}}}));

struct FailureCase {
    const char* statement;
    Binds binds = {};
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.statement; }

class TextThatIsNotANumber : public TextAndNumbers, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TextThatIsNotANumber, RaisesInvalidNumber)
{
    EXPECT_THAT(db.errorOf(GetParam().statement, GetParam().binds), HasSubstr("ORA-01722: invalid number"));
}

// BAD.TXT holds '5' and 'abc'.
INSTANTIATE_TEST_SUITE_P(
    Conversions, TextThatIsNotANumber,
    ::testing::Values(FailureCase{"select id from bad where txt = 5"}, FailureCase{"select id from bad where 5 < txt"},
                      FailureCase{"select id from bad where txt in (1, 2)"},
                      FailureCase{"select id from bad where txt not in (1, 2)"},
                      FailureCase{"select id from bad where txt between 1 and 9"},
                      FailureCase{"select id from bad where txt || '' = 5"},
                      FailureCase{"select id from t where 'abc' = 1"}, FailureCase{"select id from t where 1 in ('x', 1)"},
                      FailureCase{"select id from t where 9 between 'a' and num"},
                      FailureCase{"select id from t where :v = 1", {{"V", "x"}}},
                      FailureCase{"select id from bad where txt = :v", {{"V", 5}}},
                      FailureCase{"select id from t where num = :v", {{"V", "abc"}}},
                      FailureCase{"select id from t where :v = num", {{"V", "5x"}}}));

TEST_F(TextAndNumbers, TextThatIsNotANumberIsFineWhereNoNumberIsInvolved)
{
    EXPECT_EQ(db.query("select id from bad where txt = '5' or txt in ('abc', 'x') order by id"), (std::vector<Row>{{1}, {2}}));
    EXPECT_EQ(db.query("select id from bad where txt is not null and id = 2"), std::vector<Row>{{2}});
}

// Oracle's own conversion is visible, and a number column's index serves as before.
TEST_F(TextAndNumbers, ANumberColumnComparedWithNumbersKeepsItsIndex)
{
    for (const char* condition : {"num = 5", "num > 4", "num between 4 and 8", "num in (5, 7)", "num = :v"}) {
        SCOPED_TRACE(condition);
        EXPECT_THAT(planOf(std::string("select id from t where ") + condition), HasSubstr("USING INDEX T_NUM"));
        EXPECT_THAT(planOf(std::string("select id from t where ") + condition, {{"V", "5"}}), HasSubstr("USING INDEX T_NUM"));
    }
    // A column declared NUMBER needs no check; one whose type is not known is checked row by row.
    EXPECT_THAT(db.translate("select id from t where num = 5"), HasSubstr("WHERE NUM = 5"));
    EXPECT_THAT(db.translate("select id from t where num = :v", {{"V", "5"}}), HasSubstr("WHERE NUM = TO_NUMBER(:V)"));
    EXPECT_THAT(translateToSqlite("select id from t where num = 5").sql,
                HasSubstr("likelihood(ORA_CHECK_NUMBER(NUM), 1.0) AND NUM = CAST(5 AS NUMERIC)"));
    EXPECT_THAT(translateToSqlite("select id from t where :v = 5").sql, HasSubstr("TO_NUMBER(:V) = 5"));
}

// A DATE compared with text: Oracle reads the text as a date in the session's format
// (DD/MM/YYYY), whichever side it is on; the stored form of dates plays no part.
TEST(DatesComparedWithText, ReadTheTextAsADateInTheSessionsFormat)
{
    OracleDb db;
    db.exec(R"(CREATE TABLE A (ID INTEGER, DIA DATE, TXT VARCHAR2(20));
               INSERT INTO A VALUES (1, '2026-11-30 00:00:00', '01/12/2026'), (2, '2026-12-01 00:00:00', '30/11/2026'),
                                    (3, '2026-12-14 08:00:00', NULL);)");
    const auto ids = [&](const std::string& condition, const Binds& binds = {}) {
        std::vector<std::int64_t> out;
        for (const Row& row : db.query("select id from a where " + condition + " order by id", binds))
            out.push_back(std::get<std::int64_t>(row.at(0).v));
        return out;
    };
    EXPECT_EQ(ids("dia >= '01/12/2026'"), (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(ids("'01/12/2026' > dia"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids("dia between '30/11/2026' and '01/12/2026'"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(ids("dia in ('30/11/2026', '14/12/2026')"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids("dia = :d", {{"D", "01/12/2026"}}), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(ids("dia < txt"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids("trunc(dia) = '14/12/2026'"), (std::vector<std::int64_t>{3}));
    EXPECT_THAT(db.errorOf("select id from a where dia = 'x'"), HasSubstr("ORA-01858"));
}

// DECODE is of its first result's type in every row, as Oracle fixes it once for the expression.
// NVL is of its first argument's: here VARCHAR2, so the report's SIF condition compares text.
class DecodeOfTheReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec(R"(CREATE TABLE S (ID INTEGER, CODE_TXT VARCHAR2(40), CODE_NUM NUMBER(5));
                   INSERT INTO S VALUES (1, '2543', NULL), (2, NULL, 2543), (3, '02543', NULL), (4, NULL, 4490);)");
    }

    std::vector<std::int64_t> idsFor(const Value& sif)
    {
        std::vector<std::int64_t> ids;
        for (const Row& row : db.query("select id from s where nvl(code_txt, code_num) = "
                                       "decode(:sif, 0, nvl(code_txt, code_num), :sif) order by id",
                                       {{"SIF", sif}}))
            ids.push_back(std::get<std::int64_t>(row.at(0).v));
        return ids;
    }

    OracleDb db;
};

TEST_F(DecodeOfTheReport, ComparesTheSifAsTextInEveryRow)
{
    EXPECT_EQ(idsFor("2543"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(idsFor(2543), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(idsFor("02543"), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(idsFor(" 2543"), (std::vector<std::int64_t>{}));
    EXPECT_EQ(idsFor("0"), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(idsFor(0), (std::vector<std::int64_t>{1, 2, 3, 4}));
    // the bind is compared with DECODE's first search value, a number
    EXPECT_THAT(db.errorOf("select id from s where nvl(code_txt, code_num) = decode(:sif, 0, code_txt, :sif)",
                           {{"SIF", "25a"}}),
                HasSubstr("ORA-01722"));
}

TEST_F(DecodeOfTheReport, ANumberFirstResultMakesEveryResultANumber)
{
    EXPECT_EQ(db.query("select decode(id, 1, code_num, code_txt) from s where id in (1, 3) order by id"),
              (std::vector<Row>{{Null}, {2543}}));  // row 3: the text '02543' as a number
    EXPECT_THAT(db.errorOf("select decode(id, 4, code_num, 'x') from s where id = 1"), HasSubstr("ORA-01722"));
}

TEST(NvlOfTextAndNumber, WritesTheNumberAsOracleWritesIt)
{
    OracleDb db;
    db.exec(R"(CREATE TABLE W (ID INTEGER, TXT VARCHAR2(10), WHOLE NUMBER(5), PART NUMBER(12,3));
               INSERT INTO W VALUES (1, NULL, -7, 0.5), (2, NULL, 0, 1234.25), (3, 'x', 5, 1);)");
    EXPECT_EQ(db.query("select nvl(txt, whole), nvl(txt, part) from w order by id"),
              (std::vector<Row>{{"-7", ".5"}, {"0", "1234.25"}, {"x", "x"}}));
    EXPECT_EQ(db.query("select id from w where nvl(txt, whole) = '-7'"), std::vector<Row>{{1}});
    EXPECT_EQ(db.query("select id from w where nvl(txt, part) = '.5'"), std::vector<Row>{{1}});
}

}  // namespace
}  // namespace r14::db::oracle::testing
