// The plant database behind the Oracle-dialect adapter: the module's own statements, translated,
// reach the plant's functions and data.

#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "PlantFixture.h"
#include "platform/db/oracle/OracleDialect.h"

namespace r14::plantdb::testing {
namespace {

using Binding = std::variant<std::int64_t, std::string, std::nullptr_t>;

// Runs an Oracle statement through the adapter; returns the rows' first columns as text.
std::vector<std::vector<std::optional<std::string>>> runOracle(sql::sqlite3* db, const std::string& oracle,
                                                               const std::map<std::string, Binding>& bindings = {}) {
    // Parameter names come back in upper case, so :empresa in a statement is looked up as EMPRESA
    // in the bindings.
    const db::oracle::Translation translation = db::oracle::translateToSqlite(oracle);
    sql::Statement statement(db, translation.sql);
    for (const std::string& name : translation.parameters) {
        const int index = sqlite_api::sqlite3_bind_parameter_index(statement.get(), (":" + name).c_str());
        const auto found = bindings.find(name);
        // Index 0 means the SQLite text has no such parameter. A name without a binding is passed
        // over too, and SQLite then reads it as NULL, so a misspelt key shows up only in the
        // result.
        if (index == 0 || found == bindings.end()) continue;
        std::visit([&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The choice is made at compile time because a null is bound through the sql::null
            // marker, not as a value.
            if constexpr (std::is_same_v<T, std::nullptr_t>) statement.bind(index, sql::null);
            else statement.bind(index, value);
        }, found->second);
    }
    std::vector<std::vector<std::optional<std::string>>> rows;
    // The count is known before the first step, and each row carries all its columns. Statements
    // run only for their effect go through the same loop, since stepping is what executes them.
    const int columns = sqlite_api::sqlite3_column_count(statement.get());
    while (statement.step()) {
        auto& row = rows.emplace_back();
        // A NULL becomes an empty optional, which keeps it distinct from an empty text.
        for (int c = 0; c < columns; ++c)
            row.push_back(statement.isNull(c) ? std::nullopt : std::optional<std::string>(statement.text(c)));
    }
    return rows;
}

std::string statementFile(const std::string& name) {
    // Reads the statement from the source tree, so the tests exercise the very text the module
    // ships. A file that does not open fails the test and yields an empty statement.
    QFile file(QStringLiteral(R14_SOURCE_DIR "/src/reports/quarter_shipment/sql/") + QString::fromStdString(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

sql::Connection adapterConnection(const std::string& user = kUser, const std::string& password = kPassword,
                                  const std::string& path = smallPlantPath()) {
    // The runtime is installed for the same user who then logs on. The caller owns the connection,
    // and each call opens a new one.
    sql::Connection connection = openPlant(path);
    db::oracle::installOracleRuntime(connection.get(), user);
    logOn(connection.get(), user, password);
    return connection;
}

TEST(Adapter, EnablesTheRoleAndSetsTheSession) {
    sql::Connection db = adapterConnection();
    runOracle(db.get(), std::string("SET ROLE TORVA_USER IDENTIFIED BY \"") + kRolePassword + "\"");
    runOracle(db.get(), "BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    runOracle(db.get(), "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", {{"EMPRESA", std::int64_t{3}}});
    const auto session = sessionInfo(db.get());
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->enabledRoles, std::vector<std::string>{"TORVA_USER"});
    EXPECT_EQ(session->nlsParameters.at("NLS_DATE_FORMAT"), "DD/MM/YYYY");
    EXPECT_EQ(session->workingCompany, 3);
    // The role is already enabled at this point; a wrong password must raise an error all the
    // same.
    EXPECT_THROW(runOracle(db.get(), "SET ROLE TORVA_USER IDENTIFIED BY \"errada\""), sql::Error);
}

TEST(Adapter, ListsTheProductionLinesTheUserMayUse) {
    struct Case {
        const char* user;
        const char* password;
        std::int64_t company;
        std::vector<std::string> lines;  // in the statement's order
    };
    const Case cases[] = {
        {kUser, kPassword, 3, {"6", "7", "1", "4", "5"}},
        {kUser, kPassword, 1, {"1", "4", "5", "6", "7"}},
        {kSecondUser, kSecondPassword, 1, {"1", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.company));
        sql::Connection db = adapterConnection(c.user, c.password);
        // The query below gets no bindings, so the company has to be set in the session before it
        // runs.
        runOracle(db.get(), "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", {{"EMPRESA", c.company}});
        std::vector<std::string> lines;
        for (const auto& row : runOracle(db.get(), statementFile("production_lines.sql"))) lines.push_back(*row[0]);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(Adapter, ReportQueriesUseThePlantsIndexes) {
    sql::Connection db = adapterConnection();
    for (const char* file : {"report.sql", "legend.sql", "packing_lists.sql"}) {
        SCOPED_TRACE(file);
        const std::string translated = db::oracle::translateToSqlite(statementFile(file)).sql;
        // EXPLAIN QUERY PLAN only describes the statement, so its parameters can stay unbound.
        // Column 3 is the readable text of a step; AUTOMATIC there means SQLite would build a
        // temporary index for want of a fitting one.
        sql::Statement plan(db.get(), "EXPLAIN QUERY PLAN " + translated);
        int steps = 0;
        while (plan.step()) {
            ++steps;
            EXPECT_EQ(plan.text(3).find("AUTOMATIC"), std::string::npos) << plan.text(3);
        }
        // Without any step the loop above would check nothing and still pass.
        EXPECT_GT(steps, 0);
    }
}

TEST(Adapter, ReportQueriesStartWhereTheirFiltersNarrowTheRows) {
    // Each branch of the report starts from the loading-date or slaughter-date index when that filter
    // is on, and from the company's slaughter otherwise; the large tables are only ever reached by key.
    // A plant of a thousand head a day, whose statistics are those of a real one.
    struct Case {
        const char* file;
        // The marker is a comment inside the SQL file that the filter text replaces; an empty
        // marker leaves the statement as it is. The start is text that a plan step must contain.
        const char* marker;
        const char* filter;
        const char* start;
    };
    // In the last case SQLite shows the BETWEEN as two range terms, DATA_ABATE>? and DATA_ABATE<?,
    // after the equality on the company; this proves that the date narrows the index search
    // itself.
    const Case cases[] = {
        {"report.sql", "", "", "SEARCH R USING INDEX TORVA_PEC.REGISTRO_ABATE_EMPRESA (CODIGO_EMPRESA=?)"},
        {"legend.sql", "", "", "SEARCH R USING INDEX TORVA_PEC.REGISTRO_ABATE_EMPRESA (CODIGO_EMPRESA=?)"},
        {"report.sql", "/*FILTRODATACARREGAMENTO*/",
         "AND IPL.DATA_MOVIMENTACAO BETWEEN :DATA_CARREGA_INI AND :DATA_CARREGA_FIM",
         "SEARCH IPL USING INDEX TORVA_VEN.ITEM_PEDIDO_LOTE_DATA"},
        {"report.sql", "/*FILTRODATAABATE*/", "AND R.DATA_ABATE BETWEEN :DATA_ABATE_INICIAL AND :DATA_ABATE_FINAL",
         "SEARCH R USING INDEX TORVA_PEC.REGISTRO_ABATE_EMPRESA (CODIGO_EMPRESA=? AND DATA_ABATE>? AND DATA_ABATE<?)"},
    };
    // The larger plant gets a file of its own, so the small one shared by other tests keeps its
    // contents. Only the head count differs, so the usual user and password still log on.
    const std::string path = scratchPath("busy-plant.db");
    GeneratorOptions options = smallPlantOptions();
    options.headsPerDay = 1000;
    generatePlant(path, options);
    sql::Connection db = adapterConnection(kUser, kPassword, path);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.filter);
        std::string oracle = statementFile(c.file);
        const std::string marker = c.marker;
        // Replaces every occurrence, since more than one branch can carry the marker. An empty
        // marker would be found at position 0 again and again, so it must end the loop at once.
        // The filters do not contain their markers, so searching on from the same position moves
        // forward.
        for (auto at = oracle.find(marker); !marker.empty() && at != std::string::npos; at = oracle.find(marker, at))
            oracle.replace(at, marker.size(), c.filter);
        sql::Statement plan(db.get(), "EXPLAIN QUERY PLAN " + db::oracle::translateToSqlite(oracle).sql);
        int starts = 0;
        while (plan.step()) {
            const std::string step = plan.text(3);
            starts += step.find(c.start) != std::string::npos;
            // The whole step is compared, not a part of it, because "SCAN IP" is also the
            // beginning of "SCAN IPL".
            for (const char* table : {"IPL", "IP", "P", "LO", "LOQ", "Q", "R"})
                EXPECT_NE(step, std::string("SCAN ") + table);
        }
        // At least two steps must match, as the expected start has to appear in more than one
        // branch of the statement.
        EXPECT_GE(starts, 2);
    }
}

TEST(Adapter, ReportQueryShowsTheShippedPiecesOfALine) {
    sql::Connection db = adapterConnection();
    // Keys are in upper case to match the translated names; the nullptr for DATA_ABATE binds an
    // explicit NULL.
    const std::map<std::string, Binding> all = {
        {"QUEBRA_PEDIDO", std::int64_t{1}},        {"PESO_FINAL_EXPEDICAO", std::int64_t{0}},
        {"LISTARCONFORMEPARA", std::int64_t{1}},   {"DATA_ABATE", nullptr},
        {"ORDEM", std::int64_t{0}},                {"ID_LINHA_PRODUCAO", std::int64_t{1}},
        {"ID_DESTINO_ABATE", std::int64_t{0}},     {"REFERENCIA_RASTREABILIDADE", std::int64_t{0}},
        {"SEQUENCIAL_PEDIDO", std::int64_t{0}},    {"CODIGO_SIF", std::int64_t{0}},
    };
    const auto rows = runOracle(db.get(), statementFile("report.sql"), all);
    // The expected number is counted straight from the tables, without the adapter. The quoted
    // name, dot included, is a single SQLite identifier. A shipped entry counts once for each Q or
    // R entry with the same box number.
    const auto company1Pieces = integer(db.get(), R"(
        SELECT count(*) FROM "TORVA_PCP.LOTE_ENTRADA" LO
          JOIN "TORVA_PCP.LOTE_ENTRADA" LOQ ON LOQ.NUMERO_CAIXA = LO.NUMERO_CAIXA AND LOQ.ORIGEM IN ('Q', 'R')
         WHERE LO.ORIGEM = 'E' AND LO.CODIGO_EMPRESA = 1)");
    ASSERT_TRUE(company1Pieces.has_value());
    // At least 90 percent of the pieces must appear, in whole-number arithmetic: with 200 pieces,
    // 180 rows give 18000 against 18000 and pass, 179 fail. The upper bound catches a join that
    // repeats rows.
    EXPECT_GE(static_cast<std::int64_t>(rows.size()) * 100, *company1Pieces * 90);
    EXPECT_LE(static_cast<std::int64_t>(rows.size()), *company1Pieces);
}

}  // namespace
}  // namespace r14::plantdb::testing
