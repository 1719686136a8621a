// The type pass on its own: the Oracle type group it gives each expression of a parsed statement,
// from a schema and bind types given here, and the type errors it raises.

#include "platform/db/oracle/ExpressionTypes.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/Parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle {
namespace {

using ::testing::HasSubstr;

// LOTE: CODIGO_SIF VARCHAR2(40), PESO NUMBER(12,3), DATA DATE; LINHA: SIF NUMBER(5), NOME VARCHAR2(60).
TypeContext plantContext()
{
    TypeContext context;
    // Captures nothing, so the returned context can keep calling it after this function has ended.
    // The keys are matched exactly and in upper case, while the test queries are in lower case, so
    // names have to be put in upper case before they get here.
    context.declaredType = [](const std::string& table, const std::string& column) -> std::optional<std::string> {
        // One table is keyed with its schema and the other without, so both forms of name are
        // exercised. ID is in both tables on purpose of the ambiguity row: an unqualified id fits
        // either one.
        const std::map<std::string, std::map<std::string, std::string>> tables{
            {"TORVA_PCP.LOTE", {{"ID", "INTEGER"}, {"CODIGO_SIF", "VARCHAR2(40)"}, {"PESO", "NUMBER(12,3)"}, {"DATA", "DATE"}}},
            {"LINHA", {{"ID", "NUMBER(9)"}, {"SIF", "NUMBER(5)"}, {"NOME", "VARCHAR2(60)"}}},
        };
        const auto t = tables.find(table);
        // An unknown table or column is reported as no type and not as an error; the queries on
        // unknown_table and unknown_column expect Unknown from it.
        if (t == tables.end())
            return std::nullopt;
        const auto c = t->second.find(column);
        if (c == t->second.end())
            return std::nullopt;
        return c->second;
    };
    // Bind names are stored in upper case without the colon. The queries also use :other, which is
    // left out here so that its type stays Unknown.
    context.binds = {{"TXT", StaticType::Text}, {"NUM", StaticType::Number}, {"DIA", StaticType::Date}};
    return context;
}

// The type of the first selected expression of `sql`.
StaticType typeOfFirstColumn(const std::string& sql)
{
    const ast::Statement statement = Parser(sql).parseStatement();
    // The pass runs over the whole statement here, so a type error anywhere in it throws before a
    // column is looked up.
    const ExpressionTypes types(statement, plantContext());
    // columnsOf is asked about the query held in the same statement object that the pass has just
    // gone through. std::get throws if `sql` is some other kind of statement, so only queries may
    // be passed in.
    return types.columnsOf(std::get<ast::Query>(statement)).front();
}

struct TypeCase {
    const char* select;  // the query
    StaticType expected;
};
// Makes GoogleTest show the query itself when a case fails.
std::ostream& operator<<(std::ostream& os, const TypeCase& c) { return os << c.select; }

// Needs no members and no database: each case parses its own query and builds a new context.
class ExpressionType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ExpressionType, IsOraclesTypeGroup)
{
    EXPECT_EQ(typeOfFirstColumn(GetParam().select), GetParam().expected);
}

// Names are resolved through nested scopes. In the scalar sub-query lo comes from the outer query,
// and the sub-query takes the type of its own column, max(l.nome), hence Text. A view's column
// keeps the type of the expression behind it, so v.s is Text through codigo_sif. An ambiguous id
// stays Unknown even though both declarations are numeric. A name that cannot be resolved gives
// Unknown and does not throw.
INSTANTIATE_TEST_SUITE_P(
    Columns, ExpressionType,
    ::testing::Values(
        TypeCase{"select lo.codigo_sif from torva_pcp.lote lo", StaticType::Text},
        TypeCase{"select lote.peso from torva_pcp.lote", StaticType::Number},  // the table's short name
        TypeCase{"select data from torva_pcp.lote, linha", StaticType::Date},  // unqualified, in one table only
        TypeCase{"select id from torva_pcp.lote, linha", StaticType::Unknown},  // in both: left to the database
        TypeCase{"select x.nome from linha x", StaticType::Text},
        TypeCase{"select l.nome from linha x", StaticType::Unknown},  // no such source
        TypeCase{"select v.s from (select codigo_sif s from torva_pcp.lote) v", StaticType::Text},
        TypeCase{"select v.peso from (select lo.peso from torva_pcp.lote lo) v", StaticType::Number},
        TypeCase{"select (select max(l.nome) from linha l where l.sif = lo.peso) from torva_pcp.lote lo", StaticType::Text},
        TypeCase{"select 1 from linha l where exists (select 1 from torva_pcp.lote where codigo_sif = l.nome)", StaticType::Number},
        TypeCase{"select unknown_column from linha", StaticType::Unknown},
        TypeCase{"select c from unknown_table", StaticType::Unknown}));

