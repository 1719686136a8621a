// Oracle's results for whole queries on small tables: ordering of NULLs, LIKE, result names,
// set operators, sub-queries, aggregates, and DECODE typed from values met at run time.

#include "platform/db/oracle/OracleTestDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// T mixes NULLs, number-like text and plain text, and its keys leave out 5 and 6, so expected
// values here depend on exactly these rows. Each test gets a fresh database.
class OracleQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec(R"(CREATE TABLE T (K INTEGER, N INTEGER, S TEXT, R REAL);
                   INSERT INTO T VALUES (1, 10, 'abc', 5.0), (2, NULL, '7', 2.5), (3, 30, NULL, NULL),
                                        (4, 40, '8', NULL), (7, 70, '07', NULL);
                   CREATE TABLE W (NAME TEXT);
                   INSERT INTO W VALUES ('abc'), ('ABC'), ('a_b'), ('axb');)");
    }

    // Returns the first column of each row in result order, so a test that lists several values
    // needs an ORDER BY or a source of known order.
    std::vector<Value> column(std::string_view sql, const Binds& binds = {})
    {
        std::vector<Value> values;
        for (const Row& row : db.query(sql, binds))
            values.push_back(row.at(0));
        return values;
    }

    OracleDb db;
};

// SQLite ranks NULL below every value, the reverse of Oracle in both directions, so the
// translation has to place NULLs itself unless the query does. The rows with k < 4 hold 10, NULL
// and 30.
TEST_F(OracleQuery, NullsSortLastAscendingAndFirstDescendingUnlessToldOtherwise)
{
    EXPECT_THAT(column("select n from t where k < 4 order by n"), ElementsAre(10, 30, Null));
    EXPECT_THAT(column("select n from t where k < 4 order by n desc"), ElementsAre(Null, 30, 10));
    EXPECT_THAT(column("select n from t where k < 4 order by n nulls first"), ElementsAre(Null, 10, 30));
    EXPECT_THAT(column("select n from t where k < 4 order by 1 desc nulls last"), ElementsAre(30, 10, Null));
}

TEST_F(OracleQuery, LikeIsCaseSensitiveAndHonoursEscape)
{
    // The order is by character code: the underscore comes before the lower-case letters, which
    // puts a_b ahead of abc.
    EXPECT_THAT(column("select name from w where name like 'a%' order by name"), ElementsAre("a_b", "abc", "axb"));
    // SQLite's own LIKE ignores case for ASCII letters by default and would return all four names.
    EXPECT_THAT(column("select name from w where name like 'A%'"), ElementsAre("ABC"));
    // With the escape the underscore stands for itself. Unescaped it would match any character and
    // let abc and axb through as well.
    EXPECT_THAT(column(R"(select name from w where name like 'a\_%' escape '\')"), ElementsAre("a_b"));
    EXPECT_THAT(column("select name from w where name not like '%b%' order by name"), ElementsAre("ABC"));
}

TEST_F(OracleQuery, ResultColumnsAreNamedAsOracleNamesThem)
{
    // Unquoted names and expression texts come out in upper case without spaces, even inside a
    // literal, while a quoted alias keeps its spelling.
    EXPECT_THAT(db.columnNames("select k, k as alias_a, k \"Mixed Case\", k + 1, 'x', count(1) from t group by k"),
                ElementsAre("K", "ALIAS_A", "Mixed Case", "K+1", "'X'", "COUNT(1)"));
    // The star must take its names from the inline view, where one is quoted and the other is not.
    EXPECT_THAT(db.columnNames("select * from (select k \"Código\", s from t) v"), ElementsAre("Código", "S"));
    EXPECT_THAT(db.columnNames("select t.*, 1 one from t"), ElementsAre("K", "N", "S", "R", "ONE"));
}

TEST_F(OracleQuery, StoredNumbersConcatenateInOraclesTextForm)
{
    // The column is REAL and holds 5.0. SQLite would write that as 5.0, Oracle as 5.
    EXPECT_THAT(column("select r || '' from t where k in (1, 2) order by k"), ElementsAre("5", "2.5"));
}

