/*
 * Builds a database whose rows are all known beforehand and connects a data holder to it. The
 * constructor lets the generator create the schema and accounts, then goes in through plain SQLite
 * to empty the data tables and insert the fixed rows and logos in one transaction. That handle is
 * closed before the module's own connection opens. Further sessions can then be opened on the same
 * file, each with its own default company text.
 */
#include "support/HandBuiltPlant.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QImage>

#include <stdexcept>
#include <string>
#include <vector>

#include "plant_db/PlantDatabase.h"
#include "support/GeneratedPlant.h"

namespace r14::test {

namespace {
// Used both to generate the accounts and to connect, in the constructor and in freshSession(); the
// two uses must agree or the connection is refused.
constexpr const char* kUser = "R14TESTE";
constexpr const char* kPassword = "senha-de-teste";
constexpr const char* kRole = "papel-de-teste";

// Runs one statement or a whole script, stopping at the first error. SQLite allocates the error
// text, so it is copied into a string before being freed. Just the first 120 characters of the SQL
// are quoted, because the script of rows is long.
void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql.substr(0, 120));
    }
}

// The company's row must already exist: an UPDATE that matches nothing also ends in SQLITE_DONE
// and would pass unnoticed.
void setLogo(sqlite3* db, int company, const QByteArray& bytes) {
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE \"TORVA_FIS.EMPRESA\" SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = ?", -1, &update, nullptr);
    // Bound as a blob because the bytes are binary and may hold zeros. SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_blob(update, 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(update, 2, company);
    const int rc = sqlite3_step(update);
    // Finalized before the result is checked, so that the throw leaves no statement open;
    // sqlite3_close() refuses to close a connection that still has one.
    sqlite3_finalize(update);
    if (rc != SQLITE_DONE) throw std::runtime_error("cannot store the logo");
}

// Two carcasses slaughtered here on 01/12/2026 (lot 7) and one received from another plant,
// quartered and shipped on 02/12/2026 in order 77 (invoice 123456) to one customer.
const char* kPlant = R"(
INSERT INTO "TORVA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (1, 'FRIGORIFICO TESTE', 'BARRA DO GARÇAS', 'MT', 2543),
    (2, 'FRIGORIFICO COM LOGO', 'CUIABA', 'MT', 1111), (3, 'FRIGORIFICO LOGO INVALIDO', 'CUIABA', 'MT', 2222);

INSERT INTO "TORVA_PEC.PARAMETROS" VALUES (1, 1, 0);
INSERT INTO "TORVA_PCP.LINHA_PRODUCAO" VALUES (1, 1, 'ABATE', 1, 'M', NULL, NULL);
INSERT INTO "TORVA_PCP.LINHA_PRODUCAO" VALUES (2, 1, 'QUARTEJAMENTO', 1, 'M', NULL, 'UNIDADE 2');
INSERT INTO "TORVA_PCP.FAMILIA" VALUES (1, 101, 'TRASEIRO', 1, 1), (2, 102, 'DIANTEIRO', 1, 3), (3, 103, 'PONTA DE AGULHA', 1, 2), (4, 104, 'MIUDOS', 1, NULL);
INSERT INTO "TORVA_PCP.FAMILIA_MATERIA_PRIMA" VALUES (1, 1, 10), (2, 2, 20), (3, 3, 30), (4, 4, 40);
INSERT INTO "TORVA_VEN.PRODUTO" VALUES (100, 'TR01', 'TRASEIRO ESPECIAL', 10, 'KG', 1), (200, 'DT01', 'DIANTEIRO 5 COSTELAS', 20, 'KG', 1),
                                       (300, 'PA01', 'PONTA DE AGULHA', 30, 'KG', 1), (400, 'MD01', 'MIUDOS', 40, 'KG', 1);