// '' is Text while a plain null has the type Null. The difference matters later: as the ELSE of a
// CASE that returns a number, '' is a type error and null is accepted.
INSTANTIATE_TEST_SUITE_P(
    BindsAndLiterals, ExpressionType,
    ::testing::Values(TypeCase{"select :txt from dual", StaticType::Text}, TypeCase{"select :num from dual", StaticType::Number},
                      TypeCase{"select :dia from dual", StaticType::Date}, TypeCase{"select :other from dual", StaticType::Unknown},
                      TypeCase{"select '' from dual", StaticType::Text}, TypeCase{"select null from dual", StaticType::Null},
                      TypeCase{"select sysdate from dual", StaticType::Date}, TypeCase{"select user from dual", StaticType::Text},
                      TypeCase{"select date '2026-11-01' from dual", StaticType::Date}));

// The functions treat a leading NULL differently. COALESCE, CASE and NVL2 pass over it and take
// the next type, so nvl2(:txt, null, 5) is Number, but DECODE settles on Text at once, so
// decode(:num, 0, null, 1) is Text although its default is a number. TRUNC and MAX follow their
// argument: trunc of a date stays a Date.
INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionType,
    ::testing::Values(
        // NVL and COALESCE: their first argument's type
        TypeCase{"select nvl(nvl(lo.codigo_sif, l.sif), l.sif) from torva_pcp.lote lo, linha l", StaticType::Text},
        TypeCase{"select nvl(l.sif, lo.codigo_sif) from torva_pcp.lote lo, linha l", StaticType::Number},
        TypeCase{"select coalesce(null, :num, 'x') from dual", StaticType::Number},
        // DECODE: its first result's (VARCHAR2 for a NULL one)
        TypeCase{"select decode(:txt, 0, lo.codigo_sif, :txt) from torva_pcp.lote lo", StaticType::Text},
        TypeCase{"select decode(:txt, 0, l.sif, :txt) from linha l", StaticType::Number},
        TypeCase{"select decode(:num, 0, null, 1) from dual", StaticType::Text},
        // CASE: its first result that is not NULL
        TypeCase{"select case when 1 = 1 then null else l.nome end from linha l", StaticType::Text},
        TypeCase{"select nvl2(:txt, null, 5) from dual", StaticType::Number},
        TypeCase{"select trunc(lo.data) from torva_pcp.lote lo", StaticType::Date},
        TypeCase{"select round(lo.peso, 2) from torva_pcp.lote lo", StaticType::Number},
        TypeCase{"select max(lo.codigo_sif) from torva_pcp.lote lo", StaticType::Text},
        TypeCase{"select add_months(lo.data, 1) from torva_pcp.lote lo", StaticType::Date},
        TypeCase{"select to_char(lo.data, 'DD') from torva_pcp.lote lo", StaticType::Text}));

// A date plus a number is a Date, but the difference of two dates is a Number of days. With :other
// the sum has to stay Unknown: if the bind held a date the result would be a Date, otherwise a
// Number.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionType,
    ::testing::Values(TypeCase{"select lo.peso * 2 from torva_pcp.lote lo", StaticType::Number},
                      TypeCase{"select lo.codigo_sif + 1 from torva_pcp.lote lo", StaticType::Number},  // the text converted
                      TypeCase{"select lo.data + 1 from torva_pcp.lote lo", StaticType::Date},
                      TypeCase{"select lo.data - lo.data from torva_pcp.lote lo", StaticType::Number},
                      TypeCase{"select lo.peso || '' from torva_pcp.lote lo", StaticType::Text},
                      TypeCase{"select lo.peso + :other from torva_pcp.lote lo", StaticType::Unknown}));

struct ErrorCase {
    const char* sql;
    const char* error;  // "" for none
};
// Names a failing case by its SQL in the test output.
std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.sql; }

