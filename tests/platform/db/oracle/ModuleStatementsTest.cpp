// The quarter shipment report's own statements: each translates, prepares on the plant's tables,
// and gives Oracle's values on a tiny plant.

#include "platform/db/oracle/OracleTestDb.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace r14::db::oracle::testing {
namespace {

using ::testing::ElementsAre;

// Taken from __FILE__, so the tests read the SQL in the source tree and need no copy beside the
// binary. The four steps up lead from tests/platform/db/oracle to the root that holds both tests
// and src; moving this file to another depth means changing their number.
const std::filesystem::path kSqlFolder =
    std::filesystem::path(__FILE__).parent_path() / "../../../../src/reports/quarter_shipment/sql";

// Works on its own copy of the text and replaces every occurrence. A marker that does not occur
// leaves the text as it was, with no error, which lets moduleStatement try each filter on each
// statement. The marker must not be empty, since an empty one is found at every position.
std::string replaced(std::string text, const std::string& marker, const std::string& with)
{
    // The search goes on behind the inserted text, so a replacement that contained its own marker
    // would not be expanded again.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
        text.replace(at, marker.size(), with);
    return text;
}

// The statement as the module runs it: filter markers filled in, orders.sql completed for all packing lists.
std::string moduleStatement(const std::string& name, int packingList = 0)
{
    // Opening is not checked here. A missing file adds nothing to the stream, and the empty text
    // is caught below.
    std::ifstream file(kSqlFolder / (name + ".sql"));
    std::stringstream text;
    text << file.rdbuf();
    std::string sql = text.str();
    // Without this check an unreadable file would go on as an empty statement, and the failure
    // would no longer name the file.
    if (sql.empty())
        throw std::runtime_error("cannot read " + name + ".sql");
    // The text of orders.sql stops inside two open parentheses. The tail supplies the remaining
    // arguments and closes them: for 700 it is "700,0, p.sequencial_romaneio,700))". The number
    // becomes part of the SQL, so this statement needs no bind for it. With 0 the order of packing
    // list 700 is still listed; with 701 nothing is.
    if (name == "orders") {
        const std::string r = std::to_string(packingList);
        return sql + r + ",0, p.sequencial_romaneio," + r + "))";
    }
    // The markers are SQL comments, so a statement in which one stays unreplaced is still valid
    // and merely lacks that filter. Each replacement brings in bind names that reportBinds must
    // supply, because a parameter left unbound is NULL and a BETWEEN on NULL lets no row through.
    sql = replaced(sql, "/*FILTRODATAABATE*/", "AND R.DATA_ABATE BETWEEN :DATA_ABATE_INICIAL AND :DATA_ABATE_FINAL");
    sql = replaced(sql, "/*FILTRODATACARREGAMENTO*/",
                   "AND IPL.DATA_MOVIMENTACAO BETWEEN :DATA_CARREGA_INI AND :DATA_CARREGA_FIM");
    return replaced(sql, "/*FILTRARROMANEIO*/", "AND  P.SEQUENCIAL_ROMANEIO   = :SEQUENCIAL_ROMANEIO");
}

// Schema and table form one quoted SQLite name, dot included. The declared types matter: OracleDb
// reads them to type the translation, and SQLite derives storage from them. PESO NUMBER(12,3) has
// numeric affinity and stores 100.0 as the integer 100, while PESO REAL keeps a real. Dates are
// text in year-to-second order, so comparing them as text follows time.
constexpr const char* kPlantTables = R"(
CREATE TABLE "TORVA_FIN.CLIENTE" (CODIGO_CLIENTE INTEGER, RAZAO_SOCIAL TEXT);
CREATE TABLE "TORVA_VEN.PEDIDO" (SEQUENCIAL_PEDIDO INTEGER, NUMERO_PEDIDO INTEGER, CODIGO_CLIENTE INTEGER,
    DATA_FATURAMENTO TEXT, SEQUENCIAL_ROMANEIO INTEGER, CODIGO_EMPRESA INTEGER);
CREATE TABLE "TORVA_VEN.PRODUTO" (SEQUENCIAL_PRODUTO INTEGER, CODIGO_PRODUTO TEXT, DESCRICAO TEXT, CODIGO_MATERIAL INTEGER);
CREATE TABLE "TORVA_PCP.FAMILIA_MATERIA_PRIMA" (CODIGO_MATERIAL INTEGER, ID_FAMILIA INTEGER);
CREATE TABLE "TORVA_PCP.FAMILIA" (ID_FAMILIA INTEGER, CODIGO_FAMILIA INTEGER, DESCRICAO TEXT,
    REFERENCIA_RASTREABILIDADE INTEGER, ATIVO INTEGER);
CREATE TABLE "TORVA_VEN.ITEM_PEDIDO" (SEQUENCIAL_ITEM_PEDIDO INTEGER, SEQUENCIAL_PEDIDO INTEGER);
CREATE TABLE "TORVA_VEN.ITEM_PEDIDO_LOTE" (ID_ITEM_PEDIDO_LOTE INTEGER, SEQUENCIAL_ITEM_PEDIDO INTEGER,
    SEQUENCIAL_PRODUTO INTEGER, PESO REAL, DATA_MOVIMENTACAO TEXT);
CREATE TABLE "TORVA_PCP.LOTE_ENTRADA" (ID_LOTE_ENTRADA INTEGER, ID_ITEM_PEDIDO_LOTE INTEGER, NUMERO_CAIXA TEXT,
    ID_ITEM_RECEPCAO_PRODUTO INTEGER, PROCEDENCIA INTEGER, PESO NUMBER(12,3), CODIGO_SIF VARCHAR2(40));
CREATE TABLE "TORVA_MAT.CAMARA" (ID_CAMARA INTEGER, NUMERO_CAMARA INTEGER, DESCRICAO TEXT, CODIGO_CAMARA TEXT);
CREATE TABLE "TORVA_MAT.ENDERECO_ALMOXARIFADO" (ID_ENDERECO_ALMOXARIFADO INTEGER, ID_CAMARA INTEGER);
CREATE TABLE "TORVA_PEC.DESTINO_ABATE" (ID_DESTINO_ABATE INTEGER, CLASSIFICACAO_RASTREABILIDADE TEXT, SIGLA TEXT,
    DESCRICAO TEXT, ATIVO INTEGER);
CREATE TABLE "TORVA_PEC.DIA" (ID_DIA INTEGER, NUMERO_DIA TEXT);
CREATE TABLE "TORVA_PCP.QUARTEIO" (ID_REGISTRO_ABATE INTEGER, ID_LOTE_ENTRADA INTEGER, BANDA INTEGER);
CREATE TABLE "TORVA_PEC.LOTE_ABATE" (ID_LOTE_ABATE INTEGER, SEQUENCIA INTEGER, ID_DESTINO_ABATE INTEGER);
CREATE TABLE "TORVA_FIS.EMPRESA" (CODIGO_EMPRESA INTEGER, SIF INTEGER, CIDADE TEXT, UF TEXT);
CREATE TABLE "TORVA_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO INTEGER, CODIGO_EMPRESA INTEGER, SIF INTEGER,
    LOCAL_PRODUCAO TEXT, DESCRICAO TEXT, ATIVA INTEGER, TIPO_PROCESSO TEXT);
