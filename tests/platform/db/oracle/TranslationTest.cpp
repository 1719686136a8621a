// The shape of the emitted SQL where it matters to callers: names, bind variables, the LEFT JOIN
// form of (+) joins, PL/SQL blocks, SET ROLE, and the errors for what cannot be translated.

#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/OracleTestDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string sqlOf(std::string_view oracle) { return translateToSqlite(oracle).sql; }


struct ParameterCase {
    const char* sql;
    // Names without the colon, in upper case, one entry per distinct name.
    std::vector<std::string> names;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its statement
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ParameterCase& c) { return os << c.sql; }

class ParameterNames : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterNames, AreUpperCasedInFirstAppearanceOrderOutsideStringsNamesAndComments)
{
    // The scan alone and the full translation must report the same list, so every statement added
    // to the cases has to be translatable as well.
    EXPECT_EQ(parameterNames(GetParam().sql), GetParam().names);
    EXPECT_EQ(translateToSqlite(GetParam().sql).parameters, GetParam().names);
}

// In the first case :B repeats :b, leaving B, A and the long name. In the third, ':x' is a string,
// ":y" a quoted name, :c sits in a line comment that ends at the \n and :d in a block comment, so
// just 1 and 2 remain.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParameterNames,
    ::testing::Values(
        ParameterCase{"select :b, :a from t where x = :B and y = :listarConformePara", {"B", "A", "LISTARCONFORMEPARA"}},
        ParameterCase{"select to_char(d, 'HH24:MI:SS') from t", {}},
        ParameterCase{"select ':x', \":y\" from t -- :c\n where /* :d */ a = :1 and b = :2", {"1", "2"}},
        ParameterCase{"BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", {"EMPRESA"}}));

TEST(Translation, BindVariablesAreWrittenUpperCase)
{
    EXPECT_THAT(sqlOf("select a from t where b = :listarConformePara"), HasSubstr("B = :LISTARCONFORMEPARA"));
}

TEST(Translation, SchemaQualifiedTablesBecomeOneQuotedNameAndKeepTheirShortName)
{
    EXPECT_EQ(sqlOf("select q.id from torva_pcp.quarteio q"), R"(SELECT Q.ID AS "ID" FROM "TORVA_PCP.QUARTEIO" Q)");
    EXPECT_EQ(sqlOf("select dia.id_dia from torva_pec.dia"), R"(SELECT DIA.ID_DIA AS "ID_DIA" FROM "TORVA_PEC.DIA" DIA)");
    EXPECT_EQ(sqlOf("select id from empresa"), R"(SELECT ID AS "ID" FROM "EMPRESA")");
}

// The inline view supplies the single row and the DUMMY column, so the emitted statement depends
// on no table called DUAL.
TEST(Translation, DualIsAOneRowInlineView)
{
    EXPECT_EQ(sqlOf("select 1 from dual"), R"(SELECT 1 AS "1" FROM (SELECT 'X' AS DUMMY) DUAL)");
}

TEST(Translation, NamesForTheDatabaseAreUpperCasedAndJoined)
{
    // Function names are emitted unquoted, where a dot would not parse, so each dot becomes two
    // underscores. Table names are quoted and can keep theirs.
    EXPECT_EQ(sqliteFunctionName("TORVA.PKG_TORVA.Get_Empresa"), "TORVA__PKG_TORVA__GET_EMPRESA");
    EXPECT_EQ(sqliteFunctionName("torva_ven.notas_pedido"), "TORVA_VEN__NOTAS_PEDIDO");
    EXPECT_EQ(sqliteTableName("torva_pcp.quarteio"), "TORVA_PCP.QUARTEIO");
    EXPECT_EQ(sqliteTableName("dual"), "DUAL");
}

