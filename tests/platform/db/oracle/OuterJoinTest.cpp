// Rows Oracle keeps or drops with old-style (+) outer joins, run on SQLite.

#include "platform/db/oracle/OracleTestDb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace r14::db::oracle::testing {
namespace {

using ::testing::ElementsAre;

// A slaughter record may lack a storage address, the address may lack a chamber, and the day may be unknown.
class OuterJoin : public ::testing::Test {
protected:
    // Each record breaks the chain at a different place. Record 1 has address, chamber and day;
    // record 2 has address 20 without a chamber and no day; record 3 has no first address, and its
    // day 300 has no row. Only record 3 has a second address.
    void SetUp() override
    {
        db.exec(R"(CREATE TABLE "TORVA_PEC.REGISTRO_ABATE" (ID INTEGER, ID_END INTEGER, ID_END_B INTEGER, ID_DIA INTEGER);
                   INSERT INTO "TORVA_PEC.REGISTRO_ABATE" VALUES (1, 10, NULL, 100), (2, 20, NULL, NULL), (3, NULL, 10, 300);
                   CREATE TABLE "TORVA_MAT.ENDERECO_ALMOXARIFADO" (ID_END INTEGER, ID_CAMARA INTEGER);
                   INSERT INTO "TORVA_MAT.ENDERECO_ALMOXARIFADO" VALUES (10, 1000), (20, NULL);
                   CREATE TABLE "TORVA_MAT.CAMARA" (ID_CAMARA INTEGER, NOME TEXT);
                   INSERT INTO "TORVA_MAT.CAMARA" VALUES (1000, 'Câmara 1');
                   CREATE TABLE "TORVA_PEC.DIA" (ID_DIA INTEGER, NUMERO INTEGER);
                   INSERT INTO "TORVA_PEC.DIA" VALUES (100, 7);)");
    }

    OracleDb db;
};

TEST_F(OuterJoin, KeepsRowsWithoutPartnersAndChainsThroughOuterJoinedTables)
{
    // CAMARA stands first in FROM but depends on the address, which depends on the record listed
    // last, so the joins must follow the conditions rather than the list.
    const auto rows = db.query(R"(
        SELECT R.ID, CA.NOME, DIA.NUMERO
          FROM TORVA_MAT.CAMARA CA, TORVA_MAT.ENDERECO_ALMOXARIFADO EA, TORVA_PEC.DIA, TORVA_PEC.REGISTRO_ABATE R
         WHERE EA.ID_CAMARA = CA.ID_CAMARA(+)
           AND EA.ID_END(+) = R.ID_END
           AND DIA.ID_DIA(+) = R.ID_DIA
         ORDER BY R.ID)");
    EXPECT_THAT(rows, ElementsAre(ElementsAre(1, "Câmara 1", 7), ElementsAre(2, Null, Null), ElementsAre(3, Null, Null)));
}

TEST_F(OuterJoin, MarkedConditionsOnConstantsRestrictThePartnerNotTheRow)
{
    const char* marked = R"(
        SELECT R.ID, EA.ID_CAMARA FROM TORVA_PEC.REGISTRO_ABATE R, TORVA_MAT.ENDERECO_ALMOXARIFADO EA
         WHERE EA.ID_END(+) = R.ID_END AND EA.ID_CAMARA(+) = 1000 ORDER BY R.ID)";
    // Address 20 exists, but its chamber is not 1000, so record 2 loses its partner and is kept
    // with NULL.
    EXPECT_THAT(db.query(marked), ElementsAre(ElementsAre(1, 1000), ElementsAre(2, Null), ElementsAre(3, Null)));

    const char* unmarked = R"(
        SELECT R.ID, EA.ID_CAMARA FROM TORVA_PEC.REGISTRO_ABATE R, TORVA_MAT.ENDERECO_ALMOXARIFADO EA
         WHERE EA.ID_END(+) = R.ID_END AND EA.ID_CAMARA = 1000)";
    // Without the mark the condition filters after the join. NULL = 1000 is not true, so records 2
    // and 3 disappear.
    EXPECT_THAT(db.query(unmarked), ElementsAre(ElementsAre(1, 1000)));
}

TEST_F(OuterJoin, JoinsOnAnExpressionOfTheInnerTable)
{
    const auto rows = db.query(R"(
        SELECT R.ID, EA.ID_CAMARA FROM TORVA_PEC.REGISTRO_ABATE R, TORVA_MAT.ENDERECO_ALMOXARIFADO EA
         WHERE EA.ID_END(+) = NVL(R.ID_END_B, R.ID_END) ORDER BY R.ID)");
    // Record 3 now finds address 10 through its second address. Record 2 does find address 20; its
    // NULL is that address's empty chamber, not a missing partner.
    EXPECT_THAT(rows, ElementsAre(ElementsAre(1, 1000), ElementsAre(2, Null), ElementsAre(3, 1000)));
}

}  // namespace
}  // namespace r14::db::oracle::testing
