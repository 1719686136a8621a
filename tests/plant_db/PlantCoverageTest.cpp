// What the small generated plant holds: every case the report and its lookups distinguish, and
// rows in each branch of the report query.

#include <gtest/gtest.h>

#include <QImage>
#include <regex>

#include "PlantFixture.h"

namespace r14::plantdb::testing {
namespace {

// Reads the generated plant with plain SQL, without logging on, and checks that its rows are
// varied enough and agree with each other. facts() pairs a description with a counting query and a
// minimum, and one test runs the whole list. The join in kShippedPieces serves those facts, the
// shipping-day test and the final comparison, so all three mean the same thing by a shipped piece.
// branchQuery rebuilds the report's branches, whose totals are held against that join. The
// remaining tests check weights, text and date formats, label numbers, logos and the configuration
// row.
struct Fact {
    const char* what;
    std::string query;  // a count that must be at least `least`
    // An entry that gives no minimum asks for one row; entries that need two settings or several
    // dates state their own.
    std::int64_t least = 1;
};

// Shipped quarter pieces: the shipped entry (LO) of an order item lot, the quartering entry (LOQ)
// with the same label number, and the quartering row.
const std::string kShippedPieces = R"(
      FROM "TORVA_PCP.LOTE_ENTRADA" LO
      JOIN "TORVA_VEN.ITEM_PEDIDO_LOTE" IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LO.ID_ITEM_PEDIDO_LOTE
      JOIN "TORVA_VEN.ITEM_PEDIDO" IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
      JOIN "TORVA_VEN.PEDIDO" P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
      JOIN "TORVA_PCP.LOTE_ENTRADA" LOQ ON LOQ.NUMERO_CAIXA = LO.NUMERO_CAIXA AND LOQ.ID_LOTE_ENTRADA <> LO.ID_LOTE_ENTRADA
      JOIN "TORVA_PCP.QUARTEIO" Q ON Q.ID_LOTE_ENTRADA = LOQ.ID_LOTE_ENTRADA
      JOIN "TORVA_PEC.REGISTRO_ABATE" R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
      JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO
      LEFT JOIN "TORVA_PCP.FAMILIA_MATERIA_PRIMA" FM ON FM.CODIGO_MATERIAL = PR.CODIGO_MATERIAL
      LEFT JOIN "TORVA_PCP.FAMILIA" F ON F.ID_FAMILIA = FM.ID_FAMILIA
    )";

// The shared join ends in white space, so the rest may begin with WHERE or with a further JOIN,
// and may use the aliases LO, LOQ, Q, R, PR and F. The family tables are joined with LEFT JOIN,
// which is why F.ID_FAMILIA IS NULL can find products in no family.
std::string shipped(const std::string& rest) { return "SELECT count(*)" + kShippedPieces + rest; }

std::vector<Fact> facts() {
    // Each query returns a single number. Comparisons in SQLite yield 1 or 0, so sum(SITUACAO =
    // 'C') counts the matching invoices of an order. count(DISTINCT) skips NULL, so the reference
    // is first turned into -1: the values NULL and 0 then count as 2. In the query on sides that
    // conform differently, a group of one row means the carcass has that destination for one side
    // but not for both.
    return {
        {"side A pieces shipped", shipped("WHERE Q.BANDA = 1 AND LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NULL")},
        {"side B pieces shipped", shipped("WHERE Q.BANDA = 2 AND LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NULL")},
        {"received pieces shipped", shipped("WHERE LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL")},
        {"received carcasses without a slaughter lot",
         shipped("WHERE LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND R.ID_LOTE_ABATE IS NULL")},
        {"a reception without destination", R"(SELECT count(*) FROM "TORVA_VEN.RECEPCAO_PRODUTO" WHERE ID_DESTINO_ABATE IS NULL)"},
        {"a shipped entry with a reception item its quartering entry lacks",
         shipped("WHERE LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND LO.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL")},
        {"shipped carcass without storage address", shipped("WHERE R.ID_ENDERECO_ALMOXARIFADO IS NULL")},
        {"shipped carcass stored outside the chambers",
         shipped(R"(JOIN "TORVA_MAT.ENDERECO_ALMOXARIFADO" EA
            ON EA.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO WHERE EA.ID_CAMARA IS NULL)")},
        {"B side stored apart", shipped("WHERE R.ID_ENDERECO_ALMOXARIFADO_B IS NOT NULL")},
        {"shipped carcass without DIA, ear tag only",
         shipped("WHERE R.ID_DIA IS NULL AND R.NUMERO_BRINCO IS NOT NULL")},
        {"shipped carcass with DIA", shipped("WHERE R.ID_DIA IS NOT NULL")},
        {"carcass without any identification",
         R"(SELECT count(*) FROM "TORVA_PEC.REGISTRO_ABATE" WHERE ID_DIA IS NULL AND NUMERO_BRINCO IS NULL)"},
        {"slaughter lot without destination", R"(SELECT count(*) FROM "TORVA_PEC.LOTE_ABATE" WHERE ID_DESTINO_ABATE IS NULL)"},
        {"final destination of side A", R"(SELECT count(*) FROM "TORVA_PEC.REGISTRO_ABATE" WHERE PROCEDENCIA_FINAL IS NOT NULL)"},
        {"final destination of side B only",
         R"(SELECT count(*) FROM "TORVA_PEC.REGISTRO_ABATE" WHERE PROCEDENCIA_FINAL IS NULL AND PROCEDENCIA_FINAL_B IS NOT NULL)"},
        {"shipped piece of a family without traceability reference",
         shipped("WHERE F.ID_FAMILIA IS NOT NULL AND F.REFERENCIA_RASTREABILIDADE IS NULL")},
        {"shipped piece of a family of no quarter kind", shipped("WHERE F.REFERENCIA_RASTREABILIDADE = 0")},
        {"shipped piece of a product in no family", shipped("WHERE F.ID_FAMILIA IS NULL")},
        {"shipped piece of an inactive quarter family",
         shipped("WHERE F.ATIVO = 0 AND F.REFERENCIA_RASTREABILIDADE IN (1, 2, 3)")},
        {"several families of each quarter kind",
         R"(SELECT min(n) FROM (SELECT count(*) n FROM "TORVA_PCP.FAMILIA" WHERE REFERENCIA_RASTREABILIDADE IN (1, 2, 3)
            GROUP BY REFERENCIA_RASTREABILIDADE))", 2},
        {"families with reference NULL and 0",
         R"(SELECT count(DISTINCT coalesce(REFERENCIA_RASTREABILIDADE, -1)) FROM "TORVA_PCP.FAMILIA"
            WHERE REFERENCIA_RASTREABILIDADE IS NULL OR REFERENCIA_RASTREABILIDADE = 0)", 2},
        {"inactive destination", R"(SELECT count(*) FROM "TORVA_PEC.DESTINO_ABATE" WHERE ATIVO = 0)"},
        {"destination without acronym", R"(SELECT count(*) FROM "TORVA_PEC.DESTINO_ABATE" WHERE SIGLA IS NULL)"},
        {"both side disqualification settings",
         R"(SELECT count(DISTINCT UTILIZA_DESCLASSIFICACAO_BANDA) FROM "TORVA_PEC.PARAMETROS")", 2},
        {"both report emission date settings", R"(SELECT count(DISTINCT DATA_EMISSAO_RELATORIO) FROM "TORVA_PEC.PARAMETROS")", 2},
        {"active slaughter lines of both companies",
         R"(SELECT count(DISTINCT CODIGO_EMPRESA) FROM "TORVA_PCP.LINHA_PRODUCAO" WHERE ATIVA = 1 AND TIPO_PROCESSO = 'M')", 2},
        {"inactive slaughter line", R"(SELECT count(*) FROM "TORVA_PCP.LINHA_PRODUCAO" WHERE ATIVA = 0 AND TIPO_PROCESSO = 'M')"},
        {"line of another process", R"(SELECT count(*) FROM "TORVA_PCP.LINHA_PRODUCAO" WHERE TIPO_PROCESSO <> 'M')"},
        {"active line without SIF", R"(SELECT count(*) FROM "TORVA_PCP.LINHA_PRODUCAO" WHERE ATIVA = 1 AND SIF IS NULL)"},
        {"active line with SIF but no place",
         R"(SELECT count(*) FROM "TORVA_PCP.LINHA_PRODUCAO" WHERE ATIVA = 1 AND SIF IS NOT NULL AND LOCAL_PRODUCAO IS NULL)"},
        {"shipped entry with its own SIF", shipped("WHERE LO.CODIGO_SIF IS NOT NULL")},
        {"order with a packing list", R"(SELECT count(*) FROM "TORVA_VEN.PEDIDO" WHERE SEQUENCIAL_ROMANEIO IS NOT NULL)"},
        {"order without a packing list", R"(SELECT count(*) FROM "TORVA_VEN.PEDIDO" WHERE SEQUENCIAL_ROMANEIO IS NULL)"},
        {"packing list with several orders",
         R"(SELECT count(*) FROM (SELECT SEQUENCIAL_ROMANEIO FROM "TORVA_VEN.PEDIDO" WHERE SEQUENCIAL_ROMANEIO IS NOT NULL
            GROUP BY 1 HAVING count(*) > 1))"},
        {"shipping dates", R"(SELECT count(DISTINCT date(DATA_MOVIMENTACAO)) FROM "TORVA_VEN.ITEM_PEDIDO_LOTE")", 3},
        {"customers on one shipping day",
         R"(SELECT max(n) FROM (SELECT count(DISTINCT CODIGO_CLIENTE) n FROM "TORVA_VEN.PEDIDO" P
            JOIN "TORVA_VEN.ITEM_PEDIDO" IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
            JOIN "TORVA_VEN.ITEM_PEDIDO_LOTE" IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
            GROUP BY date(IPL.DATA_MOVIMENTACAO)))", 3},
        {"order not billed yet", R"(SELECT count(*) FROM "TORVA_VEN.PEDIDO" WHERE DATA_FATURAMENTO IS NULL)"},
        {"order billed twice, the first invoice cancelled",
         R"(SELECT count(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM "TORVA_FIS.NOTA_FISCAL" WHERE TIPO_NOTA = 'S'
            GROUP BY 1 HAVING sum(SITUACAO = 'C') > 0 AND sum(SITUACAO = 'A') > 0))"},
        {"incoming invoice of a reception", R"(SELECT count(*) FROM "TORVA_FIS.NOTA_FISCAL" WHERE TIPO_NOTA = 'E')"},
        {"shipped piece disqualified from a destination",
         R"(SELECT count(*) FROM "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA")"},
        {"carcass without conformity", R"(SELECT count(*) FROM "TORVA_PEC.REGISTRO_ABATE" R WHERE NOT EXISTS
            (SELECT 1 FROM "TORVA_PEC.REGISTRO_ABATE_DESTINO" C WHERE C.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE))"},
        {"carcass whose sides conform differently", R"(SELECT count(*) FROM (SELECT ID_REGISTRO_ABATE
            FROM "TORVA_PEC.REGISTRO_ABATE_DESTINO" GROUP BY ID_REGISTRO_ABATE, ID_DESTINO_ABATE HAVING count(*) = 1))"},
        {"boxed cuts shipped beside the quarters", R"(SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" WHERE ORIGEM = 'D')"},
        {"quarter kept in stock", R"(SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" LOQ WHERE ORIGEM = 'Q' AND NOT EXISTS
            (SELECT 1 FROM "TORVA_PCP.LOTE_ENTRADA" LO WHERE LO.NUMERO_CAIXA = LOQ.NUMERO_CAIXA AND LO.ORIGEM = 'E'))"},
        {"second user with rights on one company only",
         R"(SELECT count(*) FROM (SELECT NOME_USUARIO FROM "TORVA.USUARIO_EMPRESA" GROUP BY 1 HAVING count(*) = 1))"},
    };
}

