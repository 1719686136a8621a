// generatePlant: writes a complete demo plant database; r14-plantgen's command line.

#include <QString>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>

#include "plant_db/CatalogWriter.h"
#include "plant_db/PlantGenerator.h"
#include "plant_db/PlantRecords.h"
#include "plant_db/PlantSql.h"
#include "plant_db/PlantTables.h"
#include "plant_db/ShippingOffice.h"
#include "plant_db/Slaughterhouse.h"
#include "plant_db/Sqlite.h"
#include "platform/system/ProgramText.h"

namespace r14::plantdb {

namespace {

using namespace sqlite_api;

// The database file's signature ("R14P") and layout version.
constexpr int kApplicationId = 0x52313450;
constexpr int kSchemaVersion = 1;

// Trims and upper-cases first, so " r14demo " is accepted and becomes "R14DEMO". The limit of 30
// is counted in UTF-8 bytes of that result. `what` only names the option in the error message.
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

// The first and the last slaughter day.
struct SlaughterDays {
    Day first, last;
};

// Turns an unparsable date into an exception that names the option, so callers can use the result
// without testing it.
Day requireDay(const std::string& text, const char* what) {
    const std::optional<Day> day = Day::parse(text);
    if (!day) throw std::invalid_argument(std::string(what) + ": a date as YYYY-MM-DD from 1900-01-01 on");
    return *day;
}

// The first day counts even on a Sunday, and so does the last day when it is given; the days
// between skip Sundays.
SlaughterDays slaughterDays(const GeneratorOptions& options) {
    const bool fromLast = !options.lastDay.empty();
    const Day given = requireDay(fromLast ? options.lastDay : options.firstDay, fromLast ? "last day" : "first day");
    const int step = fromLast ? -1 : 1;
    Day other = given;
    // The given day already counts as one, so a single day never enters the loop. Three days from
    // Saturday 2026-11-07 give the 7th, 9th and 10th: Sunday the 8th moves `other` on but is not
    // counted.
    for (int counted = 1; counted < options.days;) {
        other = other.plus(step);
        if (!other.isSunday()) ++counted;
    }
    const SlaughterDays days = fromLast ? SlaughterDays{other, given} : SlaughterDays{given, other};
    // Only days that run back from a last day can cross this limit, as requireDay has checked the
    // given day itself.
    if (days.first < Day::fromCivil(1900, 1, 1))
        throw std::invalid_argument("the slaughter days would start before 1900-01-01: " + days.first.iso());
    // A piece ships at the latest on the second working day after its slaughter.
    const Day lastShipping = days.last.nextWorkingDay().nextWorkingDay();
    if (lastShipping > Day::fromCivil(9999, 12, 31))
        throw std::invalid_argument("the plant would run past 9999-12-31 (its last shipping day: " + lastShipping.iso() +
                                    "): take an earlier day");
    return days;
}

// Returns a copy with the account names normalised, which generatePlant must use from then on
// instead of the request. The second password may stay empty, as that stands for the first user's.
GeneratorOptions checked(const GeneratorOptions& options) {
    GeneratorOptions result = options;
    if (options.headsPerDay < 1 || options.headsPerDay > GeneratorOptions::kMaxHeadsPerDay)
        throw std::invalid_argument("heads per day: 1 to " + std::to_string(GeneratorOptions::kMaxHeadsPerDay));
    if (options.days < 1 || options.days > GeneratorOptions::kMaxDays)
        throw std::invalid_argument("days: 1 to " + std::to_string(GeneratorOptions::kMaxDays));
    // Called only for the exceptions it can throw; writePlant works the days out again. It comes
    // after the range check on `days`, because its loop runs as often as that number says.
    slaughterDays(options);
    result.userName = accountName(options.userName, "user name");
    result.secondUserName = accountName(options.secondUserName, "second user name");
    if (result.userName == result.secondUserName) throw std::invalid_argument("the two user names must differ");
    if (options.userPassword.empty()) throw std::invalid_argument("the user's password is required");
    if (options.rolePassword.empty()) throw std::invalid_argument("the role's password is required");
    return result;
}

// Fills an empty database inside the transaction opened by generatePlant. The schema comes first
// so that the tables exist before any row is written, and the indexes are left to the caller.
void writePlant(sql::sqlite3* db, const GeneratorOptions& options) {
    sql::execScript(db, sql_text::kSchema);
    PlantTables tables(db);
    const auto [first, last] = slaughterDays(options);

    Prng prng(options.seed);
    // The accounts draw from their own stream, so the numbers they take do not shift those that
    // slaughter and shipping get from `prng`. It derives from the same seed, so the salts repeat
    // as well.
    Prng salts(options.seed ^ 0x5eedca7e5a175ULL);
    const StorageLayout storage = writeCatalog(tables);
    writeAccounts(tables, options, first.plus(-30), salts);

    Sequences sequences;
    ShippingSchedule schedule;
    Slaughterhouse slaughterhouse(tables, sequences, schedule, storage, prng, options.headsPerDay);
    ShippingOffice shipping(tables, sequences, prng);

    // Day by day: the day's slaughter and receptions, then the loading of what may ship that day.
    int slaughtered = 0;
    // The calendar goes on after the last slaughter day for as long as the schedule's last day has
    // not been passed, so pieces still waiting get their shipping day.
    for (Day day = first; slaughtered < options.days || day <= schedule.lastDay(day); day = day.plus(1)) {
        // Must follow the same rule as slaughterDays. With Sunday 2026-11-08 as the last of three
        // days, slaughter falls on the 6th, 7th and 8th; without the test for `last` the third
        // would slip to Monday the 9th.
        if (slaughtered < options.days && (day == first || day == last || !day.isSunday())) {
            slaughterhouse.slaughter(day);
            slaughterhouse.receive(day);
            ++slaughtered;
        }
        // Worked out after today's slaughter has been counted, so it cannot be true while a later
        // slaughter could still add pieces to the schedule.
        const bool lastShippingDay = slaughtered == options.days && schedule.lastDay(day) == day;
        for (const catalog::Company& company : catalog::kCompanies)
            shipping.ship(day, company.code, schedule.take(day, company.code), lastShippingDay,
                          slaughterhouse.lastReceptionItem());
    }
}

namespace fs = std::filesystem;

// The default also covers types the system cannot tell, such as a status that could not be read.
std::string kindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::symlink: return "a symbolic link";
        default: return "not a regular file";
    }
}

