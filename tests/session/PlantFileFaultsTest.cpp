// The plant file changing under a connected module: truncated, overwritten, replaced, or locked by
// a program that writes it. Each ends in a message for the user, never in a signal. On the embedded
// connection the message says what became of the file and the next statement connects again; a
// locked file is waited for a few seconds, and then the message says it is locked, never that the
// file is not a plant's. Through the SQLite ODBC driver the driver words the message, and a file
// replaced by another stays the one the connection opened.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "plant_db/Sqlite.h"
#include "platform/db/Query.h"
#include "support/GeneratedPlant.h"

using namespace r14;

namespace {

constexpr const char* kUser = "R14ARQUIVO";
constexpr const char* kPassword = "senha-arquivo";
constexpr const char* kRole = "papel-arquivo";
// Reads a table that none of the connection's own statements reads: its pages come from the file.
constexpr const char* kScan = "select id_lote_entrada, peso, codigo_sif from torva_pcp.lote_entrada";

// As test::connectedHolder chooses.
bool throughOdbc() {
    return !qEnvironmentVariable("R14_TEST_PLANT_EXTENSION").isEmpty();
}

// One plant for the whole program; each case spoils a copy of its own.
const QString& pristinePlant() {
    static test::TempDir dir;
    static const QString path = [] {
        plantdb::GeneratorOptions options;
        options.headsPerDay = 120;
        options.days = 3;
        options.userName = kUser;
        options.userPassword = kPassword;
        options.rolePassword = kRole;
        const QString file = dir.path("planta.db");
        plantdb::generatePlant(file.toStdString(), options);
        return file;
    }();
    return path;
}

void copyOver(const QString& from, const QString& to) {
    const QString next = to + ".nova";
    QFile::remove(next);
    std::error_code replaced;
    if (QFile::copy(from, next)) std::filesystem::rename(next.toStdWString(), to.toStdWString(), replaced);
    if (!QFileInfo::exists(to) || QFileInfo::exists(next) || replaced)
        throw std::runtime_error("cannot copy " + from.toStdString() + " over " + to.toStdString());
}

class PlantCopy {
public:
    PlantCopy() : path_(dir_.path("planta.db")) { copyOver(pristinePlant(), path_); }
    const QString& path() const { return path_; }
    std::unique_ptr<session::TGlobal_Library> connect() const {
        return test::connectedHolder(path_, kUser, kPassword, kRole);
    }

private:
    test::TempDir dir_;
    QString path_;
};

int scannedRows(db::Connection& connection) {
    db::Query query(connection);
    query.setSql({kScan});
    return query.open().rowCount();
}

// The message of the DatabaseError `run` ends in; empty when it ends well.
std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const db::DatabaseError& e) {
        return e.what();
    }
    return {};
}

// A program writing the plant: it holds the file's exclusive lock until released.
class WriterLock {
public:
    explicit WriterLock(const QString& path) : connection_(path.toStdString(), SQLITE_OPEN_READWRITE) {
        plantdb::sql::execScript(connection_.get(), "BEGIN EXCLUSIVE");
    }

private:
    plantdb::sql::Connection connection_;  // closing it ends the transaction
};

void truncateTo(const QString& path, qint64 size) {
    if (!QFile::resize(path, size)) throw std::runtime_error("cannot truncate " + path.toStdString());
}

void overwriteWithText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("isto não é uma planta\n") < 0)
        throw std::runtime_error("cannot overwrite " + path.toStdString());
}

}  // namespace