TEST(PlantCoverage, HoldsEveryCaseTheReportDistinguishes) {
    sql::Connection db = openPlant(smallPlantPath());
    for (const Fact& fact : facts()) {
        SCOPED_TRACE(fact.what);
        const auto count = integer(db.get(), fact.query);
        // A NULL result has no value to compare, so it ends the test here, while a count that is
        // merely too low lets the remaining facts run.
        ASSERT_TRUE(count.has_value());
        EXPECT_GE(*count, fact.least);
    }
}

TEST(PlantCoverage, WeightsAreThoseOfQuarters) {
    sql::Connection db = openPlant(smallPlantPath());
    struct Range {
        const char* kind;
        double low, high;
    };
    for (const Range r : {Range{"T", 55, 75}, Range{"D", 45, 60}, Range{"P", 12, 20}}) {
        SCOPED_TRACE(r.kind);
        const std::string where = std::string(" FROM \"TORVA_PCP.QUARTEIO\" WHERE TIPO_QUARTO = '") + r.kind + "'";
        // The query counts the rows outside the range, so both limits are allowed: a "T" quarter
        // of exactly 55 or 75 passes.
        EXPECT_EQ(integer(db.get(), "SELECT count(*)" + where + " AND (PESO < " + std::to_string(r.low) +
                                        " OR PESO > " + std::to_string(r.high) + ")"),
                  0);
        // Weights have at most three decimals. 61.234 times 1000 is whole apart from binary
        // rounding, which the tolerance absorbs; 61.2345 gives 61234.5, is off by 0.5 and would be
        // counted.
        EXPECT_EQ(integer(db.get(), "SELECT count(*)" + where + " AND abs(round(PESO * 1000) - PESO * 1000) > 1e-6"), 0);
    }
    // Weighed again at loading: within half a percent of the stock entry, not always equal.
    EXPECT_EQ(integer(db.get(), R"(SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" LO JOIN "TORVA_VEN.ITEM_PEDIDO_LOTE" IPL
                                     ON IPL.ID_ITEM_PEDIDO_LOTE = LO.ID_ITEM_PEDIDO_LOTE
                                    WHERE abs(IPL.PESO - LO.PESO) > LO.PESO * 0.0051)"),
              0);
    // An empty optional compares less than any number, so a query without a result would fail here
    // as well.
    EXPECT_GT(integer(db.get(), R"(SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" LO JOIN "TORVA_VEN.ITEM_PEDIDO_LOTE" IPL
                                     ON IPL.ID_ITEM_PEDIDO_LOTE = LO.ID_ITEM_PEDIDO_LOTE WHERE IPL.PESO <> LO.PESO)"),
              0);
}