// Refuses a `target` that exists and is not a regular file (a symbolic link included: it is
// not followed here).
void requireReplaceable(const fs::path& target, const std::string& path) {
    // The error code selects the overload that does not throw. A status that cannot be read is
    // neither `not_found` nor `regular`, so the target is refused rather than taken as absent.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(target, error).type();
    if (type == fs::file_type::not_found || type == fs::file_type::regular) return;
    // The message keeps the path the user typed and adds the resolved target when links led
    // somewhere else.
    const std::string shown = target == fs::path(path) ? path : path + " (a link to " + target.string() + ")";
    throw std::runtime_error(shown + " exists and is " + kindOf(type) + ", not a regular file: it is left as it is");
}

// `path` with its symbolic links followed to the last target, which must be a regular file or
// absent.
fs::path writableTarget(const std::string& path) {
    // Ends a cycle such as a link to itself. A chain of exactly 40 links is still followed; one
    // more is refused.
    constexpr int kMaxLinks = 40;
    fs::path target(path);
    for (int links = 0;; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) break;
        if (links == kMaxLinks) throw std::runtime_error(path + ": too many levels of symbolic links");
        const fs::path next = fs::read_symlink(target, error);
        if (error) throw std::runtime_error(path + ": " + error.message());
        // A relative link counts from the folder that holds it, not from the working directory:
        // /data/plant.db pointing to v2/plant.db gives /data/v2/plant.db.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    requireReplaceable(target, path);
    return target;
}

// The options that take a number, with their range.
struct NumberOption {
    const char* name;
    std::uint64_t low, high;
};

// Accepts the text only if the digits fill all of it: "40x" stops before the x and fails, and so
// do "+4", " 4" and "-1". A number too large for 64 bits is reported through `error`, while
// leading zeros are allowed.
std::uint64_t wholeNumber(const NumberOption& option, const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < option.low || value > option.high)
        throw GeneratorUsageError(std::string(option.name) + " takes a whole number from " + std::to_string(option.low) +
                                  " to " + std::to_string(option.high) + ", not \"" + text + "\"");
    return value;
}

// The first line of `file`, without its line end.
std::string firstLineOf(const std::string& option, const std::string& file) {
    std::ifstream in(file);
    std::string line;
    // An empty file reaches its end without a line and yields an empty secret; it is not a read
    // error. For a password, generatePlant then refuses the empty value.
    if (!in || (!std::getline(in, line) && !in.eof())) throw GeneratorUsageError(option + ": cannot read " + file);
    // Files with Windows line ends would otherwise leave a carriage return at the end of the
    // password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A secret from its file option, its clear option, its environment variable, or `fallback`.
std::string secret(const std::set<std::string>& given, const std::string& fileOption, const std::string& file,
                   const std::string& clearOption, const std::string& clear, const char* variable,
                   const std::string& fallback) {
    // Tests which options were given, not whether their values are empty. An explicit --password
    // "" therefore does not fall through to the environment variable or the demo's password, and
    // is refused later by checked().
    if (given.count(fileOption) && given.count(clearOption))
        throw GeneratorUsageError(fileOption + " and " + clearOption + ": one or the other");
    if (given.count(fileOption)) return firstLineOf(fileOption, file);
    if (given.count(clearOption)) return clear;
    if (auto value = platform::utf8Variable(variable)) return *value;
    return fallback;
}

}  // namespace

