/*
 * Runs a query in the background on an SQLite connection while the caller keeps using that
 * connection. Each test starts a fetch from a Query, then either takes its rows or failure, or
 * gives it up through abandon, a second start or destruction. A plain count on ITEM afterwards
 * shows that the connection still works.
 */
#include <gtest/gtest.h>

#include "platform/db/BackgroundFetch.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using namespace r14::db;

namespace {

// Long enough that the caller's own statements come while it is still running.
const QStringList kManyRows{QStringLiteral("select a.i * 1000 + b.i numero, 'peça ' || (a.i * 1000 + b.i) texto"),
                            QStringLiteral("  from n a, n b where b.i between 1 and 200 order by 1")};

// N holds 0 to 999, so kManyRows gives 1000 * 200 = 200000 rows, numbered from 0 * 1000 + 1 = 1 to
// 999 * 1000 + 200 = 999200.
class BackgroundFetchOnSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir_.path("plain.db");
        r14::test::writeSqliteFile(path.toStdString(), R"(
            CREATE TABLE ITEM (ID INTEGER, NOME TEXT);
            INSERT INTO ITEM VALUES (1, 'Traseiro');
            CREATE TABLE N (I INTEGER);
            WITH RECURSIVE S(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM S WHERE I < 999) INSERT INTO N SELECT I FROM S;
        )");
        connection_.params().database = path;
        connection_.params().userName = QStringLiteral("tester");
        connection_.open();
    }

    // Members are destroyed in reverse order, so the connection goes before the directory that
    // holds its file.
    r14::test::TempDir dir_;
    Connection connection_;
};

}  // namespace

TEST_F(BackgroundFetchOnSqlite, TheRowsArriveWhileTheCallerRunsItsOwnStatementsOnTheSameConnection) {
    Query background(connection_);
    background.setSql(kManyRows);
    BackgroundFetch fetch;
    fetch.start(background);
    ASSERT_TRUE(fetch.pending());

    Query mine(connection_);
    mine.setSql({QStringLiteral("select nome from item")});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(mine.open().asString(0, 0), QStringLiteral("Traseiro"));

    const std::unique_ptr<Dataset> rows = fetch.take();
    EXPECT_FALSE(fetch.pending());
    // Taking the rows hands them to the caller's Dataset and leaves the query itself inactive.
    EXPECT_FALSE(background.active());
    ASSERT_EQ(rows->rowCount(), 200000);
    EXPECT_EQ(rows->asString(0, 1), QStringLiteral("peça 1"));
    EXPECT_EQ(rows->asString(199999, 1), QStringLiteral("peça 999200"));
}

TEST_F(BackgroundFetchOnSqlite, AFailureComesOutWhereTheRowsAreTakenAndIsDroppedWhenNobodyTakesThem) {
    Query refused(connection_);
    refused.setSql({QStringLiteral("select nada from tabela_que_nao_existe")});
    BackgroundFetch fetch;
    fetch.start(refused);
    EXPECT_THROW(fetch.take(), DatabaseError);

    // The same fetch object and query start again after a failed take; this time the error is
    // dropped with the fetch.
    fetch.start(refused);
    fetch.abandon();
    EXPECT_FALSE(fetch.pending());

    // A fetch still running when a new one starts, or when it goes, is waited for.
    Query background(connection_);
    background.setSql(kManyRows);
    {
        // The inner scope ends the fetch before the query it was started from, which must outlive
        // it.
        BackgroundFetch abandoned;
        abandoned.start(background);
        abandoned.start(background);
    }
    Query after(connection_);
    after.setSql({QStringLiteral("select count(*) from item")});
    EXPECT_EQ(after.open().asString(0, 0), QStringLiteral("1"));
}

// A fetch its owner gives up is stopped, not waited for to its end: this one would count a
// thousand billion rows.
TEST_F(BackgroundFetchOnSqlite, AnAbandonedFetchStopsAndTheConnectionGoesOn) {
    Query endless(connection_);
    endless.setSql({QStringLiteral("select count(*) from n a, n b, n c, n d")});
    BackgroundFetch fetch;
    fetch.start(endless);
    fetch.abandon();
    EXPECT_FALSE(fetch.pending());
    EXPECT_FALSE(endless.active());

    // Started again and given up by the next start, or by going away.
    fetch.start(endless);
    // This start has to stop the count already running on the same query before it can begin its
    // own.
    fetch.start(endless);
    fetch.abandon();
    {
        BackgroundFetch gone;
        gone.start(endless);
    }
    Query after(connection_);
    after.setSql({QStringLiteral("select count(*) from item")});
    EXPECT_EQ(after.open().asString(0, 0), QStringLiteral("1"));
}

// The fetch's own stop leaves the connection's progress to the connection's owner.
TEST_F(BackgroundFetchOnSqlite, TheConnectionsOwnProgressStillWatchesItsFetches) {
    int calls = 0;
    // Returning true lets a fetch go on; the counter only shows whether the callback was reached.
    connection_.setFetchProgress([&calls](int) {
        ++calls;
        return true;
    });
    Query background(connection_);
    background.setSql(kManyRows);
    BackgroundFetch fetch;
    fetch.start(background);
    EXPECT_EQ(fetch.take()->rowCount(), 200000);
    EXPECT_EQ(calls, 0) << "the background fetch is watched by its own stop only";
    Query mine(connection_);
    mine.setSql(kManyRows);
    EXPECT_EQ(mine.open().rowCount(), 200000);
    EXPECT_GT(calls, 0);
    // The callback holds a reference to the local counter, while the connection outlives the test
    // body, so it is removed here.
    connection_.setFetchProgress({});
}