TEST(PlantCoverage, PiecesShipOneOrTwoWorkingDaysAfterSlaughter) {
    sql::Connection db = openPlant(smallPlantPath());
    // The aggregate's name is put straight before the bracket, so "min" produces
    // min(julianday(...) - julianday(...)). date() cuts off the time of loading, which would
    // otherwise add a fraction of a day. Received pieces are left out because their carcasses come
    // from another plant and do not follow this one's shipping rhythm.
    const auto with = [&](const std::string& aggregate) {
        return integer(db.get(), "SELECT " + aggregate +
                                     "(julianday(date(IPL.DATA_MOVIMENTACAO)) - julianday(R.DATA_ABATE))" +
                                     kShippedPieces + "WHERE LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NULL");
    };
    EXPECT_EQ(with("min"), 1);
    EXPECT_GE(with("max"), 2);
    // Slaughter on a Friday with loading two working days later means Saturday, then Monday: three
    // calendar days.
    EXPECT_LE(with("max"), 3);  // over a Sunday
}

TEST(PlantCoverage, HasNoEmptyTextsAndWellFormedDates) {
    sql::Connection db = openPlant(smallPlantPath());
    std::vector<std::string> tables;
    {
        // The generated tables carry their schema in the name, as in "TORVA_PCP.QUARTEIO", so the
        // dot picks them out and leaves SQLite's own tables aside.
        sql::Statement names(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%.%'");
        while (names.step()) tables.push_back(names.text(0));
    }
    // Without this check an empty list would let the loops below pass without testing anything.
    ASSERT_GT(tables.size(), 20u);
    for (const std::string& table : tables) {
        // The table name is passed as a quoted string, so its dot is not read as a separator
        // between schema and table.
        sql::Statement columns(db.get(), "SELECT name, type FROM pragma_table_info('" + table + "')");
        while (columns.step()) {
            const std::string column = columns.text(0), type = columns.text(1);
            const std::string from = " FROM \"" + table + "\" WHERE " + column;
            SCOPED_TRACE(table + "." + column);
            // Oracle treats an empty string as NULL, so a column holding '' would be in a state
            // the real database cannot have.
            EXPECT_EQ(integer(db.get(), "SELECT count(*)" + from + " = ''"), 0);
            if (type == "DATE") {
                // Three conditions work together. The value must be stored as text, GLOB fixes its
                // shape, and datetime() must give back the same text. The pattern alone would
                // accept 2026-02-31, which datetime() turns into 2026-03-03, and month 13, for
                // which it returns NULL. IS NOT counts that NULL as a difference, whereas <> would
                // let the row slip through.
                EXPECT_EQ(integer(db.get(), "SELECT count(*)" + from + " IS NOT NULL AND (typeof(" + column +
                                                ") <> 'text' OR " + column + " NOT GLOB "
                                                "'[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"
                                                " OR datetime(" + column + ") IS NOT " + column + ")"),
                          0);
            }
        }
    }
}

TEST(PlantCoverage, LabelNumbersTieEachShippedPieceToOneQuarteringEntry) {
    sql::Connection db = openPlant(smallPlantPath());
    // The shared join finds the quartering entry by label number, so a number used twice among
    // these entries would count one shipped piece twice.
    EXPECT_EQ(integer(db.get(), R"(SELECT count(*) FROM (SELECT NUMERO_CAIXA FROM "TORVA_PCP.LOTE_ENTRADA"
                                     WHERE ORIGEM IN ('Q', 'R') GROUP BY 1 HAVING count(*) > 1))"),
              0);
    // Here the count runs from the shipped side: <> 1 catches a piece whose label has no other
    // entry as well as one with several.
    EXPECT_EQ(integer(db.get(), R"(SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" LO WHERE ORIGEM = 'E'
                                     AND (SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" X WHERE X.NUMERO_CAIXA = LO.NUMERO_CAIXA
                                          AND X.ORIGEM <> 'E') <> 1)"),
              0);
}