CREATE TABLE "TORVA_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE INTEGER, CODIGO_EMPRESA INTEGER,
    ID_ENDERECO_ALMOXARIFADO INTEGER, ID_ENDERECO_ALMOXARIFADO_B INTEGER, PROCEDENCIA_FINAL INTEGER,
    PROCEDENCIA_FINAL_B INTEGER, ID_LOTE_ABATE INTEGER, ID_DIA INTEGER, SEQUENCIA_ABATE INTEGER, NUMERO_BRINCO TEXT,
    DATA_ABATE TEXT, RESULTADO_CLASSIFICACAO TEXT);
CREATE TABLE "TORVA_VEN.ROMANEIO" (SEQUENCIAL_ROMANEIO INTEGER, DATA TEXT);
CREATE TABLE "TORVA_PEC.PARAMETROS" (CODIGO_EMPRESA INTEGER, UTILIZA_DESCLASSIFICACAO_BANDA INTEGER,
    DATA_EMISSAO_RELATORIO TEXT);
CREATE TABLE "TORVA_VEN.ITEM_RECEPCAO_PRODUTO" (ID_ITEM_RECEPCAO_PRODUTO INTEGER, ID_RECEPCAO_PRODUTO INTEGER, SIF INTEGER);
CREATE TABLE "TORVA_VEN.RECEPCAO_PRODUTO" (ID_RECEPCAO_PRODUTO INTEGER, ID_DESTINO_ABATE INTEGER);
)";

