/*
 * Runs connections, queries, parameters, datasets and the grid model against a small SQLite file,
 * written anew for each test that uses the fixture. The fixture only writes the file and fills in
 * the connection parameters, so a test can change them or install a callback before it opens the
 * connection. From there the path is the same: statement text goes into a query, values are set by
 * parameter name, and opening the query returns a dataset whose rows and columns count from 0.
 * Refusals are checked as exceptions, mostly followed by a look at the state left behind.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/DatasetTableModel.h"
#include "platform/db/Query.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using namespace r14::db;

namespace {

class PlainSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.path("plain.db");
        // The declared types matter as much as the rows: NUMBER(10,3) is expected to read as
        // Double, NUMBER(4,0) as Int16 and DATE as DateTimeStamp. Row 3 is null in everything but
        // its ID.
        r14::test::writeSqliteFile(path_.toStdString(), R"(
            CREATE TABLE ITEM (ID INTEGER, NOME TEXT, PESO NUMBER(10,3), DATA DATE, QTD NUMBER(4,0));
            INSERT INTO ITEM VALUES (1, 'Traseiro', 61.250, '2026-12-01 00:00:00', 12);
            INSERT INTO ITEM VALUES (2, 'Dianteiro', 48.5, '2026-12-02 08:15:00', 7);
            INSERT INTO ITEM VALUES (3, NULL, NULL, NULL, NULL);
        )");
        connection_.params().database = path_;
        connection_.params().userName = QStringLiteral("tester");
    }

    // Members are destroyed in reverse order, so the connection goes before the directory that
    // holds its file.
    r14::test::TempDir dir_;
    QString path_;
    Connection connection_;
};

}  // namespace

TEST_F(PlainSqlite, OpensAndFetchesEveryRowWithTypedFields) {
    connection_.open();
    Query q(connection_);
    q.setSql({QStringLiteral("select id, nome, peso, data, qtd"), QStringLiteral("  from item order by id")});
    Dataset& d = q.open();
    ASSERT_EQ(d.rowCount(), 3);
    // The select writes the column in lower case, yet the field name is expected in upper case.
    EXPECT_EQ(d.field(0).name, "ID");
    EXPECT_STREQ(fieldTypeName(d.field(2).type), "Double");
    EXPECT_STREQ(fieldTypeName(d.field(3).type), "DateTimeStamp");
    EXPECT_STREQ(fieldTypeName(d.field(4).type), "Int16");
    EXPECT_DOUBLE_EQ(d.asDouble(0, 2), 61.25);
    EXPECT_EQ(d.value(1, 3).toDateTime(), QDateTime(QDate(2026, 12, 2), QTime(8, 15)));
    EXPECT_TRUE(d.isNull(2, 1));
}

TEST_F(PlainSqlite, AMissingDatabaseFileIsAnErrorAndIsNotCreated) {
    connection_.params().database = dir_.path("nowhere.db");
    EXPECT_THROW(connection_.open(), DatabaseError);
    // SQLite by default creates a file that is missing, so the exception alone would not show that
    // the path was left untouched.
    EXPECT_FALSE(QFile::exists(dir_.path("nowhere.db")));
    EXPECT_FALSE(connection_.connected());
}

TEST_F(PlainSqlite, NothingIsWrittenToTheDatabase) {
    connection_.open();
    Query q(connection_);
    q.setSql({QStringLiteral("delete from item")});
    EXPECT_THROW(q.execute(), DatabaseError);
    q.setSql({QStringLiteral("select count(*) n from item")});
    // Counting the rows afterwards shows that the delete was refused before it took effect, not
    // merely reported as an error.
    EXPECT_EQ(q.open().asInteger(0, 0), 3);
}

TEST_F(PlainSqlite, AfterConnectRunsOnEveryConnectAndAFailureClosesTheConnection) {
    int runs = 0;
    connection_.afterConnect = [&](Connection&) { ++runs; };
    connection_.open();
    connection_.close();
    connection_.open();
    EXPECT_EQ(runs, 2);
    connection_.close();

    // The query fails inside the callback, so its error has to travel out through open(), and the
    // connection must not stay half open behind it.
    connection_.afterConnect = [](Connection& c) {
        Query q(c);
        q.setSql({QStringLiteral("select nada from tabela_que_nao_existe")});
        q.open();
    };
    EXPECT_THROW(connection_.open(), DatabaseError);
    EXPECT_FALSE(connection_.connected());
}

TEST_F(PlainSqlite, ParametersComeFromTheFinalTextOnly) {
    Query q(connection_);
    // The connection stays closed here: parameters are found from the text alone. Of the six names
    // after a colon, those in the comments and the quoted text do not count, and :Id and :ID are
    // one parameter, which leaves ID and QTD. The "--" comment ends with its own line, so the two
    // entries must not be run together, or :ID and :qtd would be lost in it.
    q.setSql({QStringLiteral("select * from item where id = :Id -- :not_a_param"),
              QStringLiteral("   and nome <> ':no' /* :nor_this */ and id <> :ID and qtd > :qtd")});
    ASSERT_EQ(q.params().size(), 2u);
    EXPECT_EQ(q.params()[0].name(), "ID");
    EXPECT_EQ(q.params()[1].name(), "QTD");
    q.paramByName(QStringLiteral("id")).setAsInteger(2);

    // Changing the text keeps the value of a parameter that is still referenced and drops the rest.
    q.sql()[1] = QStringLiteral("   and peso > :peso");
    // The line was replaced directly in the list that sql() returns, without setSql, so the
    // parameters must follow such edits too. ID is still named in the first line, and PESO takes
    // the place of QTD.
    ASSERT_EQ(q.params().size(), 2u);
    EXPECT_EQ(q.paramByName(QStringLiteral("ID")).value().toInt(), 2);
    // A name the text does not hold gives a null pointer from findParam but an exception from
    // paramByName.
    EXPECT_EQ(q.findParam(QStringLiteral("qtd")), nullptr);
    EXPECT_THROW(q.paramByName(QStringLiteral("qtd")), std::out_of_range);
}