// Two parts without parentheses are a column, as P.ID is; with parentheses they are a call. Three
// parts are a call either way, and one written without arguments gets the empty parentheses SQLite
// requires.
TEST(Translation, DottedNamesAreCallsWhenFollowedByParenthesesOrOfThreeParts)
{
    EXPECT_THAT(sqlOf("select TORVA_VEN.NOTAS_PEDIDO(p.id) x from t p"), HasSubstr("TORVA_VEN__NOTAS_PEDIDO(P.ID) AS \"X\""));
    EXPECT_THAT(sqlOf("select TORVA.PKG_TORVA.Get_Empresa x from dual"), HasSubstr("TORVA__PKG_TORVA__GET_EMPRESA() AS \"X\""));
    EXPECT_THAT(sqlOf("select TORVA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(1, 'AB', 2) x from dual"),
                HasSubstr("TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(1, 'AB', 2)"));
    EXPECT_THAT(sqlOf("select p.id from t p"), HasSubstr("P.ID AS \"ID\""));
}

// A LEFT JOIN may refer just to tables on its left, so the order follows the conditions and not
// the FROM list. CA is marked against EA, and EA against R, which gives R, EA, CA although the
// statement lists CA first. The IS NOT NULL test carries no (+) and stays in WHERE.
TEST(Translation, OuterJoinedTablesFollowTheTablesTheirConditionsUse)
{
    const std::string sql = sqlOf(R"(
        SELECT R.ID FROM TORVA_MAT.CAMARA CA, TORVA_MAT.ENDERECO_ALMOXARIFADO EA, TORVA_PEC.REGISTRO_ABATE R
         WHERE EA.ID_CAMARA = CA.ID_CAMARA(+)
           AND EA.ID_ENDERECO_ALMOXARIFADO(+) = R.ID_ENDERECO_ALMOXARIFADO
           AND R.ID IS NOT NULL)");
    EXPECT_EQ(sql, R"(SELECT R.ID AS "ID" FROM "TORVA_PEC.REGISTRO_ABATE" R)"
                   R"( LEFT JOIN "TORVA_MAT.ENDERECO_ALMOXARIFADO" EA ON EA.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO)"
                   R"( LEFT JOIN "TORVA_MAT.CAMARA" CA ON EA.ID_CAMARA = CA.ID_CAMARA WHERE R.ID IS NOT NULL)");
}

// B.Z = 'z' has to be in the ON clause: in WHERE it would discard the rows of A that have no match
// in B, since Z is null there. C moves ahead of the LEFT JOIN, and its unmarked equality stays in
// WHERE.
TEST(Translation, EveryConditionMarkingATableGoesToItsOnClauseAndEqualitiesStayPlain)
{
    const std::string sql = sqlOf(R"(
        select a.x from a, b, c
         where b.k(+) = a.k and b.z(+) = 'z' and c.k = a.k and b.w(+) = NVL(a.p, a.q))");
    EXPECT_THAT(sql, HasSubstr(R"(FROM "A", "C" LEFT JOIN "B" ON B.K = A.K AND B.Z = 'z' AND B.W = COALESCE(A.P, A.Q) WHERE C.K = A.K)"));
}