// One carcass (record 300) whose two quarters shipped in one order. Quarter B's storage address has
// no row, and the plant has no day, packing list or parameters rows: all of them outer-joined.
constexpr const char* kTinyPlant = R"(
INSERT INTO "TORVA_FIN.CLIENTE" VALUES (1, 'Frigorífico Cliente');
INSERT INTO "TORVA_VEN.PEDIDO" VALUES (500, 9001, 1, '2026-11-03 00:00:00', 700, 1);
INSERT INTO "TORVA_VEN.PRODUTO" VALUES (10, 'P10', 'Traseiro Especial', 77);
INSERT INTO "TORVA_PCP.FAMILIA_MATERIA_PRIMA" VALUES (77, 5);
INSERT INTO "TORVA_PCP.FAMILIA" VALUES (5, 50, 'Traseiros', 1, 1), (6, 60, 'Miúdos', 9, 1);
INSERT INTO "TORVA_VEN.ITEM_PEDIDO" VALUES (600, 500);
INSERT INTO "TORVA_VEN.ITEM_PEDIDO_LOTE" VALUES (800, 600, 10, 101.5, '2026-11-03 14:05:09'),
                                               (801, 600, 10, 99.25, '2026-11-03 15:00:00');
INSERT INTO "TORVA_PCP.LOTE_ENTRADA" VALUES (900, 800, 'C1', NULL, 3, 100.0, NULL), (901, 801, 'C2', NULL, 3, 98.0, NULL),
                                            (950, NULL, 'C1', NULL, 3, 100.0, NULL), (951, NULL, 'C2', NULL, 3, 98.0, NULL);
INSERT INTO "TORVA_PCP.QUARTEIO" VALUES (300, 950, 1), (300, 951, 2);
INSERT INTO "TORVA_PEC.REGISTRO_ABATE" VALUES (300, 1, 40, 41, NULL, NULL, 20, NULL, 12, 'BR-123', '2026-11-02 00:00:00', 'A');
INSERT INTO "TORVA_MAT.ENDERECO_ALMOXARIFADO" VALUES (40, 1000);
INSERT INTO "TORVA_MAT.CAMARA" VALUES (1000, 3, 'Câmara Fria', 'CF3');
INSERT INTO "TORVA_PEC.LOTE_ABATE" VALUES (20, 5, 3);
INSERT INTO "TORVA_PEC.DESTINO_ABATE" VALUES (3, 'UE', 'UE', 'União Europeia', 1);
INSERT INTO "TORVA_FIS.EMPRESA" VALUES (1, 1234, 'Campo Grande', 'MS'), (2, 4321, 'Dourados', 'MS');
INSERT INTO "TORVA_PCP.LINHA_PRODUCAO" VALUES (2, 1, NULL, NULL, 'Desossa', 1, 'M'), (3, 2, NULL, NULL, 'Abate', 1, 'M');
)";