class TypeError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TypeError, IsRaisedAsOracleRaisesIt)
{
    // Stays empty when nothing is thrown, which is how a statement without a type error is
    // recognised below.
    std::string error;
    try {
        // Parsing is inside the try as well, so a DialectError from the parser is also recorded
        // and makes a row that expects no error fail with its message.
        const ast::Statement statement = Parser(GetParam().sql).parseStatement();
        // The object is dropped at once because constructing it is what checks the statement and
        // throws.
        ExpressionTypes(statement, plantContext());
    } catch (const DialectError& e) {
        error = e.what();
    }
    // Rows without an error need an exact comparison: each string contains the empty string, so
    // HasSubstr("") would pass whatever had been raised.
    if (*GetParam().error == '\0')
        EXPECT_EQ(error, "");
    else
        EXPECT_THAT(error, HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, TypeError,
    ::testing::Values(
        // '' is NULL, but of a character type
        ErrorCase{"select case when 1 = 1 then 1 else '' end from dual", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        ErrorCase{"select case when 1 = 1 then 1 else null end from dual", ""},
        ErrorCase{"select case when 1 = 1 then l.sif else l.nome end from linha l", "expected NUMBER got CHAR"},
        ErrorCase{"select case when 1 = 1 then lo.data else lo.codigo_sif end from torva_pcp.lote lo", "expected DATE got CHAR"},
        ErrorCase{"select case l.sif when :txt then 1 end from linha l", "ORA-00932"},
        ErrorCase{"select case l.sif when :num then 1 end from linha l", ""},
        ErrorCase{"select 1 from torva_pcp.lote lo where lo.data = 5", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        ErrorCase{"select 1 from torva_pcp.lote lo where lo.data between :num and 9", "ORA-00932"},
        ErrorCase{"select 1 from torva_pcp.lote lo where lo.data in (:dia, sysdate)", ""},
        ErrorCase{"select l.sif from linha l union select lo.codigo_sif from torva_pcp.lote lo", "ORA-01790"},
        ErrorCase{"select l.nome from linha l union all select lo.codigo_sif from torva_pcp.lote lo", ""},
        ErrorCase{"select :num from dual union select :txt from dual", "ORA-01790"},
        // in a sub-query, an inline view, a join condition
        ErrorCase{"select (select case when 1 = 1 then 1 else 'x' end from dual) from dual", "ORA-00932"},
        ErrorCase{"select * from (select lo.data d from torva_pcp.lote lo) v where v.d = 1", "ORA-00932"},
        ErrorCase{"select 1 from linha l join torva_pcp.lote lo on lo.data = l.sif", "ORA-00932"}));

// A NUMBER counts as whole only with a precision and no fractional digits: NUMBER(5) and
// number(12, 0) do, plain NUMBER does not. The limit lies between 18 and 19 digits; any 18-digit
// number fits a signed 64-bit integer, but not every 19-digit one. NUMBER(x) keeps its group
// though its precision cannot be read.
TEST(DeclaredTypes, GiveTheTypeGroupAndWhetherOnlyWholeNumbersFit)
{
    const struct {
        const char* declared;
        StaticType group;
        bool whole;
    } cases[] = {{"NUMBER(5)", StaticType::Number, true},     {"number(12, 0)", StaticType::Number, true},
                 {"NUMBER(12,3)", StaticType::Number, false}, {"NUMBER", StaticType::Number, false},
                 {"INTEGER", StaticType::Number, true},       {"FLOAT", StaticType::Number, false},
                 {"NUMBER(18)", StaticType::Number, true},    {"NUMBER(19)", StaticType::Number, false},
                 {"NUMBER(x)", StaticType::Number, false},
                 {"VARCHAR2(40)", StaticType::Text, false},   {"CLOB", StaticType::Text, false},
                 {"DATE", StaticType::Date, false},           {"TIMESTAMP", StaticType::Date, false},
                 {"", StaticType::Unknown, false},            {"BLOB", StaticType::Unknown, false}};
    for (const auto& c : cases) {
        // All rows share one test, so the declared type is added to each failure message. The
        // checks are EXPECT and not ASSERT, which lets the loop go on to the remaining rows after
        // a failure.
        SCOPED_TRACE(c.declared);
        EXPECT_EQ(typeGroupOfDeclared(c.declared), c.group);
        EXPECT_EQ(declaresWholeNumbers(c.declared), c.whole);
    }
}

}  // namespace
}  // namespace r14::db::oracle