GeneratorCommand parseGeneratorCommand(const std::vector<std::string>& arguments) {
    constexpr NumberOption kSeed{"--seed", 0, std::numeric_limits<std::uint64_t>::max()};
    constexpr NumberOption kHeads{"--heads-per-day", 1, GeneratorOptions::kMaxHeadsPerDay};
    constexpr NumberOption kDays{"--days", 1, GeneratorOptions::kMaxDays};
    GeneratorCommand command;
    GeneratorOptions& options = command.options;
    std::set<std::string> given;
    std::string password, passwordFile, rolePassword, rolePasswordFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help wins at once, so a missing --out or a mistake further right is not reported. In the
        // place of an option's value, -h is taken as that value.
        if (argument == "--help" || argument == "-h") {
            command.help = true;
            return command;
        }
        // Comes before the option is recognised, so an unknown option at the very end is reported
        // as lacking a value.
        if (i + 1 >= arguments.size()) throw GeneratorUsageError(argument + " needs a value");
        const std::string& value = arguments[++i];
        // The ranges of the two int options stay within int, so the casts below lose nothing.
        if (argument == kSeed.name) options.seed = wholeNumber(kSeed, value);
        else if (argument == kHeads.name) options.headsPerDay = static_cast<int>(wholeNumber(kHeads, value));
        else if (argument == kDays.name) options.days = static_cast<int>(wholeNumber(kDays, value));
        else if (argument == "--first-day") options.firstDay = value;
        else if (argument == "--last-day") options.lastDay = value;
        else if (argument == "--user") options.userName = value;
        else if (argument == "--password") password = value;
        else if (argument == "--password-file") passwordFile = value;
        else if (argument == "--role-password") rolePassword = value;
        else if (argument == "--role-password-file") rolePasswordFile = value;
        else if (argument == "--out") command.out = value;
        else throw GeneratorUsageError("unknown option " + argument);
        // The repeated value has already been stored here, but the exception discards the whole
        // command.
        if (!given.insert(argument).second) throw GeneratorUsageError(argument + " given twice");
    }
    if (given.count("--first-day") && given.count("--last-day"))
        throw GeneratorUsageError("--first-day and --last-day: one or the other");
    if (command.out.empty()) throw GeneratorUsageError("--out is required");
    options.userPassword =
        secret(given, "--password-file", passwordFile, "--password", password, kPasswordVariable, "r14demo");
    options.rolePassword = secret(given, "--role-password-file", rolePasswordFile, "--role-password", rolePassword,
                                  kRolePasswordVariable, "torva");
    return command;
}

// Resolves links exactly as generatePlant does, so it throws for the same targets, for instance
// when the path names a folder.
std::string partialFileOf(const std::string& path) { return writableTarget(path).string() + ".partial"; }

// Options and target are checked before anything on disk changes. From then on only the partial
// file is written, so a failed run leaves an existing target as it was.
void generatePlant(const std::string& path, const GeneratorOptions& requested) {
    const GeneratorOptions options = checked(requested);
    const fs::path target = writableTarget(path);
    const fs::path partial = target.string() + ".partial";
    std::error_code ignored;
    // A bare file name has no parent to create. Errors are dropped, since a missing folder shows
    // when the database file is opened in it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ignored);
    // A stale one is left by a run that was killed.
    fs::remove(partial, ignored);

    // The connection lives inside this block, so it is destroyed before the handler removes the
    // file.
    try {
        sql::Connection connection(partial.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sql::sqlite3* db = connection.get();
        // Without journal or syncs the writes are fast, but neither a rollback nor a crash can be
        // recovered from; that is acceptable because an incomplete file is thrown away. The
        // negative cache size is in KiB: 131072 KiB are 128 MiB.
        sql::execScript(db,
                        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;"
                        "PRAGMA cache_size = -131072; PRAGMA temp_store = MEMORY;"
                        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
                        "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
        sql::execScript(db, "BEGIN");
        writePlant(db, options);
        // Building the indexes once over the finished rows costs less than updating them at each
        // insert.
        sql::execScript(db, sql_text::kIndexes);
        sql::execScript(db, "COMMIT");
        // Stores statistics on the filled tables and indexes in the file, for the query planner of
        // later connections.
        sql::execScript(db, "ANALYZE");
        // The file must be closed before the rename, which Windows can refuse for an open file.
        connection.close();
        // The target may have changed while the plant was written.
        requireReplaceable(target, path);
    } catch (...) {
        // Uses the error code overload so that a failed removal does not replace the exception
        // being passed on.
        fs::remove(partial, ignored);
        throw;
    }
    std::error_code error;
    // Both names are in the same folder, so the rename stays within one file system and does not
    // turn into a copy.
    fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, ignored);
        throw std::runtime_error("could not write " + path + ": " + error.message());
    }
}

}  // namespace r14::plantdb