TEST_F(PlainSqlite, BindsTypedValuesAndNullsTypedAsText) {
    connection_.open();
    Query q(connection_);
    // Each name appears twice and takes one value for both places. A null makes its "is null" half
    // true, which switches that filter off.
    q.setSql({QStringLiteral("select id from item where (nome = :nome or :nome is null) and (data >= :desde or :desde is null)"),
              QStringLiteral(" order by id")});
    q.paramByName(QStringLiteral("nome")).setAsString(QStringLiteral("Dianteiro"));
    q.paramByName(QStringLiteral("desde")).clear();
    EXPECT_EQ(q.open().rowCount(), 1);

    // An empty text is a null, as on Oracle.
    q.paramByName(QStringLiteral("nome")).setAsString(QString());
    // With the name filter off, the date decides: row 1 is from 1 December, row 2 is at 08:15 on
    // the 2nd and passes midnight of that day, and row 3 has a null date, which no comparison
    // accepts.
    q.paramByName(QStringLiteral("desde")).setAsDate(QDate(2026, 12, 2));
    Dataset& d = q.open();
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.asInteger(0, 0), 2);

    // One second after row 2's 08:15:00, so the last matching row drops out.
    q.paramByName(QStringLiteral("desde")).setAsDateTime(QDateTime(QDate(2026, 12, 2), QTime(8, 15, 1)));
    EXPECT_EQ(q.open().rowCount(), 0);
}

TEST_F(PlainSqlite, AParameterWithoutAValueIsAnError) {
    connection_.open();
    Query q(connection_);
    q.setSql({QStringLiteral("select id from item where id = :id")});
    // A parameter that was never set is refused, unlike one emptied with clear(), which is bound
    // as a null.
    EXPECT_THROW(q.open(), DatabaseError);
}

