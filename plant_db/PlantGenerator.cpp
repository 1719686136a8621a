// generatePlant: writes a complete demo plant database.

#include <QString>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "plant_db/CatalogWriter.h"
#include "plant_db/PlantDatabase.h"
#include "plant_db/PlantRecords.h"
#include "plant_db/PlantSql.h"
#include "plant_db/PlantTables.h"
#include "plant_db/ShippingOffice.h"
#include "plant_db/Slaughterhouse.h"
#include "plant_db/Sqlite.h"

namespace r14::plantdb {

namespace {

using namespace sqlite_api;

// The database file's signature ("R14P") and layout version.
constexpr int kApplicationId = 0x52313450;
constexpr int kSchemaVersion = 1;

std::string accountName(const std::string& name, const char* what) {
    const std::string upper = QString::fromStdString(name).trimmed().toUpper().toStdString();
    if (upper.empty() || upper.size() > 30) throw std::invalid_argument(std::string(what) + ": 1 to 30 characters");
    for (char c : upper)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'))
            throw std::invalid_argument(std::string(what) + ": letters, digits, _, $ and # only");
    if (!std::isalpha(static_cast<unsigned char>(upper.front())))
        throw std::invalid_argument(std::string(what) + ": must start with a letter");
    return upper;
}

GeneratorOptions checked(const GeneratorOptions& options) {
    GeneratorOptions result = options;
    if (options.headsPerDay < 1 || options.headsPerDay > 20000)
        throw std::invalid_argument("heads per day: 1 to 20000");
    if (options.days < 1 || options.days > 3660) throw std::invalid_argument("days: 1 to 3660");
    if (!Day::parse(options.firstDay)) throw std::invalid_argument("first day: a date as YYYY-MM-DD");
    result.userName = accountName(options.userName, "user name");
    result.secondUserName = accountName(options.secondUserName, "second user name");
    if (result.userName == result.secondUserName) throw std::invalid_argument("the two user names must differ");
    if (options.userPassword.empty()) throw std::invalid_argument("the user's password is required");
    if (options.rolePassword.empty()) throw std::invalid_argument("the role's password is required");
    return result;
}

void writePlant(sql::sqlite3* db, const GeneratorOptions& options) {
    sql::execScript(db, sql_text::kSchema);
    PlantTables tables(db);
    const Day first = *Day::parse(options.firstDay);

    Prng prng(options.seed);
    Prng salts(options.seed ^ 0x5eedca7e5a175ULL);
    const StorageLayout storage = writeCatalog(tables);
    writeAccounts(tables, options, first.plus(-30), salts);

    Sequences sequences;
    ShippingSchedule schedule;
    Slaughterhouse slaughterhouse(tables, sequences, schedule, storage, prng, options.headsPerDay);
    ShippingOffice shipping(tables, sequences, prng);

    // Day by day: the day's slaughter and receptions, then the loading of what may ship that day.
    int slaughtered = 0;
    for (Day day = first; slaughtered < options.days || day <= schedule.lastDay(day); day = day.plus(1)) {
        if (slaughtered < options.days && (day == first || !day.isSunday())) {
            slaughterhouse.slaughter(day);
            slaughterhouse.receive(day);
            ++slaughtered;
        }
        const bool lastShippingDay = slaughtered == options.days && schedule.lastDay(day) == day;
        for (const catalog::Company& company : catalog::kCompanies)
            shipping.ship(day, company.code, schedule.take(day, company.code), lastShippingDay,
                          slaughterhouse.lastReceptionItem());
    }
}

}  // namespace

void generatePlant(const std::string& path, const GeneratorOptions& requested) {
    const GeneratorOptions options = checked(requested);
    const std::filesystem::path target(path);
    const std::filesystem::path partial = target.string() + ".partial";
    std::error_code ignored;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ignored);
    std::filesystem::remove(partial, ignored);

    try {
        sql::Connection connection(partial.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sql::sqlite3* db = connection.get();
        sql::execScript(db,
                        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;"
                        "PRAGMA cache_size = -131072; PRAGMA temp_store = MEMORY;"
                        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
                        "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
        sql::execScript(db, "BEGIN");
        writePlant(db, options);
        sql::execScript(db, sql_text::kIndexes);
        sql::execScript(db, "COMMIT");
        sql::execScript(db, "ANALYZE");
        connection.close();
    } catch (...) {
        std::filesystem::remove(partial, ignored);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("could not write " + path + ": " + error.message());
    }
}

}  // namespace r14::plantdb
