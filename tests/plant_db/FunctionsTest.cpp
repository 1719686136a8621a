// The plant's database functions as the module calls them on a logged-on connection.

#include <gtest/gtest.h>

#include "PlantFixture.h"

namespace r14::plantdb::testing {
namespace {

using namespace sqlite_api;

// Logs on twice to the same file with different users, so any value that leaks from one connection
// to the other shows up as the wrong company number.
TEST(WorkingCompany, IsNoneUntilSetAndKeptPerConnection) {
    sql::Connection first = logOnPlant(smallPlantPath());
    sql::Connection second = logOnPlant(smallPlantPath(), kSecondUser, kSecondPassword);
    const std::string get = "SELECT TORVA__PKG_TORVA__GET_EMPRESA()";
    EXPECT_EQ(integer(first.get(), get), std::nullopt);

    // The setter answers NULL, which arrives as std::nullopt; its effect is seen only through the
    // getter and the session info.
    EXPECT_EQ(integer(first.get(), "SELECT TORVA__PKG_TORVA__SET_EMPRESA(1)"), std::nullopt);
    // A number given as text is accepted and kept as the number 3, as the getter shows below.
    EXPECT_EQ(integer(second.get(), "SELECT TORVA__PKG_TORVA__SET_EMPRESA('3')"), std::nullopt);
    EXPECT_EQ(integer(first.get(), get), 1);
    EXPECT_EQ(integer(second.get(), get), 3);
    // The C++ view of the session must agree with what the SQL getter answers.
    EXPECT_EQ(sessionInfo(first.get())->workingCompany, 1);
    EXPECT_EQ(sessionInfo(second.get())->workingCompany, 3);

    // NULL clears the working company of this connection only; the other one still answers 3
    // afterwards.
    integer(first.get(), "SELECT TORVA__PKG_TORVA__SET_EMPRESA(NULL)");
    EXPECT_EQ(integer(first.get(), get), std::nullopt);
    EXPECT_EQ(integer(second.get(), get), 3);
}

// Two refusals with different messages: 'um' is no number at all, while 1.5 is a number but not a
// whole one.
TEST(WorkingCompany, RefusesWhatIsNotANumber) {
    sql::Connection db = logOnPlant(smallPlantPath());
    EXPECT_EQ(failure(db.get(), "SELECT TORVA__PKG_TORVA__SET_EMPRESA('um')"), "ORA-01722: invalid number");
    EXPECT_EQ(failure(db.get(), "SELECT TORVA__PKG_TORVA__SET_EMPRESA(1.5)"), "ORA-06502: PL/SQL: numeric or value error");
}

// Logs on anew for each case, since the answer depends on the user of the connection. A company
// without rights and a NULL company both answer 0, not NULL.
TEST(CompanyPermission, FollowsTheUsersRights) {
    struct Case {
        const char* user;
        const char* password;
        const char* company;
        int allowed;
    };
    // The first user holds companies 1 and 3 but not 2, the second holds 1 but not 3, so an answer
    // that ignored the user would fail on company 3.
    const Case cases[] = {
        {kUser, kPassword, "1", 1},          {kUser, kPassword, "3", 1},       {kUser, kPassword, "2", 0},
        {kUser, kPassword, "NULL", 0},       {kSecondUser, kSecondPassword, "1", 1},
        {kSecondUser, kSecondPassword, "3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.company);
        sql::Connection db = logOnPlant(smallPlantPath(), c.user, c.password);
        // The company is pasted in as SQL text, which is how "NULL" reaches the function as a real
        // NULL and not as a string.
        EXPECT_EQ(integer(db.get(), std::string("SELECT TORVA__PERMISSAO_EMPRESA(") + c.company + ")"), c.allowed);
    }
}

TEST(NlsParameters, SetThePlantsDateFormat) {
    sql::Connection db = logOnPlant(smallPlantPath());
    // Checks the format a fresh logon starts with, so that the change below is known to come from
    // the call.
    EXPECT_EQ(sessionInfo(db.get())->nlsParameters.at("NLS_DATE_FORMAT"), "DD-MON-RR");
    EXPECT_EQ(integer(db.get(), "SELECT TORVA__SET_NLS_PARAMETERS()"), std::nullopt);
    // Reads the session again, because the parameters have changed since the check above; at()
    // throws, and so fails the test, if a parameter is absent.
    const auto nls = sessionInfo(db.get())->nlsParameters;
    EXPECT_EQ(nls.at("NLS_DATE_FORMAT"), "DD/MM/YYYY");
    EXPECT_EQ(nls.at("NLS_TERRITORY"), "BRAZIL");
}

TEST(OrderInvoices, AnswerTheLatestAuthorizedOutgoingInvoice) {
    // This test adds rows, so it generates a file of its own and leaves the plant of
    // smallPlantPath() to the tests that only read it.
    const std::string path = scratchPath("invoices.db");
    generatePlant(path, smallPlantOptions());
    {
        // An order billed and cancelled, and an order with only an incoming-looking invoice.
        sql::Connection writer = openPlant(path);
        // Each invoice misses just one condition: 777001 is of type 'S' but in state 'C', 777002
        // is in state 'A' but of type 'E'. Keys from 990000 up keep these rows apart from the
        // generated orders, which the queries below pick with < 990000.
        sql::execScript(writer.get(), R"(
            INSERT INTO "TORVA_VEN.PEDIDO" VALUES (990001, 1, 1, 10011, '2026-11-01 00:00:00', NULL, NULL, 'L');
            INSERT INTO "TORVA_VEN.PEDIDO" VALUES (990002, 2, 1, 10011, '2026-11-01 00:00:00', NULL, NULL, 'L');
            INSERT INTO "TORVA_FIS.NOTA_FISCAL" VALUES (990001, 1, 777001, '1', 'S', 'C', '2026-11-03 10:00:00',
                                                        990001, NULL, 10011, 10.0);
            INSERT INTO "TORVA_FIS.NOTA_FISCAL" VALUES (990002, 1, 777002, '1', 'E', 'A', '2026-11-03 10:00:00',
                                                        990002, NULL, 10011, 10.0);)");
    }
    // The writer is out of scope by now, so the functions read rows that another connection has
    // committed.
    sql::Connection db = logOnPlant(path);
    // Takes the order as SQL text so that the same helper can pass a number or a literal NULL.
    const auto invoiceOf = [&](const std::string& order) {
        return text(db.get(), "SELECT TORVA_VEN__NOTAS_PEDIDO(" + order + ")");
    };
    EXPECT_EQ(invoiceOf("990001"), std::nullopt) << "cancelled only";
    EXPECT_EQ(invoiceOf("990002"), std::nullopt) << "not an outgoing invoice";
    EXPECT_EQ(invoiceOf("NULL"), std::nullopt);
    EXPECT_EQ(invoiceOf("123"), std::nullopt) << "no such order";

    // Orders billed twice answer with the authorized one; billed orders with their single invoice.
    sql::Statement billed(db.get(), R"(
        SELECT SEQUENCIAL_PEDIDO, max(CASE WHEN SITUACAO = 'A' THEN NUMERO_NOTA END), count(*)
          FROM "TORVA_FIS.NOTA_FISCAL" WHERE TIPO_NOTA = 'S' AND SEQUENCIAL_PEDIDO < 990000
         GROUP BY 1 HAVING sum(SITUACAO = 'A') = 1)");
    // Counters that keep the loop honest: without them the test would pass on a plant with no
    // billed order, or with none billed twice.
    int twice = 0, checked = 0;
    while (billed.step()) {
        const std::int64_t order = billed.integer(0);
        // Adds 1 when the order has more than one outgoing invoice. For an order with invoice 500
        // in state 'C' and 501 in state 'A', the CASE yields NULL and 501, max() skips the NULL,
        // and 501 is the expected answer.
        twice += billed.integer(2) > 1;
        ++checked;
        // The function answers text while the query gives a number, hence the conversion before
        // comparing.
        EXPECT_EQ(invoiceOf(std::to_string(order)), std::to_string(billed.integer(1))) << order;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(twice, 0);
    const auto unbilled = integer(db.get(), R"(SELECT min(SEQUENCIAL_PEDIDO) FROM "TORVA_VEN.PEDIDO"
                                               WHERE DATA_FATURAMENTO IS NULL AND SEQUENCIAL_PEDIDO < 990000)");
    // min() over no rows gives NULL, so this must hold before the value is used below.
    ASSERT_TRUE(unbilled.has_value());
    EXPECT_EQ(invoiceOf(std::to_string(*unbilled)), std::nullopt);
}

// Shares one generated plant among the tests of the suite, which only read it; a test that changes
// destinations needs a file of its own, as ConcatenaDestinoNames has.
class ConcatenaDestino : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, with no fixture object yet,
    // which is why the path is a static member.
    static void SetUpTestSuite() {
        path_ = scratchPath("conformity.db");
        generatePlant(path_, smallPlantOptions());
        // Carcass 990001: side A conforms to UE, CHINA, MI, the inactive RUSSIA and the nameless
        // "no eligibility"; side B to HILTON, CHINA and MI. Stock entry 880001 lost CHINA.
        sql::Connection writer = openPlant(path_);
        // The columns are carcass, side and destination, with side 1 for 'A' and 2 for 'B'.
        // Destination 6 is inactive, so it is recorded here yet appears in no expected text.
        sql::execScript(writer.get(), R"(
            INSERT INTO "TORVA_PEC.REGISTRO_ABATE_DESTINO" VALUES (990001, 1, 1), (990001, 1, 4), (990001, 1, 9),
                   (990001, 1, 6), (990001, 1, 11), (990001, 2, 3), (990001, 2, 4), (990001, 2, 9);
            INSERT INTO "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA" VALUES (880001, 4, 'TESTE', '2026-11-03 00:00:00');)");
    }
    static std::string path_;
};
std::string ConcatenaDestino::path_;

TEST_F(ConcatenaDestino, JoinsTheActiveDestinationsOfTheSides) {
    struct Case {
        const char* carcass;
        const char* sides;
        const char* entry;
        std::optional<std::string> expected;
    };
    // 'AB' means what both sides share: active destinations 1, 4, 9, 11 on A and 3, 4, 9 on B
    // leave 4 and 9. Blanks and letter case around the side do not matter. Entry 880001 takes away
    // 4, so A keeps 1, 9, 11 and 'AB' only 9, while the unknown entry 123 takes away nothing. An
    // unknown side or carcass, or a NULL one, gives NULL and not an empty text.
    const Case cases[] = {
        {"990001", "'A'", "NULL", "UE / CHINA / MERCADO INTERNO / SEM HABILITAÇÃO"},
        {"990001", "'B'", "NULL", "HILTON / CHINA / MERCADO INTERNO"},
        {"990001", "'AB'", "NULL", "CHINA / MERCADO INTERNO"},
        {"990001", "' ab '", "NULL", "CHINA / MERCADO INTERNO"},
        {"990001", "'A'", "880001", "UE / MERCADO INTERNO / SEM HABILITAÇÃO"},
        {"990001", "'AB'", "880001", "MERCADO INTERNO"},
        {"990001", "'B'", "123", "HILTON / CHINA / MERCADO INTERNO"},
        {"990001", "'C'", "NULL", std::nullopt},
        {"990001", "NULL", "NULL", std::nullopt},
        {"NULL", "'A'", "NULL", std::nullopt},
        {"123", "'AB'", "NULL", std::nullopt},
    };
    sql::Connection db = logOnPlant(path_);
    for (const Case& c : cases) {
        // Carcass, side and entry are pasted in as SQL text, so the quotes belong to the case and
        // an unquoted NULL stays a NULL.
        const std::string call = std::string("SELECT TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(") + c.carcass +
                                 ", " + c.sides + ", " + c.entry + ")";
        SCOPED_TRACE(call);
        EXPECT_EQ(text(db.get(), call), c.expected);
    }
}

TEST_F(ConcatenaDestino, SeesTheGeneratedSidesApart) {
    // Where a carcass' sides conform differently, 'A' and 'B' differ and 'AB' is what both share.
    sql::Connection db = logOnPlant(path_);
    // Finds the lowest generated carcass with an active destination recorded for one side only. If
    // side 1 has 1 and 4 and side 2 has just 4, destination 1 is counted once and the carcass
    // qualifies.
    const auto carcass = integer(db.get(), R"(
        SELECT min(ID_REGISTRO_ABATE) FROM (SELECT ID_REGISTRO_ABATE, ID_DESTINO_ABATE
          FROM "TORVA_PEC.REGISTRO_ABATE_DESTINO" C
          JOIN "TORVA_PEC.DESTINO_ABATE" D USING (ID_DESTINO_ABATE)
         WHERE D.ATIVO = 1 AND ID_REGISTRO_ABATE < 990000 GROUP BY 1, 2 HAVING count(*) = 1))");
    ASSERT_TRUE(carcass.has_value());
    const auto call = [&](const char* sides) {
        return text(db.get(), "SELECT TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(" + std::to_string(*carcass) +
                                  ", '" + sides + "', NULL)");
    };
    const auto a = call("A"), b = call("B"), both = call("AB");
    // All three must be present before they are dereferenced; a NULL 'AB' would mean the sides
    // share nothing.
    ASSERT_TRUE(a && b && both);
    EXPECT_NE(*a, *b);
    // Compares with the longer side only: if A's destinations all belong to B as well, 'AB' equals
    // 'A' and is shorter than 'B' alone.
    EXPECT_LT(both->size(), std::max(a->size(), b->size()));
    for (const std::string& name : {std::string("MERCADO INTERNO")}) {
        EXPECT_NE(a->find(name), std::string::npos);
        EXPECT_NE(both->find(name), std::string::npos);
    }
}

// Repeats one call on one connection around two changes, so a name or active flag held over from
// an earlier call would show as an outdated text.
TEST(ConcatenaDestinoNames, FollowChangesToTheDestinations) {
    const std::string path = scratchPath("destination-changes.db");
    generatePlant(path, smallPlantOptions());
    sql::Connection writer = openPlant(path);
    sql::execScript(writer.get(), R"(INSERT INTO "TORVA_PEC.REGISTRO_ABATE_DESTINO" VALUES (990001, 1, 1), (990001, 1, 4);)");
    // The writer stays open beside this connection, so the first change arrives from outside while
    // the session is in use.
    sql::Connection db = logOnPlant(path);
    const std::string call = "SELECT TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(990001, 'A', NULL)";
    EXPECT_EQ(text(db.get(), call), "UE / CHINA");

    // Changed by another connection...
    sql::execScript(writer.get(), R"(UPDATE "TORVA_PEC.DESTINO_ABATE" SET CLASSIFICACAO_RASTREABILIDADE = 'UNIÃO EUROPEIA'
                                      WHERE ID_DESTINO_ABATE = 1)");
    EXPECT_EQ(text(db.get(), call), "UNIÃO EUROPEIA / CHINA");
    // ... and by the connection itself.
    sql::execScript(db.get(), R"(UPDATE "TORVA_PEC.DESTINO_ABATE" SET ATIVO = 0 WHERE ID_DESTINO_ABATE = 4)");
    EXPECT_EQ(text(db.get(), call), "UNIÃO EUROPEIA");
}

// Runs a chain of changes on one file and asks both functions after each. The steps depend on
// their order, since each expected answer includes the effect of the earlier ones.
TEST(KeptAnswers, FollowEveryChangeToWhatTheyRead) {
    const std::string path = scratchPath("kept-answers.db");
    generatePlant(path, smallPlantOptions());
    sql::Connection writer = openPlant(path);
    // Starts with an order that has no invoice and a carcass whose side A has destinations 1 and
    // 4.
    sql::execScript(writer.get(), R"(
        INSERT INTO "TORVA_VEN.PEDIDO" VALUES (990001, 1, 1, 10011, '2026-11-01 00:00:00', NULL, NULL, 'L');
        INSERT INTO "TORVA_PEC.REGISTRO_ABATE_DESTINO" VALUES (990001, 1, 1), (990001, 1, 4);)");
    sql::Connection db = logOnPlant(path);
    // Asked twice in each of two statements that read a table, as the report asks them.
    const auto ask = [&](const std::string& call) {
        // Puts the call in two columns and reads a row per company, so one statement evaluates it
        // several times with the same arguments.
        const std::string query = "SELECT " + call + ", " + call + R"( FROM "TORVA_FIS.EMPRESA")";
        std::optional<std::string> answer;
        for (int statement = 0; statement < 2; ++statement) {
            sql::Statement rows(db.get(), query);
            // Starts afresh with each statement: values are compared within a statement, and the
            // last one read is what the caller checks against the step.
            bool first = true;
            while (rows.step()) {
                for (int column = 0; column < 2; ++column) {
                    std::optional<std::string> value;
                    // Keeps a NULL answer as std::nullopt, distinct from an empty text.
                    if (!rows.isNull(column)) value = rows.text(column);
                    if (!first) EXPECT_EQ(value, answer) << query;
                    answer = value;
                    first = false;
                }
            }
        }
        return answer;
    };
    struct Step {
        // The connection that makes the change, or nullptr for the first step, which asks before
        // anything has changed.
        sql::sqlite3* by;
        const char* change;
        std::optional<std::string> invoice, destinations;
    };
    // The fourth step opens a transaction that lasts until ROLLBACK. Inside it the connection must
    // see its own uncommitted changes, and afterwards the old answers must return: invoice 777001
    // and "UE". The writer changes nothing in between, as SQLite allows one write transaction at a
    // time.
    const Step steps[] = {
        {nullptr, "", std::nullopt, "UE / CHINA"},
        {writer.get(), R"(INSERT INTO "TORVA_FIS.NOTA_FISCAL" VALUES (990001, 1, 777001, '1', 'S', 'A',
                          '2026-11-03 10:00:00', 990001, NULL, 10011, 10.0))", "777001", "UE / CHINA"},
        {writer.get(), R"(INSERT INTO "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA"
                          VALUES (880001, 4, 'TESTE', '2026-11-03 00:00:00'))", "777001", "UE"},
        {db.get(), R"(BEGIN; UPDATE "TORVA_FIS.NOTA_FISCAL" SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 990001)",
         std::nullopt, "UE"},
        {db.get(), R"(INSERT INTO "TORVA_PEC.REGISTRO_ABATE_DESTINO" VALUES (990001, 1, 9))", std::nullopt,
         "UE / MERCADO INTERNO"},
        {db.get(), "ROLLBACK", "777001", "UE"},
        {writer.get(), R"(DELETE FROM "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA" WHERE ID_LOTE_ENTRADA = 880001)",
         "777001", "UE / CHINA"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.by) sql::execScript(step.by, step.change);
        // Both functions are asked even when a step touches the data of only one, so the other is
        // shown to keep its answer.
        EXPECT_EQ(ask("TORVA_VEN__NOTAS_PEDIDO(990001)"), step.invoice);
        EXPECT_EQ(ask("TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(990001, 'A', 880001)"), step.destinations);
    }
}

TEST(Functions, DoNotKeepTheConnectionFromClosing) {
    sql::Connection db = logOnPlant(smallPlantPath());
    // Calls the three functions first, so that whatever they hold on the connection exists when it
    // is closed. SQLite's plain close refuses with SQLITE_BUSY while a prepared statement is not
    // finalized.
    sql::execScript(db.get(), R"(
        SELECT TORVA__PERMISSAO_EMPRESA(1);
        SELECT TORVA_VEN__NOTAS_PEDIDO(SEQUENCIAL_PEDIDO) FROM "TORVA_VEN.PEDIDO";
        SELECT TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO(ID_REGISTRO_ABATE, 'AB', NULL)
          FROM "TORVA_PEC.REGISTRO_ABATE";)");
    EXPECT_NO_THROW(db.close());
}

TEST(Functions, WorkAgainAfterLoggingOnAgain) {
    sql::Connection db = logOnPlant(smallPlantPath());
    // Gives the first session a working company and uses the permission function once, so there is
    // state that the second logon must not inherit.
    integer(db.get(), "SELECT TORVA__PKG_TORVA__SET_EMPRESA(3)");
    EXPECT_EQ(integer(db.get(), "SELECT TORVA__PERMISSAO_EMPRESA(3)"), 1);
    // Logs on again over the same open connection. Company 3 is then no longer set, and the
    // permission for it turns from 1 to 0 because the second user lacks it.
    logOn(db.get(), kSecondUser, kSecondPassword);
    EXPECT_EQ(sessionInfo(db.get())->userName, kSecondUser);
    EXPECT_EQ(integer(db.get(), "SELECT TORVA__PKG_TORVA__GET_EMPRESA()"), std::nullopt);
    EXPECT_EQ(integer(db.get(), "SELECT TORVA__PERMISSAO_EMPRESA(3)"), 0);
    EXPECT_NO_THROW(db.close());
}

}  // namespace
}  // namespace r14::plantdb::testing