TEST_F(PlainSqlite, AStatementTheDatabaseRejectsCarriesItsMessage) {
    connection_.open();
    Query q(connection_);
    q.setSql({QStringLiteral("select coluna_nenhuma from item")});
    try {
        q.open();
        FAIL() << "expected an error";
    } catch (const DatabaseError& e) {
        // The statement names the column in lower case, but the message is searched for it in
        // upper case.
        EXPECT_NE(std::string(e.what()).find("COLUNA_NENHUMA"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.active());
}

TEST_F(PlainSqlite, TableModelShowsTheDatasetForGrids) {
    connection_.open();
    Query q(connection_);
    // Quoted aliases must keep their case and accents, because the model shows them as column
    // headings.
    q.setSql({QStringLiteral("select id \"Código\", nome \"Descrição\" from item order by id")});
    DatasetTableModel model;
    // The model is given a pointer to the dataset that the query returned by reference; q is
    // declared first and so outlives the model.
    model.setDataset(&q.open());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Dianteiro");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST(ConnectionSettings, UnknownDriverIsRefusedAndExtraParamsIgnoreCase) {
    Connection c;
    c.params().driverId = QStringLiteral("mysql");
    EXPECT_THROW(c.open(), DatabaseError);
    c.params().setExtraParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"));
    EXPECT_EQ(c.params().extraParam(QStringLiteral("default company")).value_or(QString()), "7");
    // Setting a null text makes the entry absent, whatever the case of the name it was stored
    // under.
    c.params().setExtraParam(QStringLiteral("Default Company"), QString());
    EXPECT_FALSE(c.params().extraParam(QStringLiteral("DEFAULT COMPANY")).has_value());
}

TEST_F(PlainSqlite, AFetchReportsItsProgressAndStopsWhenToldTo) {
    // A statement long enough to call back many times: an unindexed self-join of 3,000 rows.
    r14::test::writeSqliteFile(path_.toStdString(), R"(
        CREATE TABLE N (I INTEGER);
        WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < 3000) INSERT INTO N SELECT I FROM S;
    )");
    connection_.open();
    Query q(connection_);
    q.setSql({QStringLiteral("select a.i from n a, n b where a.i = b.i order by a.i desc")});
    int calls = 0;
    // No row count can be -1, so a value of 0 or more later proves that the callback stored one.
    int lastRows = -1;
    connection_.setFetchProgress([&](int rows) {
        ++calls;
        lastRows = rows;
        return true;
    });
    EXPECT_EQ(q.open().rowCount(), 3000);
    EXPECT_GT(calls, 1);
    EXPECT_GE(lastRows, 0);

    // Stopped by the callback: the fetch ends as cancelled, and the connection stays usable.
    connection_.setFetchProgress([](int) { return false; });
    EXPECT_THROW(q.open(), FetchCancelled);
    // An empty function takes the callback away, so the same query now runs to its end.
    connection_.setFetchProgress({});
    EXPECT_EQ(q.open().rowCount(), 3000);

    // Kept across a reconnect.
    connection_.setFetchProgress([](int) { return false; });
    connection_.close();
    connection_.open();
    EXPECT_THROW(q.open(), FetchCancelled);
}

TEST_F(PlainSqlite, ClearedParametersComeBackEmptyFromTheSameText) {
    connection_.open();
    Query q(connection_);
    q.setSql({QStringLiteral("select nome from item where id = :id")});
    q.paramByName(QStringLiteral("ID")).setAsInteger(2);
    EXPECT_EQ(q.open().asString(0, 0), "Dianteiro");
    q.clearParams();
    // The text is the same as before, so a setSql that skipped unchanged text would leave the
    // cleared parameter missing. It must come back, and without its old value of 2.
    q.setSql({QStringLiteral("select nome from item where id = :id")});
    ASSERT_NE(q.findParam(QStringLiteral("id")), nullptr);
    EXPECT_TRUE(q.findParam(QStringLiteral("id"))->isNull());
}