// SQLite does not reorder tables across CROSS JOIN, so writing lookups behind it fixes them after
// the tables that supply their keys. The remaining tables stay comma-joined, and SQLite may still
// choose their order.
TEST(Translation, LookupTablesOfLongJoinsFollowTheTablesTheirKeysComeFrom)
{
    // Orders, their items and lots, the line that narrows them; customers, products and
    // destinations are only looked up from those rows.
    const auto join = [](const std::string& tables, const std::string& conditions) {
        // In the base statement C, P and D each appear in one equality that gives their id from
        // other tables, so they are lookups. LN also has its id compared with :line, a filter, and
        // therefore stays among the leading tables. The cases add tables or conditions to this and
        // watch which tables change sides.
        return "select o.id from orders o, items i, lots l, customers c, products p, lines ln, dest d" + tables +
               " where c.id = o.customer and i.order_id = o.id and l.item = i.id and p.id = l.product"
               " and ln.id = :line and o.line = ln.id and d.id = nvl(o.dest, l.dest)" + conditions;
    };
    struct Case {
        std::string oracle;
        // A fragment the emitted SQL must contain; some cases give just the part of the FROM list
        // that changes.
        std::string from;
    };
    const Case cases[] = {
        {join("", ""), R"(FROM "ORDERS" O, "ITEMS" I, "LOTS" L, "LINES" LN CROSS JOIN "CUSTOMERS" C)"
                       R"( CROSS JOIN "PRODUCTS" P CROSS JOIN "DEST" D WHERE)"},
        // Compared with itself a table is still looked up; filtered, it may lead.
        {join("", " and c.id = decode(:c, 0, c.id, :c)"), R"("LINES" LN CROSS JOIN "CUSTOMERS" C CROSS JOIN)"},
        {join("", " and c.active = 1"), R"(FROM "ORDERS" O, "ITEMS" I, "LOTS" L, "CUSTOMERS" C, "LINES" LN CROSS JOIN "PRODUCTS" P)"},
        // Joined to another table as well, or by more than an equality, it is no lookup.
        {join("", " and c.region = ln.region"), R"("LOTS" L, "CUSTOMERS" C, "LINES" LN CROSS JOIN "PRODUCTS" P)"},
        {join("", " and p.id <> 0"), R"("LOTS" L, "PRODUCTS" P, "LINES" LN CROSS JOIN "CUSTOMERS" C CROSS JOIN "DEST" D WHERE)"},
        // Two tables looking each other up: the first leads.
        {join(", x, y", " and x.k = y.k"), R"("LINES" LN, "X" CROSS JOIN "CUSTOMERS" C CROSS JOIN "PRODUCTS" P)"
                                           R"( CROSS JOIN "DEST" D CROSS JOIN "Y" WHERE)"},
        // The (+) form puts the lookups before the outer-joined tables.
        {join(", plants pl", " and ln.plant = pl.id(+)"),
         R"(CROSS JOIN "DEST" D LEFT JOIN "PLANTS" PL ON LN.PLANT = PL.ID WHERE)"},
        // Few tables: SQLite weighs every order.
        {"select o.id from orders o, customers c, items i where c.id = o.customer and i.order_id = o.id",
         R"(FROM "ORDERS" O, "CUSTOMERS" C, "ITEMS" I WHERE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oracle);
        EXPECT_THAT(sqlOf(c.oracle), HasSubstr(c.from));
    }
}

// Each procedure call becomes one column of the SELECT, in the order of the block, so running the
// single statement makes the calls. A call without an argument list gets empty parentheses.
TEST(Translation, PlsqlBlocksOfProcedureCallsBecomeOneSelect)
{
    EXPECT_EQ(sqlOf("BEGIN TORVA.SET_NLS_PARAMETERS; END;"), "SELECT TORVA__SET_NLS_PARAMETERS()");
    EXPECT_EQ(sqlOf("begin TORVA.PKG_TORVA.SET_EMPRESA(:empresa); end;"), "SELECT TORVA__PKG_TORVA__SET_EMPRESA(:EMPRESA)");
    EXPECT_EQ(sqlOf("BEGIN TORVA.A; TORVA.PKG.B(1, 'x'); END;"), "SELECT TORVA__A(), TORVA__PKG__B(1, 'x')");
}

// The role is upper-cased like other names, but the password keeps its case with or without
// quotes. The double quotes are dropped, and a single quote inside is doubled so that it cannot
// end the SQL literal.
TEST(Translation, SetRoleBecomesACallWithThePasswordAsAnEscapedLiteral)
{
    EXPECT_EQ(sqlOf(R"(SET ROLE TORVA_USER IDENTIFIED BY "s3cr'et")"), "SELECT ORA_SET_ROLE('TORVA_USER', 's3cr''et')");
    EXPECT_EQ(sqlOf("set role torva_user identified by MixedCase"), "SELECT ORA_SET_ROLE('TORVA_USER', 'MixedCase')");
}

TEST(Translation, SetRoleErrorsNeverShowThePassword)
{
    // Three ways to fail after or within the password: a trailing word, a missing closing quote
    // and a stray character.
    for (const char* sql : {R"(SET ROLE R IDENTIFIED BY "Hunter2" extra)", R"(SET ROLE R IDENTIFIED BY "Hunter2)",
                            "SET ROLE R IDENTIFIED BY Hunter2!"}) {
        const std::string message = testing::translationError(sql);
        // Without this check a statement that translated would pass, because "no error" does not
        // contain the password either.
        EXPECT_NE(message, "no error") << sql;
        EXPECT_THAT(message, Not(HasSubstr("Hunter2"))) << sql;
    }
}

// The ODBC path finds the bind variables of what the adapter wrote, quotes doubled in names included.
TEST(Translation, BindVariablesOfTheTranslationAreFoundByPosition)
{
    // The first column has no alias, so its text becomes its name, :A-":B" with the quotes
    // doubled. That name and the literal ':d' hold colons that are no bind variables, which leaves
    // A, C and E.
    const std::string sql = sqlOf(R"(select :a - ":b", :c || '":d' from dual where "x" = :e)");
    EXPECT_THAT(sql, HasSubstr(R"(AS ":A-"":B""")"));
    EXPECT_EQ(positionalBinds(sql).binds, (std::vector<std::string>{"A", "C", "E"}));
    // Offsets count from zero: "select 1 " takes 0 to 8, so the empty name begins at 9.
    EXPECT_THAT(testing::translationError(R"(select 1 "" from dual)"), HasSubstr("zero-length quoted name at offset 9"));
}

TEST(Translation, NulCharactersAreRefusedEvenInLiterals)
{
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal; as a const char* the text would stop at
    // the NUL and the case would test nothing.
    for (const std::string& sql : {"select 'a\0b' from dual"s, "select \"a\0\" from dual"s, "select 1 from dual\0"s}) {
        EXPECT_THAT(testing::translationError(sql), HasSubstr("NUL character at offset"));
        // positionalBinds takes SQL text directly, so it has to refuse the character itself and
        // cannot rely on the translation having done so.
        EXPECT_THROW(positionalBinds(sql), DialectError);
    }
}

struct ErrorCase {
    const char* sql;
    // A fragment of the message, so the rest of its wording may change freely.
    const char* named;  // what the message must name
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.sql; }

class UntranslatableStatements : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UntranslatableStatements, FailWithAMessageNamingTheConstruct)
{
    EXPECT_THAT(testing::translationError(GetParam().sql), HasSubstr(GetParam().named));
}

// Some (+) cases fail for want of a valid join order or owner: a.k(+) = b.k(+) marks both sides, B
// and C marked against each other form a cycle in which neither can come first, and a bare k(+)
// does not say which table is optional.
INSTANTIATE_TEST_SUITE_P(
    Constructs, UntranslatableStatements,
    ::testing::Values(
        ErrorCase{"select id from t connect by prior id = pai", "CONNECT BY"},
        ErrorCase{"select id from t start with id = 1 connect by prior id = pai", "START WITH"},
        ErrorCase{"select rownum, id from t", "ROWNUM"},
        ErrorCase{"select initcap(nome) from t", "function INITCAP"},
        ErrorCase{"select row_number() over (order by id) from t", "OVER"},
        ErrorCase{"select id from t for update", "FOR UPDATE"},
        ErrorCase{"insert into t values (1)", "INSERT statement"},
        ErrorCase{"with x as (select 1 from dual) select * from x", "WITH"},
        ErrorCase{"select a.x from a, b where a.k(+) = b.k(+)", "two tables"},
        ErrorCase{"select a.x from a, b, c where b.k(+) = c.k and c.j(+) = b.j", "cycle"},
        ErrorCase{"select a.x from a, b where b.k(+) = a.k or b.j = 1", "OR"},
        ErrorCase{"select a.x from a, b where b.k(+) in (1, 2)", "IN"},
        ErrorCase{"select a.x from a, b where k(+) = a.k", "qualifier"},
        ErrorCase{"select a.x from a join b on b.k(+) = a.k", "ANSI JOIN"},
        ErrorCase{"select substr('abc') from dual", "SUBSTR with 1 argument"},
        ErrorCase{"select x from t@remote", "database link"},
        ErrorCase{"select s.nextval from dual", "sequence"},
        ErrorCase{"select from t", "syntax error"},
        ErrorCase{"select 'abc from t", "unterminated string"}));

}  // namespace
}  // namespace r14::db::oracle