TEST(PlantCoverage, OneCompanyHasABmpLogoAndTheOtherNone) {
    sql::Connection db = openPlant(smallPlantPath());
    // The order by company code fixes which company is expected to have the logo.
    sql::Statement logos(db.get(), R"(SELECT CODIGO_EMPRESA, LOGOTIPO FROM "TORVA_FIS.EMPRESA" ORDER BY 1)");
    std::vector<bool> hasLogo;
    while (logos.step()) {
        if (logos.isNull(1)) {
            hasLogo.push_back(false);
            continue;
        }
        // The pointer belongs to the statement and stays valid only until the next step, so the
        // image is decoded within this pass of the loop.
        const auto* data = static_cast<const uchar*>(sqlite_api::sqlite3_column_blob(logos.get(), 1));
        const int size = sqlite_api::sqlite3_column_bytes(logos.get(), 1);
        ASSERT_GT(size, 2);
        // A BMP file begins with the letters "BM". The size check above makes sure both bytes
        // exist before they are read.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 2), "BM");
        QImage image;
        // Naming the format keeps QImage from accepting the data as some other kind of image.
        ASSERT_TRUE(image.loadFromData(data, size, "BMP"));
        EXPECT_GT(image.width(), 0);
        EXPECT_GT(image.height(), 0);
        hasLogo.push_back(true);
    }
    // Comparing whole vectors also fixes the number of companies at two.
    EXPECT_EQ(hasLogo, (std::vector<bool>{true, false}));
}

