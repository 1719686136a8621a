// The slaughter days: from the first day or up to the last day, and never past 9999-12-31.

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "PlantFixture.h"

namespace r14::plantdb::testing {
namespace {

// Two heads a day are enough here, as these tests look at dates and generate many plants.
GeneratorOptions tinyPlant() {
    GeneratorOptions options = smallPlantOptions();
    options.headsPerDay = 2;
    return options;
}

// Joins the distinct lot dates in ascending order, cut to their ten-character day. Lots with a
// SEQUENCIA of 900 or more are left out, since they do not count towards the requested days.
std::string slaughterDates(const std::string& path) {
    return *text(openPlant(path).get(), R"(SELECT group_concat(substr(DATA_ABATE, 1, 10), ',') FROM (SELECT DISTINCT
                                             DATA_ABATE FROM "TORVA_PEC.LOTE_ABATE" WHERE SEQUENCIA < 900 ORDER BY 1))");
}

// Every text value of the plant that starts like a date with a five-digit year.
std::int64_t datesPastYear9999(const std::string& path) {
    sql::Connection db = openPlant(path);
    std::vector<std::pair<std::string, std::string>> columns;
    {
        sql::Statement all(db.get(), R"(SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c
                                        WHERE m.type = 'table')");
        while (all.step()) columns.emplace_back(all.text(0), all.text(1));
    }
    std::int64_t found = 0;
    // The pattern wants five digits before the first hyphen: '10000-01-01' matches, while
    // '9999-12-31' does not because its fifth character is the hyphen.
    for (const auto& [table, column] : columns)
        found += *integer(db.get(), "SELECT count(*) FROM \"" + table + "\" WHERE \"" + column +
                                        "\" GLOB '[0-9][0-9][0-9][0-9][0-9]-*'");
    return found;
}

TEST(GeneratorDays, TheLastDayEndsTheSlaughterDaysEvenOnASunday) {
    struct Case {
        const char* lastDay;
        int days;
        const char* dates;
    };
    // Days are counted back from the last one. Three days up to Monday the 14th are the 14th, 12th
    // and 11th, but a Sunday that is itself the last day is kept.
    const Case cases[] = {
        {"2026-12-05", 5, "2026-12-01,2026-12-02,2026-12-03,2026-12-04,2026-12-05"},
        {"2026-12-14", 3, "2026-12-11,2026-12-12,2026-12-14"},  // Sunday the 13th skipped
        {"2026-12-13", 3, "2026-12-11,2026-12-12,2026-12-13"},  // a Sunday as the last day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastDay);
        GeneratorOptions options = tinyPlant();
        options.lastDay = c.lastDay;
        options.days = c.days;
        const std::string path = scratchPath(std::string("last-") + c.lastDay + ".db");
        generatePlant(path, options);
        EXPECT_EQ(slaughterDates(path), c.dates);
    }
    // The same days named by their first day: the same file.
    GeneratorOptions fromFirst = tinyPlant();
    fromFirst.firstDay = "2026-12-01";
    fromFirst.days = 5;
    generatePlant(scratchPath("first-2026-12-01.db"), fromFirst);
    QFile a(QString::fromStdString(scratchPath("first-2026-12-01.db"))), b(QString::fromStdString(scratchPath("last-2026-12-05.db")));
    // Both files must open, or two empty reads would compare as equal.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(GeneratorDays, NoDateOfThePlantGoesPast9999) {
    GeneratorOptions latest = tinyPlant();
    // The latest first day this test expects to be accepted. All tables are searched afterwards,
    // because the plant holds other dates than those of the slaughter.
    latest.firstDay = "9999-12-29";
    latest.days = 1;
    const std::string path = scratchPath("latest.db");
    generatePlant(path, latest);
    EXPECT_EQ(datesPastYear9999(path), 0);

    struct Case {
        const char* firstDay;
        const char* lastDay;
        int days;
    };
    // Three days from 9999-12-28 reach the 30th, one past the day accepted above. Five days back
    // from 1900-01-03 run into 1899.
    const Case refused[] = {
        {"9999-12-28", "", 3}, {"", "9999-12-31", 1}, {"", "10000-01-01", 1}, {"", "1900-01-03", 5},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.firstDay) + c.lastDay);
        GeneratorOptions options = tinyPlant();
        // An empty first day leaves the one from tinyPlant() in place.
        if (*c.firstDay) options.firstDay = c.firstDay;
        options.lastDay = c.lastDay;
        options.days = c.days;
        const std::string out = scratchPath("refused.db");
        EXPECT_THROW(generatePlant(out, options), std::invalid_argument);
        // The options must be refused before a file appears at the target.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
}  // namespace r14::plantdb::testing
