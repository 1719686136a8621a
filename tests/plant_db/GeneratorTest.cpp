// The generator: same options give the same database, the options are checked, and a file is
// either complete or absent.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <filesystem>
#include <fstream>

#include "PlantFixture.h"

namespace r14::plantdb::testing {
namespace {

// A digest of every row of every table, in table and rowid order.
QByteArray contentDigest(const std::string& path) {
    // Reads the table names to the end before any rows, and fixes the order of both, so that equal
    // content gives an equal digest.
    sql::Connection connection = openPlant(path);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::vector<std::string> tables;
    {
        sql::Statement names(connection.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (names.step()) tables.push_back(names.text(0));
    }
    for (const std::string& table : tables) {
        // Adding the name makes the digest change when the same rows sit in another table.
        digest.addData(QByteArray::fromStdString(table));
        sql::Statement rows(connection.get(), "SELECT * FROM \"" + table + "\" ORDER BY rowid");
        const int columns = sqlite_api::sqlite3_column_count(rows.get());
        while (rows.step()) {
            for (int c = 0; c < columns; ++c) {
                // The type goes in before the text, so the number 1 differs from the text '1', and
                // NULL from an empty text.
                digest.addData(QByteArray::number(sqlite_api::sqlite3_column_type(rows.get(), c)));
                digest.addData(QByteArray::fromStdString(rows.text(c)));
            }
        }
    }
    return digest.result().toHex();
}

QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // ASSERT_TRUE needs a function that returns void, so a failed open is recorded here and the
    // function goes on to return no bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(Generator, SameOptionsGiveTheSameFile) {
    const std::string first = scratchPath("same-1.db"), second = scratchPath("same-2.db");
    generatePlant(first, smallPlantOptions(11));
    generatePlant(second, smallPlantOptions(11));
    // The digest compares rows and the bytes compare the whole file. If only the second check
    // fails, the content is the same but its layout in the file differs.
    EXPECT_EQ(contentDigest(first), contentDigest(second));
    EXPECT_EQ(fileBytes(first), fileBytes(second));
}

TEST(Generator, AnotherSeedGivesAnotherPlant) {
    const std::string first = scratchPath("seed-1.db"), second = scratchPath("seed-2.db");
    generatePlant(first, smallPlantOptions(11));
    generatePlant(second, smallPlantOptions(12));
    EXPECT_NE(contentDigest(first), contentDigest(second));
    // Looks at the weights on their own, so that a difference in some other column alone is not
    // enough to pass.
    const std::string weights = "SELECT group_concat(PESO, ';') FROM \"TORVA_PCP.QUARTEIO\"";
    EXPECT_NE(text(openPlant(first).get(), weights), text(openPlant(second).get(), weights));
}

TEST(Generator, SizeFollowsHeadsAndDays) {
    struct Case {
        int heads, days;
    };
    // The expected number of carcasses is heads times days, for example 25 * 2 = 50.
    for (const Case c : {Case{10, 1}, Case{25, 2}, Case{40, 4}}) {
        GeneratorOptions options = smallPlantOptions();
        options.headsPerDay = c.heads;
        options.days = c.days;
        const std::string path = scratchPath("size-" + std::to_string(c.heads) + "-" + std::to_string(c.days) + ".db");
        generatePlant(path, options);
        sql::Connection db = openPlant(path);
        SCOPED_TRACE(path);
        // Counts only carcasses of lots with a SEQUENCIA below 900; the others come on top of the
        // requested size.
        EXPECT_EQ(integer(db.get(), R"(SELECT count(*) FROM "TORVA_PEC.REGISTRO_ABATE" WHERE ID_LOTE_ABATE IN
                                       (SELECT ID_LOTE_ABATE FROM "TORVA_PEC.LOTE_ABATE" WHERE SEQUENCIA < 900))"),
                  c.heads * c.days);
        // Distinct dates are counted because a day may have several lots.
        EXPECT_EQ(integer(db.get(), R"(SELECT count(DISTINCT DATA_ABATE) FROM "TORVA_PEC.LOTE_ABATE"
                                        WHERE SEQUENCIA < 900)"),
                  c.days);
    }
}

TEST(Generator, SkipsSundaysAfterTheFirstDay) {
    GeneratorOptions options = smallPlantOptions();
    // Three days from Friday the 6th give the 6th, 7th and 9th, as the 8th is a Sunday.
    options.firstDay = "2026-11-06";  // a Friday
    options.days = 3;
    const std::string path = scratchPath("sundays.db");
    generatePlant(path, options);
    sql::Connection db = openPlant(path);
    EXPECT_EQ(text(db.get(), R"(SELECT group_concat(DATA_ABATE, ',') FROM (SELECT DISTINCT DATA_ABATE
                                  FROM "TORVA_PEC.LOTE_ABATE" WHERE SEQUENCIA < 900 ORDER BY 1))"),
              "2026-11-06 00:00:00,2026-11-07 00:00:00,2026-11-09 00:00:00");
    // strftime('%w') gives '0' for a Sunday, so the movements of the order lots must keep off
    // Sundays as well.
    EXPECT_EQ(integer(db.get(), R"(SELECT count(*) FROM "TORVA_VEN.ITEM_PEDIDO_LOTE"
                                     WHERE strftime('%w', DATA_MOVIMENTACAO) = '0')"),
              0);
}

TEST(Generator, RejectsBadOptions) {
    struct Case {
        const char* what;
        // Spoils one option of an otherwise valid set, so a refusal can only come from that
        // option. A plain function pointer will do because the lambdas capture nothing.
        void (*spoil)(GeneratorOptions&);
    };
    const Case cases[] = {
        {"no heads", [](GeneratorOptions& o) { o.headsPerDay = 0; }},
        {"no days", [](GeneratorOptions& o) { o.days = 0; }},
        {"not a date", [](GeneratorOptions& o) { o.firstDay = "02/11/2026"; }},
        {"no such date", [](GeneratorOptions& o) { o.firstDay = "2026-02-30"; }},
        {"no password", [](GeneratorOptions& o) { o.userPassword.clear(); }},
        {"no role password", [](GeneratorOptions& o) { o.rolePassword.clear(); }},
        {"bad user name", [](GeneratorOptions& o) { o.userName = "1 USER"; }},
        {"same user twice", [](GeneratorOptions& o) { o.secondUserName = "r14test"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorOptions options = smallPlantOptions();
        c.spoil(options);
        const std::string path = scratchPath(std::string("bad-") + c.what + ".db");
        EXPECT_THROW(generatePlant(path, options), std::invalid_argument);
        // Neither the target nor its partial file may exist, which means the options are checked
        // before anything is written.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    }
}

TEST(Generator, ReplacesAnExistingFileAndLeavesNoPartialFile) {
    const std::string path = scratchPath("replaced.db");
    // The old content is no SQLite database, so the generator has to replace the file and cannot
    // open and update it.
    std::ofstream(path) << "not a database";
    generatePlant(path, smallPlantOptions());
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    // Confirms that the new file took the place of the old one, which a missing partial file alone
    // would not show.
    EXPECT_EQ(integer(openPlant(path).get(), "PRAGMA application_id"), 0x52313450);
}

TEST(Generator, CreatesTheFolderOfTheFile) {
    // The test does not create "out/nested", so the generator has to make both levels.
    const std::string path = scratchPath("out/nested/plant.db");
    generatePlant(path, smallPlantOptions());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(Generator, KeepsOnlyPasswordHashes) {
    // Searches the raw bytes and not the tables, so a password in clear is found wherever it lies
    // in the file.
    const QByteArray bytes = fileBytes(smallPlantPath());
    for (const char* secret : {kPassword, kSecondPassword, kRolePassword})
        EXPECT_FALSE(bytes.contains(secret)) << "the file holds a password in clear";
}

}  // namespace
}  // namespace r14::plantdb::testing
