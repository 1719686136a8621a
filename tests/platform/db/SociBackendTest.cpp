// The backend a plant's Oracle is reached through when SOCI has its Oracle backend. Its code is
// SOCI's own API only, so here it runs on SOCI's SQLite backend: rows in blocks, BLOBs as bytes,
// progress and cancel; and without the Oracle backend it says so.

#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/db/Connection.h"
#include "platform/db/SociBackend.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using namespace r14;

namespace {

// Drives the backend directly, without a Connection or Query around it, so statements and
// parameter lists are handed to fetch() as they are.
class SociThroughSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        // Values follow from the row number, so a test can work out what to expect: id 42 weighs
        // 42 * 1.5 + 0.125 = 63.125. Every tenth product is null, and only id 7 has a photo.
        std::string script =
            "CREATE TABLE pecas (id INTEGER PRIMARY KEY, peso NUMBER(12,3), produto VARCHAR2(60), expedicao DATE, foto BLOB);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500)"
            " INSERT INTO pecas SELECT i, i * 1.5 + 0.125, CASE WHEN i % 10 = 0 THEN NULL ELSE 'Dianteiro Exportação ' || i END,"
            " '2026-12-02 07:30:15', NULL FROM n;"
            "UPDATE pecas SET foto = x'424D00FF10' WHERE id = 7;";
        test::writeSqliteFile(dir_.path("soci.db").toStdString(), script);
        db::ConnectionParams params;
        params.database = dir_.path("soci.db");
        // With 2,500 rows this gives two full blocks and a last one of 500, so a partly filled
        // block is covered as well.
        params.fetchBlockRows = 1000;
        backend_.connect(params);
    }

    test::TempDir dir_;
    db::SociBackend backend_{"sqlite3"};
};

}  // namespace

TEST_F(SociThroughSqlite, FetchesEveryRowInBlocksWithItsValues) {
    std::vector<int> progress;
    backend_.setFetchProgress([&](int rows) {
        progress.push_back(rows);
        return true;
    });
    const auto rows = backend_.fetch("SELECT id, peso, produto, expedicao FROM pecas ORDER BY id", {});
    ASSERT_EQ(rows->rowCount(), 2500);
    // The callback gets running totals, not block sizes, and is first called with 0, before any
    // row has been counted.
    EXPECT_EQ(progress, (std::vector<int>{0, 1000, 2000, 2500}));
    // Row indexes start at 0, so index 41 is id 42, and index 9 below is id 10, whose product is
    // null.
    EXPECT_EQ(rows->asInteger(41, 0), 42);
    EXPECT_DOUBLE_EQ(rows->asDouble(41, 1), 63.125);
    EXPECT_EQ(rows->field(1).type, db::FieldType::Double);
    EXPECT_EQ(rows->asString(41, 2), "Dianteiro Exportação 42");
    EXPECT_TRUE(rows->isNull(9, 2));
    EXPECT_EQ(rows->field(3).type, db::FieldType::DateTimeStamp);
    // A date-time read as a double is a count of days, which fromDays turns back into a date and
    // time, here exact to the second.
    EXPECT_EQ(db::fromDays(rows->asDouble(0, 3)), QDateTime(QDate(2026, 12, 2), QTime(7, 30, 15)));
}

TEST_F(SociThroughSqlite, ABlobComesAsItsBytesAndBindsReachTheStatement) {
    db::ParamList params{db::Param("de"), db::Param("ate")};
    params[0].setAsInteger(6);
    params[1].setAsInteger(8);
    const auto rows = backend_.fetch("SELECT id, foto FROM pecas WHERE id BETWEEN :de AND :ate ORDER BY id", params);
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_TRUE(rows->isNull(0, 1));
    // Row index 1 is id 7. The bytes include a zero and an FF, so reading them as zero-terminated
    // or UTF-8 text would damage them.
    EXPECT_EQ(rows->value(1, 1).toByteArray(), QByteArray::fromHex("424D00FF10"));
    EXPECT_EQ(rows->field(1).type, db::FieldType::Blob);
}

TEST_F(SociThroughSqlite, AFetchRefusedByItsProgressIsCancelledAndTheConnectionGoesOn) {
    // The call with 0 lets the fetch begin, and the one with 1000 refuses it, so it stops after
    // the first of three blocks.
    backend_.setFetchProgress([](int rows) { return rows < 1000; });
    EXPECT_THROW(backend_.fetch("SELECT id, produto FROM pecas", {}), db::FetchCancelled);
    backend_.setFetchProgress({});
    // The count runs on the same backend without a new connect, which shows that the cancelled
    // fetch left the session usable.
    EXPECT_EQ(backend_.fetch("SELECT count(*) FROM pecas", {})->asInteger(0, 0), 2500);
}

TEST(SociOracle, WithoutSocisOracleBackendTheConnectionSaysWhatIsMissingAndNotThePassword) {
    db::Connection connection;
    connection.params().driverId = "oracle";
    connection.params().database = "PLANTA";
    connection.params().userName = "R14";
    connection.params().password = "segredo-da-planta";
    try {
        connection.open();
        // The skip also returns from the test. A DatabaseError of another kind, from an installed
        // backend that cannot reach the database, would still land in the catch below and be held
        // to the same message.
        GTEST_SKIP() << "SOCI's Oracle backend is installed here";
    } catch (const db::DatabaseError& e) {
        const std::string message = e.what();
        // The message has to name both the missing library and the ODBC setting that can be used
        // instead.
        EXPECT_NE(message.find("libsoci_oracle"), std::string::npos) << message;
        EXPECT_NE(message.find("DRIVER=odbc"), std::string::npos) << message;
        EXPECT_EQ(message.find("segredo-da-planta"), std::string::npos) << message;
    }
}