TEST(PlantFileFaults, AFileSpoiledBetweenTwoStatementsEndsInAMessageAndTheNextStatementConnectsAgain) {
    struct Case {
        const char* fault;
        std::function<void(const QString&)> spoil;
        const char* message;  // in the embedded connection's message
        bool failsThroughOdbc;
    };
    const Case cases[] = {
        {"truncated to nothing", [](const QString& path) { truncateTo(path, 0); }, "foi truncado", true},
        {"truncated after its first pages", [](const QString& path) { truncateTo(path, 8192); }, "foi truncado", true},
        {"overwritten with text", overwriteWithText, "não é mais um banco SQLite", true},
        {"replaced by another plant", [](const QString& path) { copyOver(pristinePlant(), path); }, "foi substituído",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
#if defined(_WIN32)
        // Windows refuses to replace a file that a program holds open: that fault cannot happen.
        if (std::string(c.fault) == "replaced by another plant") continue;
#endif
        PlantCopy plant;
        auto holder = plant.connect();
        db::Connection& connection = holder->DBXConnection;
        const int rows = scannedRows(connection);
        ASSERT_GT(rows, 1000);
        {
            // The statement before reads its own pages, as a report run does before the long one.
            db::Query company(connection);
            company.setSql({"select razao_social from torva_fis.empresa where codigo_empresa = 1"});
            company.open();
        }
        c.spoil(plant.path());
        const std::string message = failureOf([&] { scannedRows(connection); });
        if (throughOdbc()) {
            EXPECT_EQ(!message.empty(), c.failsThroughOdbc) << message;
            continue;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find(plant.path().toStdString()), std::string::npos) << message;
        // The plant back in its place: the next statement connects to it again.
        copyOver(pristinePlant(), plant.path());
        EXPECT_EQ(scannedRows(connection), rows);
    }
}

TEST(PlantFileFaults, AFileTruncatedUnderAFetchEndsTheFetchWithAMessage) {
    PlantCopy plant;
    auto holder = plant.connect();
    db::Connection& connection = holder->DBXConnection;
    bool truncated = false;
    const std::string message = failureOf([&] {
        db::FetchProgressScope watching(connection, [&](int) {
            if (!truncated) truncateTo(plant.path(), 8192);
            truncated = true;
            return true;
        });
        scannedRows(connection);
    });
    ASSERT_TRUE(truncated);
    if (throughOdbc()) {
        EXPECT_FALSE(message.empty());
        return;
    }
    EXPECT_NE(message.find("foi truncado"), std::string::npos) << message;
}

TEST(PlantFileFaults, AFileLockedByAWriterIsWaitedForThenSaidToBeLocked) {
    struct Case {
        const char* moment;
        bool whileConnecting;
    };
    for (const Case& c : {Case{"while connecting", true}, Case{"between two statements", false}}) {
        SCOPED_TRACE(c.moment);
        // The SQLite ODBC driver waits for the file while it connects, before the plant's extension
        // is loaded, as long as the data source's Timeout says (100 s unless it says otherwise).
        if (c.whileConnecting && throughOdbc()) continue;
        PlantCopy plant;
        std::unique_ptr<session::TGlobal_Library> holder = c.whileConnecting ? nullptr : plant.connect();
        std::optional<WriterLock> writer(std::in_place, plant.path());
        const std::string message = failureOf([&] {
            if (c.whileConnecting) holder = plant.connect();
            else scannedRows(holder->DBXConnection);
        });
        EXPECT_TRUE(message.find("bloqueado") != std::string::npos || message.find("locked") != std::string::npos)
            << message;
        EXPECT_EQ(message.find("not a plant database"), std::string::npos) << message;
        // Once the writer is done, the same statement goes through.
        writer.reset();
        if (!holder) holder = plant.connect();
        EXPECT_GT(scannedRows(holder->DBXConnection), 1000);
    }
}

TEST(PlantFileFaults, AStatementWaitsForAWriterThatFinishesSoon) {
    PlantCopy plant;
    auto holder = plant.connect();
    auto writer = std::make_unique<WriterLock>(plant.path());
    std::thread finishing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.reset();
    });
    const std::string message = failureOf([&] { scannedRows(holder->DBXConnection); });
    finishing.join();
    EXPECT_EQ(message, "");
}

// The logon itself, as the plant's extension runs it on an ODBC connection that has read the file
// before: a file a writer holds locked is said to be locked; one without the plant's accounts is
// still no plant database.
TEST(PlantFileFaults, ALogOnTellsALockedPlantFromAFileThatIsNoPlant) {
    struct Case {
        const char* file;
        bool plant;
        const char* message;
    };
    for (const Case& c : {Case{"a plant a writer holds locked", true, "bloqueado"},
                          Case{"a SQLite file without the accounts", false, "not a plant database"}}) {
        SCOPED_TRACE(c.file);
        PlantCopy copy;
        if (!c.plant) {
            plantdb::sql::Connection writing(copy.path().toStdString(), SQLITE_OPEN_READWRITE);
            plantdb::sql::execScript(writing.get(), "DROP TABLE \"SEGURANCA.USUARIO_BANCO\"");
        }
        plantdb::sql::Connection connection(copy.path().toStdString(), SQLITE_OPEN_READONLY);
        plantdb::sql::execScript(connection.get(), "SELECT count(*) FROM sqlite_master");
        std::optional<WriterLock> writer;
        if (c.plant) writer.emplace(copy.path());
        std::string message;
        try {
            plantdb::logOn(connection.get(), kUser, kPassword);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        if (!writer) continue;
        writer.reset();
        plantdb::logOn(connection.get(), kUser, kPassword);
        EXPECT_EQ(plantdb::sessionInfo(connection.get())->userName, kUser);
    }
}