TEST_F(OracleQuery, DecodeConvertsToTheTypesOfTheValuesItMeets)
{
    // the first result (a number here) decides: a numeric text result becomes a number ...
    EXPECT_THAT(column("select decode(k, 9, n, s) from t where k = 4"), ElementsAre(8));
    // ... and one that is not a number fails
    EXPECT_THAT(db.errorOf("select decode(k, 9, n, s) from t where k = 1"), HasSubstr("ORA-01722"));
    // the first result's type holds in every row, its value NULL here or not: the text '7' is the number 7
    EXPECT_THAT(column("select decode(k, 9, n, s) from t where k = 2"), ElementsAre(7));
    // the first search value decides how values compare: as numbers, '07' = 7 ...
    EXPECT_THAT(column("select decode(s, k, 'same', 'different') from t where k in (4, 7) order by k"),
                ElementsAre("different", "same"));
    // ... as text, 7 is '7', not '07'
    EXPECT_THAT(column("select decode(k, s, 'same', 'different') from t where k = 7"), ElementsAre("different"));
    // The first search value k is a number, so 'abc' has to be converted before the comparison and
    // fails.
    EXPECT_THAT(db.errorOf("select decode(s, k, 1, 0) from t where k = 1"), HasSubstr("ORA-01722"));
    // DECODE counts two NULLs as equal, which = does not, so the row with k = 3 takes the first
    // result.
    EXPECT_THAT(column("select decode(s, null, 'no text', s) from t where k in (1, 3) order by k"),
                ElementsAre("abc", "no text"));
}

TEST_F(OracleQuery, DecodeDoesNotEvaluateBranchesItDoesNotTake)
{
    // With k = 1 the default would divide by zero, so the query succeeds only if that branch is
    // left alone.
    EXPECT_THAT(column("select decode(k, 1, 'one', 1 / (k - k)) from t where k = 1"), ElementsAre("one"));
}

TEST_F(OracleQuery, SetOperatorsFollowOracle)
{
    EXPECT_THAT(column("select k from t where k < 3 minus select k from t where k = 2"), ElementsAre(1));
    EXPECT_THAT(column("select k from t intersect select k from t where k > 3 order by 1"), ElementsAre(4, 7));
    // UNION also removes duplicates within a branch: five ones from t and one from DUAL leave a
    // single row. UNION ALL below keeps all six.
    EXPECT_THAT(column("select 1 from t union select 1 from dual"), ElementsAre(1));
    EXPECT_EQ(column("select 1 from t union all select 1 from dual").size(), 6u);
    // SQLite's grammar has no parentheses around a branch, so the translation must deal with them.
    EXPECT_THAT(column("select k from t where k = 1 union all (select k from t where k = 2) order by 1 desc"),
                ElementsAre(2, 1));
}

TEST_F(OracleQuery, SubqueriesInSelectListWhereAndFrom)
{
    EXPECT_THAT(column("select (select max(n) from t) from dual"), ElementsAre(70));
    EXPECT_THAT(column("select k from t where k in (select k from t where n is null)"), ElementsAre(2));
    // Key 4 would need a 5 and key 7 an 8, so only 1, 2 and 3 have a successor.
    EXPECT_THAT(column("select k from t a where exists (select 1 from t b where b.k = a.k + 1) order by k"),
                ElementsAre(1, 2, 3));
    // The outer query has no ORDER BY of its own; the expected order is that of the inline view.
    EXPECT_THAT(column("select k from (select k from t order by k desc) where k > 3"), ElementsAre(7, 4));
}

TEST_F(OracleQuery, AggregatesWithDistinctGroupByAndHaving)
{
    db.exec("CREATE TABLE G (GRP TEXT, V INTEGER); INSERT INTO G VALUES ('a', 1), ('a', 1), ('a', 2), ('b', NULL);");
    const auto rows = db.query("select count(*), count(v), count(distinct v), sum(distinct v), sum(v), min(v), max(v) from g");
    // Only count(*) sees the row whose V is NULL. The values 1, 1 and 2 sum to 4, and to 3 when
    // the repeated 1 counts once.
    EXPECT_THAT(rows, ElementsAre(ElementsAre(4, 3, 2, 3, 4, 1, 2)));
    // Group b has a single row and is dropped by HAVING.
    EXPECT_THAT(db.query("select grp, count(v) from g group by grp having count(*) > 1"), ElementsAre(ElementsAre("a", 3)));
}

TEST_F(OracleQuery, AnsiJoinsKeepTheirMeaning)
{
    // The first NULL is not a missing partner: key 1 does find key 2, whose N is NULL.
    EXPECT_THAT(db.query("select a.k, b.n from t a left outer join t b on b.k = a.k + 1 where a.k < 4 order by a.k"),
                ElementsAre(ElementsAre(1, Null), ElementsAre(2, 30), ElementsAre(3, 40)));
    EXPECT_THAT(column("select a.k from t a join t b using (k) where b.n = 40"), ElementsAre(4));
}