// Stand-ins for the plant database's functions.
void notasPedido(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_text(ctx, " 55 ", -1, SQLITE_STATIC); }
// Puts its second argument behind "UE:", so a test can see what the statement passed: a STATUS of
// UE:AB means that argument was AB. The other two arguments are ignored.
void concatenaDestino(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::string status = "UE:" + std::string(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because status is destroyed on
    // return. A string literal, as in notasPedido, can be passed as SQLITE_STATIC.
    sqlite3_result_text(ctx, status.c_str(), -1, SQLITE_TRANSIENT);
}
// Company 2 is the working company, although the order and the carcass belong to company 1.
// ProductionLinesPutTheWorkingCompanyFirst depends on this difference.
void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 2); }
// Answers 1 for whatever company it is given, so the production lines of both companies stay
// visible.
void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }

// GoogleTest builds a new fixture object for each test, so each starts from its own freshly filled
// database and cannot see another's changes.
class TinyPlant : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables must exist before the rows are inserted. Both scripts are plain SQLite and
        // bypass the translation.
        db.exec(kPlantTables);
        db.exec(kTinyPlant);
        sqlite3* h = db.handle();
        // SQLite resolves functions while preparing, so they must be registered before a test
        // prepares a statement. The dots of the Oracle names appear here as double underscores.
        // The number after the name is the argument count, and a call with a different count does
        // not find the function.
        sqlite3_create_function(h, "TORVA_VEN__NOTAS_PEDIDO", 1, SQLITE_UTF8, nullptr, notasPedido, nullptr, nullptr);
        sqlite3_create_function(h, "TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO", 3, SQLITE_UTF8, nullptr,
                                concatenaDestino, nullptr, nullptr);
        sqlite3_create_function(h, "TORVA__PKG_TORVA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr, getEmpresa, nullptr, nullptr);
        sqlite3_create_function(h, "TORVA__PERMISSAO_EMPRESA", 1, SQLITE_UTF8, nullptr, permissaoEmpresa, nullptr, nullptr);
    }

    // One set serves both the report and the legend, because binding skips names that a statement
    // does not use. Only ORDEM varies; tests that need other values change their own copy.
    Binds reportBinds(int ordem) const
    {
        // The C++ type of each value decides its SQL type: integers are typed as numbers, strings
        // as text. The two periods enclose the plant's slaughter on 2 November and its loading on
        // 3 November 2026. Zero ids do not narrow the result: the rows of destination 3 and order
        // 500 still come back.
        return {{"QUEBRA_PEDIDO", 1},          {"PESO_FINAL_EXPEDICAO", 1},
                {"LISTARCONFORMEPARA", 1},     {"ORDEM", ordem},
                {"DATA_ABATE", "02/11/2026"},  {"ID_LINHA_PRODUCAO", 2},
                {"DATA_ABATE_INICIAL", "2026-11-01 00:00:00"}, {"DATA_ABATE_FINAL", "2026-11-30 23:59:59"},
                {"DATA_CARREGA_INI", "2026-11-01 00:00:00"},   {"DATA_CARREGA_FIM", "2026-11-30 23:59:59"},
                {"ID_DESTINO_ABATE", 0},       {"REFERENCIA_RASTREABILIDADE", 0},
                {"SEQUENCIAL_ROMANEIO", 700},  {"SEQUENCIAL_PEDIDO", 0},
                {"CODIGO_SIF", 0}};
    }

    // The user name is given in lower case, and the report is expected to show it as R14DEMO.
    OracleDb db{"r14demo"};
};

// Adds a statement name, without the .sql ending, to the filled plant, so each statement is
// prepared against the same tables and functions.
class ModuleStatement : public TinyPlant, public ::testing::WithParamInterface<const char*> {};

// columnNames prepares the statement but never steps it. That is enough to find syntax the
// translation gets wrong, unknown tables or columns and calls with a wrong argument count, and it
// needs no bind values. The results are left to the tests below.
TEST_P(ModuleStatement, TranslatesAndPreparesOnThePlantTables)
{
    const std::string sql = moduleStatement(GetParam());
    EXPECT_NO_THROW(db.columnNames(sql)) << translateToSqlite(sql).sql;
}