TEST(PlantCoverage, ConfigurationHasOneRow) {
    sql::Connection db = openPlant(smallPlantPath());
    EXPECT_EQ(integer(db.get(), R"(SELECT count(*) FROM "TORVA.CONFIG_TORVA")"), 1);
    // text is given no key to choose a row by, so its answer is only definite because the table
    // holds a single row.
    EXPECT_EQ(text(db.get(), R"(SELECT GERAR_ESTOQUE_ABATE FROM "TORVA.CONFIG_TORVA")"), "P");
}

}  // namespace
}  // namespace r14::plantdb::testing

namespace r14::plantdb::testing {
namespace {

// The report's three branches as plain SQLite joins (its outer joins written as LEFT JOIN), with
// every filter at "all": side A of the plant's own carcasses, side B, and quarters received from
// another plant. One slaughter line per company, so each piece is counted once.
std::string branchQuery(int branch) {
    // Branch 3 is the received quarters, 1 is side A, and any other number is built as side B.
    const bool received = branch == 3;
    // The caller reads the four columns by position: all pieces, those of a family with reference
    // 0, those in no chamber, and those without a packing list. A CASE without ELSE gives NULL,
    // which count(DISTINCT) ignores. DISTINCT is needed because a join may repeat a shipped entry.
    // Unlike the shared join, this one does not keep LOQ apart from LO; an entry that matches
    // itself drops out unless it has a quartering row.
    std::string q = R"(
        SELECT count(DISTINCT LO.ID_LOTE_ENTRADA),
               count(DISTINCT CASE WHEN F.REFERENCIA_RASTREABILIDADE = 0 THEN LO.ID_LOTE_ENTRADA END),
               count(DISTINCT CASE WHEN CA.ID_CAMARA IS NULL THEN LO.ID_LOTE_ENTRADA END),
               count(DISTINCT CASE WHEN P.SEQUENCIAL_ROMANEIO IS NULL THEN LO.ID_LOTE_ENTRADA END)
          FROM "TORVA_FIN.CLIENTE" CL
          JOIN "TORVA_VEN.PEDIDO" P ON CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE
          JOIN "TORVA_VEN.ITEM_PEDIDO" IP ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
          JOIN "TORVA_VEN.ITEM_PEDIDO_LOTE" IPL ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
          JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO
          LEFT JOIN "TORVA_PCP.FAMILIA_MATERIA_PRIMA" FM ON PR.CODIGO_MATERIAL = FM.CODIGO_MATERIAL
          LEFT JOIN "TORVA_PCP.FAMILIA" F ON FM.ID_FAMILIA = F.ID_FAMILIA
          JOIN "TORVA_PCP.LOTE_ENTRADA" LO ON IPL.ID_ITEM_PEDIDO_LOTE = LO.ID_ITEM_PEDIDO_LOTE
          JOIN "TORVA_PCP.LOTE_ENTRADA" LOQ ON LOQ.NUMERO_CAIXA = LO.NUMERO_CAIXA
          JOIN "TORVA_PCP.QUARTEIO" Q ON LOQ.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA
          JOIN "TORVA_PEC.REGISTRO_ABATE" R ON Q.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
          LEFT JOIN "TORVA_PEC.PARAMETROS" PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA
          LEFT JOIN "TORVA_PEC.DIA" DIA ON DIA.ID_DIA = R.ID_DIA
          JOIN "TORVA_FIS.EMPRESA" EMP ON R.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA
          JOIN "TORVA_PCP.LINHA_PRODUCAO" LP ON EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
          LEFT JOIN "TORVA_VEN.ROMANEIO" RO ON P.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO
    )";
    // The slaughter lot is an outer join here because a received carcass may have none. The
    // destination comes from the reception or, when that is NULL, from the shipped entry. The
    // inner join on DA drops a piece for which neither names an existing destination.
    if (received) {
        q += R"(
          JOIN "TORVA_VEN.ITEM_RECEPCAO_PRODUTO" IRP ON LOQ.ID_ITEM_RECEPCAO_PRODUTO = IRP.ID_ITEM_RECEPCAO_PRODUTO
          JOIN "TORVA_VEN.RECEPCAO_PRODUTO" RP ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO
          LEFT JOIN "TORVA_PEC.LOTE_ABATE" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
          LEFT JOIN "TORVA_MAT.ENDERECO_ALMOXARIFADO" EA ON EA.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
          LEFT JOIN "TORVA_MAT.CAMARA" CA ON EA.ID_CAMARA = CA.ID_CAMARA
          JOIN "TORVA_PEC.DESTINO_ABATE" DA ON DA.ID_DESTINO_ABATE = coalesce(RP.ID_DESTINO_ABATE, LO.PROCEDENCIA)
         WHERE IRP.SIF IS NOT NULL)";
    } else {
        const bool a = branch == 1;
        // Each side looks first at its own final destination, then at the other side's, then at
        // the lot's and the entry's. With 3 for side A and 4 for side B, branch 1 takes 3 and
        // branch 2 takes 4; with only 4 set, both take 4. Side B falls back to side A's storage
        // address, but not the reverse. Side A also leaves out shipped entries that carry a
        // reception item, so a piece with such an entry and none on its quartering entry reaches
        // no branch.
        q += std::string(R"(
          JOIN "TORVA_PEC.LOTE_ABATE" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
          LEFT JOIN "TORVA_MAT.ENDERECO_ALMOXARIFADO" EA ON EA.ID_ENDERECO_ALMOXARIFADO = )") +
             (a ? "R.ID_ENDERECO_ALMOXARIFADO" : "coalesce(R.ID_ENDERECO_ALMOXARIFADO_B, R.ID_ENDERECO_ALMOXARIFADO)") +
             R"(
          LEFT JOIN "TORVA_MAT.CAMARA" CA ON EA.ID_CAMARA = CA.ID_CAMARA
          JOIN "TORVA_PEC.DESTINO_ABATE" DA ON DA.ID_DESTINO_ABATE = )" +
             (a ? "coalesce(R.PROCEDENCIA_FINAL, R.PROCEDENCIA_FINAL_B, L.ID_DESTINO_ABATE, LO.PROCEDENCIA)"
                : "coalesce(R.PROCEDENCIA_FINAL_B, R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE, LO.PROCEDENCIA)") +
             R"(
         WHERE LOQ.ID_ITEM_RECEPCAO_PRODUTO IS NULL
           AND coalesce(LO.CODIGO_SIF, LP.SIF, EMP.SIF) IS NOT NULL
           AND Q.BANDA = )" + (a ? "1 AND LO.ID_ITEM_RECEPCAO_PRODUTO IS NULL" : "2");
    }
    // This filter undoes the outer join on families: a NULL reference, or a product in no family,
    // makes the condition NULL and drops the piece. The subquery keeps the active line with the
    // lowest number in each company, so the SIF used above is that of this one line.
    q += R"(
           AND (F.REFERENCIA_RASTREABILIDADE IN (1, 2, 3) OR F.REFERENCIA_RASTREABILIDADE = 0)
           AND LP.ID_LINHA_PRODUCAO IN (SELECT min(ID_LINHA_PRODUCAO) FROM "TORVA_PCP.LINHA_PRODUCAO"
                                         WHERE ATIVA = 1 AND TIPO_PROCESSO = 'M' GROUP BY CODIGO_EMPRESA))";
    return q;
}