TEST_F(OracleQuery, RowidIsTheRowsId)
{
    // SQLite numbers the rows in insertion order, and a_b was inserted third. The value is
    // SQLite's integer, not an Oracle rowid.
    EXPECT_THAT(db.query("select rowid, name from w where name = 'a_b'"), ElementsAre(ElementsAre(3, "a_b")));
}

TEST_F(OracleQuery, BindVariablesByNameAndNumber)
{
    // The query writes :low while the key is LOW, so bind names match regardless of the case used
    // in the SQL. The second bind is named by a number.
    EXPECT_THAT(column("select k from t where k between :low and :1 order by k desc", {{"LOW", 2}, {"1", 3}}),
                ElementsAre(3, 2));
}

TEST_F(OracleQuery, SetOperatorBranchesAgreeOnEachColumnsTypeGroup)
{
    // SQLite would happily mix numbers and text in one result column, so this error has to come
    // from the Oracle layer.
    EXPECT_THAT(db.errorOf("select 1 from dual union select 'a' from dual"), HasSubstr("ORA-01790"));
    // The first column agrees in both branches; the clash in the second alone is enough.
    EXPECT_THAT(db.errorOf("select k, 'x' from t union all select k, 2 from t"), HasSubstr("ORA-01790"));
    EXPECT_THAT(db.errorOf("select 'a' from dual minus select 2 from dual"), HasSubstr("ORA-01790"));
    // NULL and columns go with either group.
    EXPECT_THAT(column("select 1 from dual union all select null from dual union all select k from t where k = 2"),
                ElementsAre(1, Null, 2));
}

TEST_F(OracleQuery, SelectDistinctSortsOnlyByWhatItSelects)
{
    // SQLite would accept this ordering, though one distinct value of s may belong to several
    // keys.
    EXPECT_THAT(db.errorOf("select distinct s from t order by k"), HasSubstr("ORA-01791: not a SELECTed expression"));
    // Selecting k does not cover k + 1; the sort expression itself has to be selected.
    EXPECT_THAT(db.errorOf("select distinct k from t order by k + 1"), HasSubstr("ORA-01791"));
    // A position, an alias or the very expression are selected.
    EXPECT_THAT(column("select distinct k from t where k < 3 order by k desc"), ElementsAre(2, 1));
    EXPECT_THAT(column("select distinct k * 10 from t where k < 3 order by 1 desc"), ElementsAre(20, 10));
    EXPECT_THAT(column("select distinct k as chave from t where k < 3 order by chave desc"), ElementsAre(2, 1));
    EXPECT_THAT(column("select distinct k + 1 from t where k < 3 order by k + 1 desc"), ElementsAre(3, 2));
    EXPECT_THAT(column("select distinct t.k from t where k < 3 order by t.k"), ElementsAre(1, 2));
}

TEST_F(OracleQuery, AGroupedSelectNamesOnlyGroupedOrAggregatedValues)
{
    // SQLite allows plain columns beside aggregates and takes their value from some row of the
    // group, so these errors also need a check of their own.
    EXPECT_THAT(db.errorOf("select k, count(*) from t"), HasSubstr("ORA-00937: not a single-group group function"));
    EXPECT_THAT(db.errorOf("select k, s, count(*) from t group by k"), HasSubstr("ORA-00979: not a GROUP BY expression"));
    EXPECT_THAT(db.errorOf("select k from t group by k having s = 'a'"), HasSubstr("ORA-00979"));
    // One ungrouped column inside an expression is enough to refuse it, here n.
    EXPECT_THAT(db.errorOf("select k + n from t group by k"), HasSubstr("ORA-00979"));
    // Grouped expressions, aggregates, constants and what is made of them.
    EXPECT_THAT(column("select count(*) from t where k < 3"), ElementsAre(2));
    // The expression uses only the grouped k and constants, so it has one value per group: 11 for
    // key 1 and 21 for key 2.
    EXPECT_THAT(column("select k * 10 + 1 from t where k < 3 group by k order by 1"), ElementsAre(11, 21));
    EXPECT_THAT(column("select k + 1 from t where k < 3 group by k + 1 order by 1"), ElementsAre(2, 3));
    // Keys run from 1 to 7, so the result is 7 - 1 + 1 = 7. The bind counts as a constant.
    EXPECT_THAT(column("select max(k) - min(k) + :d from t", {{"D", 1}}), ElementsAre(7));
    // HAVING works here without GROUP BY, on the single group of all selected rows. It has two
    // rows, and the sum skips the NULL.
    EXPECT_THAT(column("select nvl(sum(n), 0) from t where k < 3 having count(*) > 1"), ElementsAre(10));
}