// Each name becomes a test of its own, so one failing statement does not hide the others. A new
// .sql file is covered only once its name is added here. The orders statement runs with packing
// list 0.
INSTANTIATE_TEST_SUITE_P(QuarterShipment, ModuleStatement,
                         ::testing::Values("report", "legend", "orders", "eligibilities", "emission_date", "families",
                                           "packing_lists", "production_lines"));

TEST_F(TinyPlant, ReportKeepsQuartersWithoutChamberAndFormatsLikeOracle)
{
    // The names come from a separate preparation of the same statement, and their positions match
    // the columns of the rows fetched next.
    const auto names = db.columnNames(moduleStatement("report"));
    const auto rows = db.query(moduleStatement("report"), reportBinds(0));
    // An ASSERT rather than an EXPECT, because the checks below index rows 0 and 1 without a
    // bounds check.
    ASSERT_EQ(rows.size(), 2u);
    // Looks a value up by column name, so the checks do not depend on column order. A name that is
    // not found gives the position past the last column, and at() then throws instead of reading
    // beyond the row.
    auto field = [&](std::size_t row, const std::string& name) {
        const auto column = std::find(names.begin(), names.end(), name);
        return rows[row].at(static_cast<std::size_t>(column - names.begin()));
    };
    EXPECT_EQ(field(0, "NUMERO_PEDIDO"), Value(9001));
    EXPECT_EQ(field(0, "NOTA_SAIDA"), Value(55));  // TRIM(' 55 ') taken to the number type of DECODE's first result
    EXPECT_EQ(field(0, "GRUPO"), Value("Traseiro"));
    EXPECT_EQ(field(0, "CLIENTE"), Value("1 - Frigorífico Cliente"));
    EXPECT_EQ(field(0, "BANDA"), Value("A"));
    // Reached through three tables: record 300 has address 40, address 40 lies in chamber 1000,
    // and that chamber has number 3.
    EXPECT_EQ(field(0, "CAMARA"), Value(3));
    EXPECT_EQ(field(0, "DESCRICAO_CAMARA"), Value("3 - Câmara Fria"));
    // The record has no day id, so the ear tag from NUMERO_BRINCO appears in this column.
    EXPECT_EQ(field(0, "NUMERO_DIA"), Value("BR-123"));
    // The shipped weight from the order item's lot, as PESO_FINAL_EXPEDICAO is 1. The entry lot of
    // the same quarter has 100.
    EXPECT_EQ(field(0, "PESO"), Value(101.5));
    EXPECT_EQ(field(0, "USUARIO"), Value("R14DEMO"));
    EXPECT_EQ(field(0, "SIF"), Value("Serviço de Inspeção Federal - 1234 - Campo Grande-MS"));
    EXPECT_EQ(field(0, "LINHA_PRODUCAO"), Value("(2) Desossa"));
    EXPECT_EQ(field(0, "P_DATA_ABATE"), Value("02/11/2026"));
    EXPECT_EQ(field(0, "RASTREABILIDADE"), Value("1234-02/11/2026-ØØ-Ø-Ø"));
    EXPECT_EQ(field(0, "STATUS"), Value("UE:AB"));
    EXPECT_EQ(field(0, "HORARIO_EXPEDICAO"), Value("14:05:09"));
    // With ORDEM bound to 0 the sort value is the carcass's slaughter sequence, 12, not the 5 of
    // its slaughter batch.
    EXPECT_EQ(field(0, "ORDEM"), Value(12));
    // quarter B: its address has no row, so no chamber; NULLs sort last, so it comes second
    EXPECT_EQ(field(1, "BANDA"), Value("B"));
    EXPECT_EQ(field(1, "CAMARA"), Null);
    // Oracle joins NULL as an empty string, so the separator alone remains. SQLite's own || would
    // make the whole value NULL.
    EXPECT_EQ(field(1, "DESCRICAO_CAMARA"), Value(" - "));
    EXPECT_EQ(field(1, "PESO"), Value(99.25));
}