INSERT INTO "TORVA_PEC.DESTINO_ABATE" VALUES (1, 'UE', 'UNIAO EUROPEIA', 1, 'UE'), (2, 'MI', 'MERCADO INTERNO', 1, 'MI');
INSERT INTO "TORVA_FIN.CLIENTE" (CODIGO_CLIENTE, RAZAO_SOCIAL, ATIVO) VALUES (50, 'CLIENTE A', 1);
INSERT INTO "TORVA_MAT.CAMARA" VALUES (1, 1, 3, 1103, 'CAMARA TRES', 1);
INSERT INTO "TORVA_MAT.ENDERECO_ALMOXARIFADO" VALUES (10, 1, 1, 'RUA 1', 1);
INSERT INTO "TORVA_PEC.LOTE_ABATE" VALUES (1, 1, '2026-12-01 00:00:00', 7, 1, 2);
INSERT INTO "TORVA_PEC.DIA" VALUES (1, '105500000000001', 1, '2026-11-20 00:00:00');
INSERT INTO "TORVA_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA_ABATE, ID_DIA, NUMERO_BRINCO,
    RESULTADO_CLASSIFICACAO, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B, ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO_B) VALUES
    (1, 1, 1, '2026-12-01 00:00:00', 11, 1, 'B1', 'C2', 1, NULL, 10, NULL),
    (2, 1, 1, '2026-12-01 00:00:00', 12, NULL, '0737', 'M2', NULL, 2, NULL, NULL),
    (3, 1, NULL, '2026-11-30 00:00:00', 1, NULL, 'X9', 'B1', NULL, NULL, NULL, NULL);
INSERT INTO "TORVA_PEC.REGISTRO_ABATE_DESTINO" VALUES (1, 1, 1), (1, 2, 1), (2, 1, 2), (2, 2, 2);
INSERT INTO "TORVA_VEN.RECEPCAO_PRODUTO" VALUES (1, 1, '2026-11-30 00:00:00', NULL, 1234, 'OUTRO FRIGORIFICO', 555);
INSERT INTO "TORVA_VEN.ITEM_RECEPCAO_PRODUTO" VALUES (11, 1, 100, 1234, 1, 62.0);
INSERT INTO "TORVA_PCP.QUARTEIO" VALUES
    (1, 1, 1001, 1, 'T', 60.5, '2026-12-01 00:00:00'), (2, 1, 1002, 2, 'D', 50.25, '2026-12-01 00:00:00'),
    (3, 2, 1003, 1, 'P', 15.0, '2026-12-01 00:00:00'), (4, 2, 1004, 2, 'T', 61.0, '2026-12-01 00:00:00'),
    (5, 3, 1005, 1, 'T', 62.0, '2026-11-30 00:00:00');
INSERT INTO "TORVA_PCP.LOTE_ENTRADA" VALUES
    (1001, 1, 5001, 100, 60.5, NULL, NULL, NULL, NULL, '2026-12-01 00:00:00', 'Q'),
    (1002, 1, 5002, 200, 50.25, NULL, NULL, NULL, NULL, '2026-12-01 00:00:00', 'Q'),
    (1003, 1, 5003, 300, 15.0, NULL, NULL, NULL, NULL, '2026-12-01 00:00:00', 'Q'),
    (1004, 1, 5004, 400, 61.0, NULL, NULL, NULL, NULL, '2026-12-01 00:00:00', 'Q'),
    (1005, 1, 5005, 100, 62.0, NULL, 2, NULL, 11, '2026-11-30 00:00:00', 'R'),
    (2001, 1, 5001, 100, 60.4, NULL, NULL, 3001, NULL, '2026-12-02 00:00:00', 'E'),
    (2002, 1, 5002, 200, 50.2, '4321', NULL, 3002, NULL, '2026-12-02 00:00:00', 'E'),
    (2003, 1, 5003, 300, 15.1, NULL, NULL, 3003, NULL, '2026-12-02 00:00:00', 'E'),
    (2004, 1, 5004, 400, 61.1, NULL, NULL, 3004, NULL, '2026-12-02 00:00:00', 'E'),
    (2005, 1, 5005, 100, 62.1, NULL, 2, 3005, NULL, '2026-12-02 00:00:00', 'E');
INSERT INTO "TORVA_VEN.ROMANEIO" VALUES (60, 1, '2026-12-02 00:00:00', NULL, NULL);
INSERT INTO "TORVA_VEN.PEDIDO" VALUES (900, 77, 1, 50, '2026-12-01 00:00:00', '2026-12-02 00:00:00', 60, 'F');
INSERT INTO "TORVA_VEN.ITEM_PEDIDO" VALUES (901, 900, 100, 2, 122.0, 20), (902, 900, 200, 1, 50.0, 18), (903, 900, 300, 1, 15.0, 15), (904, 900, 400, 1, 61.0, 5);
INSERT INTO "TORVA_VEN.ITEM_PEDIDO_LOTE" VALUES
    (3001, 901, 100, 60.45, '2026-12-02 08:00:05'), (3002, 902, 200, 50.3, '2026-12-02 08:01:00'),
    (3003, 903, 300, 15.2, '2026-12-02 08:02:00'), (3004, 904, 400, 61.0, '2026-12-02 08:03:00'),
    (3005, 901, 100, 62.2, '2026-12-02 08:04:00');
