// The rewrite pass on its own: how it lays out each SELECT's FROM list and WHERE, in the
// statement's queries at every depth, and what it refuses.

#include "platform/db/oracle/JoinRewrite.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/Parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Parses Oracle SQL into a syntax tree, hands the tree to JoinRewrite and inspects the JoinLayout
// that of returns for a SELECT taken from that same tree; no database is involved. Layouts name
// tables by their zero-based position in the FROM list, so the expected numbers depend on the
// order in the SQL text. Statements that can't be rewritten are refused by an exception while
// JoinRewrite is constructed.
const ast::SelectCore& firstSelect(const ast::Statement& statement)
{
    // The result points into the statement, which must outlive it. std::get throws if the
    // statement is not a query or its first term is not a plain SELECT.
    return std::get<ast::SelectCore>(std::get<ast::Query>(statement).terms.front().body);
}

// ENDERECO carries (+) against REGISTRO, and CAMARA against ENDERECO, so each can be joined only
// after the table it depends on: positions 2, 1, 0, the reverse of the FROM list.
TEST(JoinRewrite, AnOuterJoinedTableGoesAfterTheInnerOnesWithItsConditions)
{
    const ast::Statement s = Parser("select r.id from camara ca, endereco ea, registro r "
                                    "where ea.id_camara = ca.id_camara(+) and ea.id_end(+) = r.id_end and r.id > 1")
                                 .parseStatement();
    const JoinRewrite rewrite(s);
    const JoinLayout& layout = rewrite.of(firstSelect(s));
    EXPECT_TRUE(layout.outerJoins);
    EXPECT_THAT(layout.leading, ElementsAre(2));  // REGISTRO
    // ASSERT stops the test here, as the indexing below would run past a shorter list.
    ASSERT_EQ(layout.outerSources.size(), 2u);
    EXPECT_EQ(layout.outerSources[0].source, 1u);  // ENDERECO, from REGISTRO
    EXPECT_EQ(layout.outerSources[1].source, 0u);  // then CAMARA, from ENDERECO
    EXPECT_EQ(layout.whereConditions.size(), 1u);  // r.id > 1
}

TEST(JoinRewrite, RownumBecomesTheLimitAndLeavesTheOtherConditions)
{
    const ast::Statement s = Parser("select id from t where id > 1 and rownum <= 10 and nome is not null").parseStatement();
    const JoinRewrite rewrite(s);
    const JoinLayout& layout = rewrite.of(firstSelect(s));
    ASSERT_NE(layout.rownumLimit, nullptr);
    // Three conditions are joined by AND; the ROWNUM one moves to rownumLimit and two remain.
    EXPECT_EQ(layout.whereConditions.size(), 2u);
    EXPECT_FALSE(layout.outerJoins);
    EXPECT_TRUE(layout.lookups.empty());
}

// PRODUTO, CLIENTE and EMPRESA are each matched by their own id to a column of ITEM or PEDIDO, so
// their keys are known once those two are read.
TEST(JoinRewrite, LookupsOfALongCommaJoinedListGoBehindTheTablesTheirKeyComesFrom)
{
    const ast::Statement s = Parser("select 1 from pedido p, item i, produto pr, cliente c, empresa e "
                                    "where i.id_pedido = p.id and pr.id = i.id_produto and c.id = p.id_cliente "
                                    "and e.id = p.id_empresa and p.data > :d")
                                 .parseStatement();
    const JoinRewrite rewrite(s);
    const JoinLayout& layout = rewrite.of(firstSelect(s));
    EXPECT_THAT(layout.leading, ElementsAre(0, 1));
    EXPECT_THAT(layout.lookups, ElementsAre(2, 3, 4));
}

TEST(JoinRewrite, LaysOutEverySelectOfTheStatement)
{
    const ast::Statement s = Parser("select (select max(x) from a, b where a.id = b.id(+)) from "
                                    "(select * from c where rownum = 1) v where exists (select 1 from d where d.id = v.id) "
                                    "union all select 1 from e")
                                 .parseStatement();
    const JoinRewrite rewrite(s);
    const auto& query = std::get<ast::Query>(s);
    const auto& outer = std::get<ast::SelectCore>(query.terms.front().body);
    const auto& scalar = std::get<ast::ScalarSubquery>(outer.items.front().expr->node);
    EXPECT_TRUE(rewrite.of(std::get<ast::SelectCore>(scalar.query->terms.front().body)).outerJoins);
    const auto& view = *outer.from.front().source.inlineView;
    EXPECT_NE(rewrite.of(std::get<ast::SelectCore>(view.terms.front().body)).rownumLimit, nullptr);
    const auto& exists = std::get<ast::Exists>(outer.where->node);
    // These last two SELECTs have no marker or ROWNUM to check, so it is enough that of answers
    // for them.
    EXPECT_NO_THROW(rewrite.of(std::get<ast::SelectCore>(exists.query->terms.front().body)));
    EXPECT_NO_THROW(rewrite.of(std::get<ast::SelectCore>(query.terms.back().body)));
}

TEST(JoinRewrite, RefusesAMarkerOrARownumItCannotPlace)
{
    const auto errorOf = [](const char* sql) -> std::string {
        try {
            // Construction alone triggers the refusal; no layout has to be requested.
            JoinRewrite(Parser(sql).parseStatement());
        } catch (const DialectError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_THAT(errorOf("select a.x(+) from a, b where a.id = b.id"), HasSubstr("(+) in the select list"));
    EXPECT_THAT(errorOf("select 1 from a join b on a.id = b.id(+)"), HasSubstr("(+) in an ANSI JOIN condition"));
    EXPECT_THAT(errorOf("select 1 from a, b where a.id = b.id(+) or a.x = 1"), HasSubstr("(+)"));
    // Oracle numbers rows before ORDER BY sorts them, whereas a limit applies after the sort and
    // could keep different rows.
    EXPECT_THAT(errorOf("select 1 from a where rownum <= 2 order by x"), HasSubstr("ROWNUM is supported only as"));
    EXPECT_THAT(errorOf("select rownum from a"), HasSubstr("ROWNUM is supported only as"));
    EXPECT_THAT(errorOf("select 1 from a where x in (select y from b where rownum > 1)"), HasSubstr("ROWNUM"));
    EXPECT_EQ(errorOf("select 1 from a where rownum < :n"), "no error");
}

}  // namespace
}  // namespace r14::db::oracle