TEST_F(TinyPlant, ReportOrdersByShippingTimeWhenAsked)
{
    // Wrapping the report leaves only the sort column to compare, and shows that the complete
    // statement also works as an inline view.
    const auto rows = db.query("select ordem from (" + moduleStatement("report") + ")", reportBinds(1));
    // The sort value is day, month, year and time read as one number: 03/11/2026 14:05:09 becomes
    // 03112026140509 and loses its leading zero. It does not fit in 32 bits, hence the explicit
    // std::int64_t.
    EXPECT_THAT(rows, ElementsAre(ElementsAre(std::int64_t{3112026140509}), ElementsAre(std::int64_t{3112026150000})));
}

// Both quarters belong to destination 3 through slaughter batch 20, so they fall into one row with
// a count of 2 and a weight of 101.5 + 99.25 = 200.75.
TEST_F(TinyPlant, LegendSumsQuartersPerDestination)
{
    auto binds = reportBinds(0);
    const auto rows = db.query(moduleStatement("legend"), binds);
    EXPECT_THAT(rows, ElementsAre(ElementsAre(2, 0, 0, 200.75, 0, 0, 2, 200.75, "UE", "UE - União Europeia", "A")));
}

// Without the break by order, order number and invoice are both 0. Without the final weight, the
// entry lots' 100 and 98 replace the shipped 101.5 and 99.25.
TEST_F(TinyPlant, ReportWithoutOrderBreakStatusOrFinalWeight)
{
    auto binds = reportBinds(0);
    binds["QUEBRA_PEDIDO"] = 0;
    binds["LISTARCONFORMEPARA"] = 1;
    binds["PESO_FINAL_EXPEDICAO"] = 0;
    const auto rows = db.query("select numero_pedido, nota_saida, peso from (" + moduleStatement("report") + ")", binds);
    EXPECT_THAT(rows, ElementsAre(ElementsAre(0, 0, 100), ElementsAre(0, 0, 98)));

    // only the statement's first branch (quarter A) leaves the status out on request
    binds["LISTARCONFORMEPARA"] = 0;
    // PESO_FINAL_EXPEDICAO is still 0 here, yet the shipped weights return: the entry weights
    // showed only while LISTARCONFORMEPARA was 1.
    const auto status = db.query("select status, peso from (" + moduleStatement("report") + ")", binds);
    EXPECT_THAT(status, ElementsAre(ElementsAre(Null, 101.5), ElementsAre("UE:AB", 99.25)));
}

TEST_F(TinyPlant, OrdersListsTheOrdersOfOneOrAllPackingLists)
{
    const std::string all = moduleStatement("orders");
    // These aliases are quoted in the SQL, so their case, spaces and accents must survive the
    // translation.
    EXPECT_THAT(db.columnNames(all), ElementsAre("Pedido", "Data Emissão", "Código Empresa", "Romaneio"));
    EXPECT_THAT(db.query(all), ElementsAre(ElementsAre(500, "2026-11-03 00:00:00", 1, 700)));
    EXPECT_EQ(db.query(moduleStatement("orders", 700)).size(), 1u);
    // No order belongs to packing list 701, so an empty result shows that the number really
    // filters.
    EXPECT_TRUE(db.query(moduleStatement("orders", 701)).empty());
}

TEST_F(TinyPlant, ProductionLinesPutTheWorkingCompanyFirst)
{
    const auto rows = db.query(moduleStatement("production_lines"));
    EXPECT_THAT(rows, ElementsAre(ElementsAre(3, 2, "Abate", 1), ElementsAre(2, 1, "Desossa", 2)));
}

TEST_F(TinyPlant, FamiliesAddTheAllChoiceAndSortByCode)
{
    // The extra choice has code 0 and so sorts ahead of family 50. Family 60, which has
    // traceability reference 9 and no material assigned, is not listed.
    EXPECT_THAT(db.query(moduleStatement("families")), ElementsAre(ElementsAre(0, "<Todas>", 0), ElementsAre(50, "Traseiros", 1)));
}

}  // namespace
}  // namespace r14::db::oracle::testing