INSERT INTO "TORVA_FIS.NOTA_FISCAL" VALUES (1, 1, 123456, '1', 'S', 'A', '2026-12-02 00:00:00', 900, NULL, 50, 1000);
)";
}  // namespace

HandBuiltPlant::HandBuiltPlant() {
    // A generated plant gives the schema and the accounts; its data goes, and the hand-built rows come in.
    plantdb::GeneratorOptions options;
    // The smallest plant will do, since its slaughter data is deleted below.
    options.headsPerDay = 1;
    options.days = 1;
    options.userName = kUser;
    options.userPassword = kPassword;
    options.rolePassword = kRole;
    const QString path = dir_.path("hand-built.db");
    plantdb::generatePlant(path.toStdString(), options);

    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the plant");
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    // Picks the tables to empty. The dot is part of a single SQLite table name, so "TORVA_PEC.DIA"
    // is listed and emptied, while names beginning with "SEGURANCA." stay, as do the user's
    // companies and the configuration row. Without the tables kept here the generated accounts
    // could not be relied on for connecting.
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                       "AND name NOT LIKE 'SEGURANCA.%' AND name NOT IN ('TORVA.USUARIO_EMPRESA', 'TORVA.CONFIG_TORVA')",
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    // The names are gathered and the statement finalized first, so no read is still open on the
    // schema while the tables are being emptied.
    sqlite3_finalize(list);
    try {
        // From here to COMMIT it is one transaction: either all the hand-built rows are stored or
        // none are, and SQLite need not sync to disk after each statement.
        exec(db, "BEGIN");
        // The quotes are required: unquoted, SQLite would take the part before the dot as the name
        // of an attached database.
        for (const std::string& table : tables) exec(db, "DELETE FROM \"" + table + "\"");
        // This table keeps its generated row, so the one column the tests read is set to a known
        // value.
        exec(db, "UPDATE \"TORVA.CONFIG_TORVA\" SET GERAR_ESTOQUE_ABATE = 'N'");
        // Comes after the deletes, whose tables it fills again with fixed keys, and before the
        // logos, which update companies inserted here.
        exec(db, kPlant);
        // Company 2 keeps a real bitmap as its logo, company 3 bytes that are no picture.
        QByteArray bmp;
        // The buffer writes straight into `bmp`, so the picture is encoded in memory with no file
        // in between. Its 40 by 20 size is what the logo test expects back.
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        logo.save(&buffer, "BMP");
        setLogo(db, 2, bmp);
        setLogo(db, 3, QByteArray("isto nao e um bitmap"));
        // ANALYZE follows the commit, so the query planner's statistics describe the hand-built
        // rows and not the generated ones.
        exec(db, "COMMIT; ANALYZE");
    } catch (...) {
        // The raw handle has no destructor to close it, so both ways out do so. Closing it with
        // the transaction still open rolls the changes back.
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);

    path_ = path;
    // Connected after the SQLite handle is closed, so the session meets finished data and no lock
    // from this function. With no company given, it works for company 1.
    holder_ = connectedHolder(path, kUser, kPassword, kRole);
}

// The connecting function takes the company as a number, so a text such as "abc" cannot go through
// it. The holder is therefore opened with company 1, closed, given the text as it stands and
// opened again. SetEmpresa() is not called in between, so the setting alone decides the company.
// The caller owns the holder, but its database file lies in this plant's folder.
std::unique_ptr<session::TGlobal_Library> HandBuiltPlant::freshSession(const QString& defaultCompany) const {
    auto holder = connectedHolder(path_, kUser, kPassword, kRole);
    holder->DBXConnection.close();
    holder->DBXConnection.params().setExtraParam("DEFAULT COMPANY", defaultCompany);
    holder->DBXConnection.open();
    return holder;
}

}  // namespace r14::test