TEST_F(OracleQuery, AScalarSubqueryThatFindsSeveralRowsIsAnError)
{
    // Keys 4 and 7 both qualify. SQLite alone would silently use the first row.
    EXPECT_THAT(db.errorOf("select (select k from t where k > 3) from dual"),
                HasSubstr("ORA-01427: single-row subquery returns more than one row"));
    // The subquery depends on the outer row: for key 1 all five rows qualify, which already makes
    // it an error.
    EXPECT_THAT(db.errorOf("select k, (select s from t u where u.k >= t.k) from t"), HasSubstr("ORA-01427"));
    // One row, none, an aggregate, or a DISTINCT that makes one: the value (or NULL).
    EXPECT_THAT(column("select (select s from t where k = 7) from dual"), ElementsAre("07"));
    EXPECT_THAT(column("select (select s from t where k = 99) from dual"), ElementsAre(Null));
    EXPECT_THAT(column("select (select max(k) from t) from dual"), ElementsAre(7));
    EXPECT_THAT(column("select (select distinct 1 from t) from dual"), ElementsAre(1));
    EXPECT_THAT(column("select (select n from t u where u.k = t.k) from t where k < 3 order by k"), ElementsAre(10, Null));
    // Grouping by a constant expression makes one group, so the subquery returns one row: the
    // count of keys 1 and 2.
    EXPECT_THAT(column("select (select count(*) from t u where u.k <= t.k group by 1 + 0) from t where k = 2"), ElementsAre(2));
}

TEST_F(OracleQuery, RownumLimitsTheRowsTheWhereLetsThrough)
{
    // The inline view sorts first and ROWNUM then cuts, which gives the two largest keys.
    EXPECT_THAT(column("select k from (select k from t order by k desc) where rownum <= 2"), ElementsAre(7, 4));
    EXPECT_THAT(column("select k from (select k from t order by k) where rownum < 3"), ElementsAre(1, 2));
    EXPECT_THAT(column("select k from (select k from t order by k desc) where rownum = 1"), ElementsAre(7));
    // Rows are counted only after k > 1 has let them through, so key 1 does not use up one of the
    // two places.
    EXPECT_THAT(column("select k from (select k from t order by k) where k > 1 and rownum <= 2"), ElementsAre(2, 3));
    // A fractional limit must not be rounded up: row numbers 1 and 2 are within 2.5, and 3 is not.
    EXPECT_THAT(column("select k from (select k from t order by k) where rownum <= :n", {{"N", 2.5}}), ElementsAre(1, 2));
    EXPECT_THAT(column("select k from (select k from t order by k) where rownum < 2.5"), ElementsAre(1, 2));
    EXPECT_THAT(column("select k from t where rownum <= 0"), ElementsAre());
    // The limit belongs to the inner query, so the count sees three rows.
    EXPECT_THAT(column("select count(*) from (select k from t where rownum <= 3)"), ElementsAre(3));
    // Where no LIMIT says what ROWNUM means, it is refused by name.
    for (const char* sql : {"select rownum, k from t", "select k from t where rownum > 1", "select k from t where rownum <= 2 order by k",
                            "select k from t where rownum = 2", "select k from t where k = 1 or rownum <= 2",
                            "select count(*) from t where rownum <= 3", "select distinct s from t where rownum <= 2"})
        EXPECT_THAT(db.errorOf(sql), HasSubstr("ROWNUM is supported only as")) << sql;
}

// SQLite by default reads a double-quoted name that matches no column as a string. The first query
// would then return the text Nope on every row, and the second would find the row with 'abc'.
TEST_F(OracleQuery, QuotedNamesThatMatchNoColumnAreErrorsNotStrings)
{
    EXPECT_THAT(db.errorOf(R"(select "Nope" from t)"), HasSubstr("no such column"));
    EXPECT_THAT(db.errorOf(R"(select k from t where s = "abc")"), HasSubstr("no such column"));
}

}  // namespace
}  // namespace r14::db::oracle::testing