TEST(PlantCoverage, ReportBranchesReachMostShippedPieces) {
    sql::Connection db = openPlant(smallPlantPath());
    const auto shippedQuarters = integer(db.get(), "SELECT count(*)" + kShippedPieces);
    ASSERT_TRUE(shippedQuarters.has_value());
    std::int64_t reached = 0;
    for (int branch = 1; branch <= 3; ++branch) {
        SCOPED_TRACE("branch " + std::to_string(branch));
        sql::Statement counts(db.get(), branchQuery(branch));
        // An aggregate without GROUP BY returns one row even when nothing matches, so missing
        // pieces show up as zeros in the checks below.
        ASSERT_TRUE(counts.step());
        EXPECT_GT(counts.integer(0), 0) << "pieces";
        EXPECT_GT(counts.integer(2), 0) << "pieces of carcasses in no chamber";
        EXPECT_GT(counts.integer(3), 0) << "pieces of orders without packing list";
        // For received quarters, pieces of a family with reference 0 are not demanded.
        if (branch != 3) EXPECT_GT(counts.integer(1), 0) << "pieces of families of no quarter kind";
        reached += counts.integer(0);
    }
    // Multiplying both sides avoids integer division: of 200 shipped quarters at least 190 must be
    // reached. The margin is for pieces the branches filter out, such as those whose family has no
    // reference.
    EXPECT_GE(reached * 100, *shippedQuarters * 95);
    // The branches exclude one another, by side and by the reception item of the quartering entry.
    // A piece counted in two of them would push the sum up towards or past this limit.
    EXPECT_LE(reached, *shippedQuarters);
}

}  // namespace
}  // namespace r14::plantdb::testing
