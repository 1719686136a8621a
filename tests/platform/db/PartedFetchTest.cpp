/*
 * Splits one sorted statement into day ranges, fetches them in parallel with fetchInParts and
 * checks that the merged rows equal those of the undivided statement. The fixture fills 40 days of
 * pieces and builds one parameter list per range; the tests then cover order, progress, cancelling
 * and a failing part. The last test covers plainOrderColumns, which decides from the SQL text
 * which columns such a merge can use.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/PartedFetch.h"
#include "platform/db/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using namespace r14::db;

namespace {

// Pieces of 40 days, 5,000 a day, sorted on a group and a number that run across the days: the
// days' halves interleave in the result.
const QString kPieces = QStringLiteral(
    "select p.dia, case mod(p.n, 3) when 0 then 'Dianteiro' when 1 then 'Traseiro' end grupo, mod(p.n, 997) numero, "
    "       'peça ' || p.dia || '-' || p.n peca, 1 / (case when p.dia = :DIA_RECUSADO then 0 else 1 end) conta "
    "  from peca p where p.dia between :PRIMEIRO and :ULTIMO "
    " order by grupo, numero, dia, peca");

class FetchInPartsOnSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir_.path("plain.db");
        // N runs from 0 to 199999 and the day is N / 5000 + 1 in whole numbers: 4999 is still day
        // 1, 5000 begins day 2 and 199999 falls on day 40.
        r14::test::writeSqliteFile(path.toStdString(), R"(
            CREATE TABLE PECA (DIA INTEGER, N INTEGER);
            WITH RECURSIVE S(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM S WHERE I < 199999)
            INSERT INTO PECA SELECT I / 5000 + 1, I FROM S;
        )");
        connection_.params().database = path;
        connection_.params().userName = QStringLiteral("tester");
        connection_.open();
    }

    // The query is never opened; it only parses the statement so that its parameters can be set by
    // name. Day 0 does not exist, so the default refuses nothing.
    ParamList params(int primeiro, int ultimo, int recusado = 0) {
        Query query(connection_);
        query.setSql({kPieces});
        query.paramByName(QStringLiteral("PRIMEIRO")).setAsInteger(primeiro);
        query.paramByName(QStringLiteral("ULTIMO")).setAsInteger(ultimo);
        query.paramByName(QStringLiteral("DIA_RECUSADO")).setAsInteger(recusado);
        return query.params();
    }

    // The 40 days in `count` parts of consecutive days.
    std::unique_ptr<Dataset> fetchParts(int count, const FetchProgress& progress = {}, int recusado = 0) {
        // Each part starts one day after the previous one ends, even when 40 does not divide
        // evenly: two parts take days 1-20 and 21-40, five take 1-8, 9-16 and so on to 33-40.
        std::vector<ParamList> parts;
        for (int part = 0; part < count; ++part) parts.push_back(params(40 * part / count + 1, 40 * (part + 1) / count, recusado));
        // The merge compares only GRUPO and NUMERO, though the statement sorts on DIA and PECA as
        // well. That suffices because the parts go in by rising day and ties are taken from the
        // earlier part.
        return fetchInParts(connection_, kPieces, parts, {QStringLiteral("GRUPO"), QStringLiteral("NUMERO")}, progress);
    }
    std::unique_ptr<Dataset> fetchHalves(const FetchProgress& progress = {}, int recusado = 0) {
        return fetchParts(2, progress, recusado);
    }

    r14::test::TempDir dir_;
    Connection connection_;
};

}  // namespace

TEST_F(FetchInPartsOnSqlite, ThePartsMergeIntoTheWholeStatementsRowsInItsOrder) {
    ASSERT_TRUE(connection_.runsStatementsInProcess());
    // The statement's four sort columns leave no two rows tied, so this result can be compared
    // with the merged one row by row.
    const std::unique_ptr<Dataset> whole = connection_.fetch(kPieces, params(1, 40));
    ASSERT_EQ(whole->rowCount(), 200000);
    // As many parts as threads, and more parts than threads (each thread takes the next).
    for (const int count : {2, 5}) {
        const std::unique_ptr<Dataset> merged = fetchParts(count);
        ASSERT_NE(merged, nullptr);
        ASSERT_EQ(merged->rowCount(), 200000) << count;
        for (int row = 0; row < whole->rowCount(); ++row)
            for (int column = 0; column < whole->fieldCount(); ++column)
                ASSERT_EQ(merged->value(row, column), whole->value(row, column)) << count << " parts, " << row << " " << column;
    }
    // The connection is free for the next statement.
    EXPECT_EQ(connection_.fetch(QStringLiteral("select count(*) from peca"), {})->asString(0, 0), "200000");
}

TEST_F(FetchInPartsOnSqlite, ProgressCountsEveryPartOnTheCallersThreadAndARefusalStopsThemAll) {
    const std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    int lastCount = 0;
    // Returning false from the callback asks for the stop, which reaches the caller as
    // FetchCancelled. The plain locals need no lock as long as the callback stays on the calling
    // thread, which is checked below.
    EXPECT_THROW(fetchHalves([&](int rows) {
                     otherThread |= std::this_thread::get_id() != caller;
                     lastCount = rows;
                     return rows < 30000;
                 }),
                 FetchCancelled);
    EXPECT_FALSE(otherThread);
    EXPECT_GE(lastCount, 30000);

    int highest = 0;
    const std::unique_ptr<Dataset> merged = fetchHalves([&](int rows) {
        highest = std::max(highest, rows);
        return true;
    });
    EXPECT_GT(highest, 100000);  // more than the calling thread's half alone
    EXPECT_LE(highest, 200000);
    EXPECT_EQ(merged->rowCount(), 200000);
}

TEST_F(FetchInPartsOnSqlite, APartsFailureIsThrownRatherThanTheStopItCausedInTheOthers) {
    // Of the five parts, day 5 lies in the first (1-8) and day 35 in the last (33-40), so the
    // failure comes once from either end of the list.
    for (const int recusado : {5, 35}) {
        try {
            fetchParts(5, {}, recusado);
            ADD_FAILURE() << "day " << recusado << " fetched";
        } catch (const FetchCancelled&) {
            ADD_FAILURE() << "day " << recusado << ": the stop was thrown";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("divisor is equal to zero"), std::string::npos) << e.what();
        }
    }
    // A failed fetch must leave the connection ready for the next statement.
    EXPECT_EQ(connection_.fetch(QStringLiteral("select count(*) from peca"), {})->asString(0, 0), "200000");
}

TEST(PlainOrderColumns, OnlyAFinalOrderOfPlainColumnsAscendingIsMerged) {
    struct Case {
        const char* sql;
        QStringList columns;
    };
    // Unquoted names come back in upper case and quoted ones as written. An empty list means that
    // the order cannot be merged: positions, descending order, nulls first, qualified names and
    // expressions all lead there, even when only one of several columns is of that kind. "asc
    // nulls last" is accepted because it spells out the order the merge keeps.
    const Case cases[] = {
        {"select * from (select a, b from t union all select a, b from u)\n ORDER BY GRUPO, DATA_SAIDA, BANDA",
         {"GRUPO", "DATA_SAIDA", "BANDA"}},
        {"select a from t order by a", {"A"}},
        {"select a from t order  by\n a ,b asc nulls last", {"A", "B"}},
        {"select \"a\" from t order by \"a\"", {"a"}},
        // an ORDER BY in a comment, a literal or an inner query is not the statement's
        {"select a, b from t order by b -- order by a", {"B"}},
        {"select a, b from t /* order by a */", {}},
        {"select a, 'order by a' from t", {}},
        {"select a from t where b in (select b from u order by b)", {}},
        {"select a from t order by a, (select max(b) from u)", {}},
        {"select a from t", {}},
        {"select a from t order by 1", {}},
        {"select a from t order by a desc", {}},
        {"select a from t order by a nulls first", {}},
        {"select a from t order by t.a", {}},
        {"select a from t order by nvl(a, 0)", {}},
        {"select * from (select a from t order by a) x", {}},
        {"select a from t order by", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(plainOrderColumns(QString::fromUtf8(c.sql)), c.columns) << c.sql;
}
