// The data holder's session and the shared routines on a hand-built plant.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/db/Query.h"
#include "session/U_Rotinas7.h"
#include "support/HandBuiltPlant.h"
#include "support/SqliteFile.h"
#include "support/QtPrinters.h"

using namespace r14;
using namespace r14::session;

namespace {
// Built on the first call and never deleted, so the tests here share one database, one connection
// and one working company. A test that changes the company has to put 1 back for those after it.
test::HandBuiltPlant& plant() {
    static auto* shared = new test::HandBuiltPlant();
    return *shared;
}
db::Connection& connection() { return plant().session().DBXConnection; }

// Asks the database itself, so the answer is what the connected session works with and not what
// the data holder remembers.
double workingCompany() {
    db::Query q(connection());
    q.setSql({"select TORVA.PKG_TORVA.GET_EMPRESA empresa from dual"});
    return q.open().asDouble(0, 0);
}
}  // namespace

// The same question on a given connection, for twins and fresh sessions that are not the shared
// one.
double workingCompanyOf(db::Connection& on) {
    db::Query q(on);
    q.setSql({"select TORVA.PKG_TORVA.GET_EMPRESA empresa from dual"});
    return q.open().asDouble(0, 0);
}

// Runs first: the plant's session is still on the settings' company.
TEST(Session, StartsOnTheDefaultCompanyAndKeepsTheHostsLastChoiceOnEveryConnect) {
    plant();
    EXPECT_EQ(workingCompany(), 1);
    connection().close();
    connection().open();
    EXPECT_EQ(workingCompany(), 1);  // nothing chosen yet: the settings' company

    // Company 7 differs from the default of 1, so a reconnect that fell back to the settings would
    // show up as 1.
    plant().session().SetEmpresa(7);
    EXPECT_EQ(workingCompany(), 7);
    connection().close();  // as after a lost connection, whose next statement connects again
    connection().open();
    EXPECT_EQ(workingCompany(), 7);
    // A run's twin connections work for the same company.
    const auto twin = connection().twin();
    twin->open();
    EXPECT_EQ(workingCompanyOf(*twin), 7);

    // A second choice replaces the first: the reconnect must give 1, not 7. It also leaves the
    // shared session as the other tests expect it.
    plant().session().SetEmpresa(1);
    connection().close();
    connection().open();
    EXPECT_EQ(workingCompany(), 1);
}

TEST(Session, AMissingOrUnreadableDefaultCompanyIsZero) {
    // "inf" and "nan" stand beside "abc" because floating-point parsers commonly accept them as
    // numbers; they too must end as 0. Each setting gets its own session, so the shared one keeps
    // its company.
    for (const char* setting : {"", "abc", "inf", "nan"}) {
        SCOPED_TRACE(setting);
        const auto fresh = plant().freshSession(QString::fromLatin1(setting));
        EXPECT_EQ(workingCompanyOf(fresh->DBXConnection), 0);
    }
}

TEST(BuscaValor, ReadsOneColumnByKeyAsText) {
    struct Case {
        const char *tabela, *campo, *chave;
        QVariant valor;
        QVariant expected;  // a null variant: no row
    };
    const Case cases[] = {
        {"TORVA_PCP.FAMILIA", "DESCRICAO", "CODIGO_FAMILIA", 101, QString("TRASEIRO")},
        {"TORVA_PCP.FAMILIA", "REFERENCIA_RASTREABILIDADE", "CODIGO_FAMILIA", 104, QString("")},  // null column
        {"TORVA_PCP.FAMILIA", "DESCRICAO", "CODIGO_FAMILIA", 999, QVariant()},
        {"TORVA_VEN.Romaneio", "Data", "Sequencial_romaneio", QString("60"), QString("02/12/2026")},  // typed as text
        {"TORVA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO", 900.0, QString("900")},
    };
    for (const Case& c : cases) {
        const QVariant found = BuscaValor(connection(), c.tabela, c.campo, c.chave, "", c.valor);
        // Nullness is compared apart from the text, since a null variant and an empty string both
        // give "" from toString(). Family 104 has a row with a null column and must give a
        // non-null ""; family 999 has no row and must give null.
        EXPECT_EQ(found.isNull(), c.expected.isNull()) << c.campo;
        if (!c.expected.isNull()) EXPECT_EQ(found.toString(), c.expected.toString()) << c.campo;
    }
    // Key 101 found TRASEIRO in the first case, so the added condition is what removes the row.
    EXPECT_EQ(BuscaValor(connection(), "TORVA_PCP.FAMILIA", "DESCRICAO", "CODIGO_FAMILIA", "ATIVO = 0", 101), QVariant());
}

TEST(BuscaValor, ARejectedStatementReachesTheCaller) {
    EXPECT_THROW(BuscaValor(connection(), "TORVA_PCP.NAO_EXISTE", "X", "Y", "", 1), db::DatabaseError);
}

TEST(BuscaConfiguracao, ReadsTheColumnOrNullWhenTheTableIsEmpty) {
    // 'N' is the value the hand-built plant writes into its configuration row.
    EXPECT_EQ(BuscaConfiguracao(connection(), "GERAR_ESTOQUE_ABATE").toString(), "N");
    test::TempDir dir;
    test::writeSqliteFile(dir.path("vazio.db").toStdString(), R"(CREATE TABLE "TORVA.CONFIG_TORVA" (GERAR_ESTOQUE_ABATE VARCHAR2(1));)");
    db::Connection empty;
    empty.params().database = dir.path("vazio.db");
    empty.open();
    EXPECT_TRUE(BuscaConfiguracao(empty, "GERAR_ESTOQUE_ABATE").isNull());
    // The table is just as empty here, yet an unknown column throws: null is kept for a missing
    // row.
    EXPECT_THROW(BuscaConfiguracao(empty, "COLUNA_QUE_NAO_EXISTE"), db::DatabaseError);
}

TEST(DataHoraServidor, IsTheServerClockToTheSecond) {
    // Puts the server clock 7200 seconds, two hours, behind. The variable is cleared before the
    // checks, so a failed one cannot leave later tests with a shifted clock.
    qputenv("R14_SYSDATE_OFFSET_SECONDS", "-7200");
    const QDateTime server = DataHoraServidor(connection());
    qunsetenv("R14_SYSDATE_OFFSET_SECONDS");
    const qint64 behind = server.secsTo(QDateTime::currentDateTime());
    // The local clock is read after the server's, and the server's has no milliseconds, so the gap
    // may come out slightly above 7200; the bounds leave room for that.
    EXPECT_GE(behind, 7199);
    EXPECT_LE(behind, 7202);
    EXPECT_EQ(server.time().msec(), 0);
}

TEST(LogotipoEmpresa, GivesTheWorkingCompanysBitmapOrNothing) {
    struct Case {
        double company;
        bool picture;
    };
    // Company 2 holds a real 40 by 20 bitmap, company 1 was inserted without a logo, company 3
    // holds bytes that are no picture, and 99 has no row. The last three must all come back empty,
    // without an exception.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{3, false}, Case{99, false}}) {
        plant().session().SetEmpresa(c.company);
        const std::optional<QImage> logo = LogotipoEmpresa(connection());
        EXPECT_EQ(logo.has_value(), c.picture) << c.company;
        if (logo) EXPECT_EQ(logo->size(), QSize(40, 20));
    }
    plant().session().SetEmpresa(1);
}
