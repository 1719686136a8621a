// Deep and long statements: nesting up to the limit translates and past it is a DialectError
// naming the limit, however deep; chains of one operator translate at any length; the emitted
// text grows with the statement, not with its depth times its size.

#include "platform/db/oracle/OracleTestDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace r14::db::oracle::testing {
namespace {

using ::testing::HasSubstr;

std::string repeated(std::string_view text, int times)
{
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out.append(text);
    return out;
}

// `count` operands joined by `op`, each written as `term`.
std::string chain(std::string_view term, std::string_view op, int count)
{
    std::string out(term);
    for (int i = 1; i < count; ++i)
        out.append(op).append(term);
    return out;
}

// A statement nested `levels` deep (its query is level 1) by repeating one construct.
struct NestingCase {
    const char* construct;
    std::function<std::string(int inner)> statement;  // `inner`: levels below the statement's query
};

std::ostream& operator<<(std::ostream& os, const NestingCase& c) { return os << c.construct; }

std::string wrapped(std::string_view open, std::string core, std::string_view close, int times)
{
    return repeated(open, times) + core + repeated(close, times);
}

const NestingCase kNestingCases[] = {
    {"parentheses", [](int n) { return "select " + wrapped("(", "1", ")", n) + " from dual"; }},
    {"function calls", [](int n) { return "select " + wrapped("abs(", "1", ")", n) + " from dual"; }},
    {"scalar sub-queries", [](int n) { return "select " + wrapped("(select ", "1", " from dual)", n) + " from dual"; }},
    {"inline views", [](int n) { return wrapped("select * from (", "select 1 x from dual", ")", n); }},
    {"parenthesised query terms", [](int n) { return wrapped("(", "select 1 from dual", ")", n); }},
    {"CASE", [](int n) { return "select " + wrapped("case when 1 = 1 then ", "1", " end", n) + " from dual"; }},
    {"IN lists", [](int n) { return "select 1 from dual where " + wrapped("1 in (", "1", ")", n); }},
    {"EXISTS", [](int n) { return "select 1 from dual where " + wrapped("exists (select 1 from dual where ", "1 = 1", ")", n); }},
    {"NOT", [](int n) { return "select 1 from dual where " + repeated("not ", n) + "1 = 1"; }},
    {"signs", [](int n) { return "select " + repeated("- ", n) + "1 from dual"; }},
    {"DECODE in sums", [](int n) { return "select " + wrapped("1 + decode(1, 1, ", "2", ", 3)", n) + " from dual"; }},
};

class NestedStatement : public ::testing::TestWithParam<NestingCase> {};

TEST_P(NestedStatement, TranslatesUpToTheLimit)
{
    EXPECT_NO_THROW(translateToSqlite(GetParam().statement(kMaxNestingDepth - 1)));
}

TEST_P(NestedStatement, PastTheLimitFailsNamingIt)
{
    const std::string limit = "the limit is " + std::to_string(kMaxNestingDepth) + " levels";
    for (const int inner : {kMaxNestingDepth, kMaxNestingDepth * 10, kMaxNestingDepth * 100}) {
        SCOPED_TRACE(inner);
        EXPECT_THAT(translationError(GetParam().statement(inner)), HasSubstr(limit));
    }
}

INSTANTIATE_TEST_SUITE_P(Constructs, NestedStatement, ::testing::ValuesIn(kNestingCases));

TEST(StatementSize, OperatorChainsTranslateAtAnyLength)
{
    struct Case {
        const char* what;
        std::string sql;
        const char* emitted;  // what the emitted statement holds
    };
    const Case cases[] = {
        {"40,000 + terms", "select " + chain("1", " + ", 40000) + " from dual", "ORA_ADD(ORA_ADD("},
        {"40,000 - and * terms", "select " + chain("2 * 3", " - ", 20000) + " from dual", "ORA_SUB(ORA_SUB("},
        {"20,000 AND terms", "select 1 from dual where " + chain("1 = 1", " and ", 20000), "1 = 1 AND 1 = 1"},
        {"20,000 OR terms", "select 1 from dual where " + chain("1 = 2", " or ", 20000), "1 = 2 OR 1 = 2"},
        {"40,000 || terms", "select " + chain("'a'", " || ", 40000) + " from dual", "ORA_CONCAT("},
        {"40,000 select items", "select " + chain("1", ", ", 40000) + " from dual", "1 AS \"1\", 1 AS \"1\""},
        {"40,000 IN list items", "select 1 from dual where 1 in (" + chain("2", ", ", 40000) + ")", "IN (2, 2, 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string sql;
        ASSERT_NO_THROW(sql = translateToSqlite(c.sql).sql);
        EXPECT_THAT(sql, HasSubstr(c.emitted));
        EXPECT_LT(sql.size(), 20 * c.sql.size());
    }
}

// Past 100,000 terms, conditions joined by AND or OR are refused by name: SQLite's parser would
// overflow its stack on a few hundred thousand and end the process.
TEST(StatementSize, AConditionOfMoreTermsThanSqliteTakesIsRefusedByName)
{
    const std::string refused = "more than 100000 terms joined by AND or OR";
    EXPECT_THAT(translationError("select 1 from dual where " + chain("1 = 1", " and ", 100001)), HasSubstr(refused));
    EXPECT_THAT(translationError("select 1 from dual where " + chain("1 = 2", " or ", 300000)), HasSubstr(refused));
    EXPECT_THAT(translationError("select 1 from dual where dummy in (" + chain("1", ", ", 100001) + ")"), HasSubstr(refused));
    EXPECT_EQ(translationError("select 1 from dual where " + chain("1 = 1", " and ", 100000)), "no error");
}

// SQLite nests an expression at most 1000 deep and calls a function with at most 127 arguments:
// long AND/OR lists and concatenations are written in groups, so they still run.
TEST(StatementSize, LongConditionListsAndConcatenationsRunOnSqlite)
{
    OracleDb db;
    EXPECT_EQ(db.eval("case when " + chain("1 = 1", " and ", 5000) + " then 'all' end"), Value("all"));
    EXPECT_EQ(db.eval("case when " + chain("1 = 2", " or ", 5000) + " or 2 = 2 then 'one' end"), Value("one"));
    EXPECT_EQ(db.eval("case when " + chain("1 = 1", " and ", 5000) + " and 1 = 2 then 'all' else 'not all' end"),
              Value("not all"));
    EXPECT_EQ(db.eval(chain("'ab'", " || ", 3000)), Value(repeated("ab", 3000)));
    // + - and || share one precedence and apply from left to right
    EXPECT_EQ(db.eval("1 + 2 || 3 - 4"), Value(29));
    EXPECT_EQ(db.eval(chain("1", " + ", 20) + " || 'x' || " + chain("2", " * ", 5)), Value("20x32"));
}

TEST(StatementSize, NestedSubqueriesEmitTextInProportionToTheStatement)
{
    // Each level repeats a long condition, so the statement holds about 20 KB at the deepest.
    const auto nested = [](int levels) {
        return "select " + wrapped("(select max(x) from (select 1 x from dual) where " + chain("1 = 1", " and ", 10) + " and x = ",
                                   "1", ")", levels)
            + " from dual";
    };
    // the statement's query, then `levels` sub-queries, the deepest with an inline view
    for (const int levels : {10, 50, 100, 200, kMaxNestingDepth - 2}) {
        SCOPED_TRACE(levels);
        const std::string oracle = nested(levels);
        EXPECT_LT(translateToSqlite(oracle).sql.size(), 2 * oracle.size());
    }
    // sub-queries and inline views in turn, each inline view naming a column after all inside it
    const auto alternating = [](int pairs) {
        return "select "
            + wrapped("(select * from (select ", "1", " + 1 from dual where " + chain("1 = 1", " and ", 10) + "))", pairs)
            + " from dual";
    };
    for (const int pairs : {10, 50, kMaxNestingDepth / 2 - 1}) {
        SCOPED_TRACE(pairs);
        const std::string oracle = alternating(pairs);
        EXPECT_LT(translateToSqlite(oracle).sql.size(), 3 * oracle.size());
    }
}

// Column names no one can see are not written; those of the result and of inline views are.
TEST(StatementSize, ImplicitColumnNamesAreKeptWhereTheyCanBeSeen)
{
    OracleDb db;
    EXPECT_EQ(db.columnNames("select 1 + 2, (select 3 * 4 from dual) from dual"),
              (std::vector<std::string>{"1+2", "(SELECT3*4FROMDUAL)"}));
    EXPECT_EQ(db.columnNames("select * from (select 1 + 2 from dual)"), std::vector<std::string>{"1+2"});
    EXPECT_EQ(db.query(R"(select "1+2" from (select 1 + 2 from dual))"), std::vector<Row>{{3}});
    EXPECT_EQ(db.eval(R"((select "1+2" * 2 from (select 1 + 2 from dual)))"), Value(6));
    const std::string sql = translateToSqlite("select (select 3 * 4 from dual) from dual where 5 in (select 5 + 0 from dual)").sql;
    EXPECT_THAT(sql, Not(HasSubstr("\"3*4\"")));
    EXPECT_THAT(sql, Not(HasSubstr("\"5+0\"")));
}

TEST(StatementSize, ManyBindVariablesAreListedOnceInOrder)
{
    std::string sql = "select 1 from dual where 1 in (";
    for (int i = 0; i < 50000; ++i)
        sql += ":b" + std::to_string(i) + ", :b" + std::to_string(i / 2) + ", ";
    sql += "1)";
    const std::vector<std::string> names = parameterNames(sql);
    ASSERT_EQ(names.size(), 50000u);
    EXPECT_EQ(names.front(), "B0");
    EXPECT_EQ(names.back(), "B49999");
}

// The module's report statement fifty times over (about 700 KB) still translates.
TEST(StatementSize, StatementsFarLargerThanTheModulesTranslate)
{
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "../../../../src/reports/quarter_shipment/sql/report.sql");
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    ASSERT_FALSE(report.empty());
    const std::string union50 = chain("select * from (" + report + ")", " union all ", 50);
    std::string sql;
    ASSERT_NO_THROW(sql = translateToSqlite(union50).sql);
    EXPECT_EQ(sql.size(), 50 * translateToSqlite("select * from (" + report + ")").sql.size() + 49 * std::string(" UNION ALL ").size());
}

}  // namespace
}  // namespace r14::db::oracle::testing
