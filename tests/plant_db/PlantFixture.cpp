/*
 * Builds one small generated plant database for the whole test process and hands out connections,
 * logons and one-value query helpers over it. The path functions go through a single lazily made
 * temporary directory, so the plant is generated on the first call that needs it and later calls
 * reuse the file. Changes written through a connection therefore stay visible to later tests that
 * open the same path.
 */
#include "PlantFixture.h"

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace r14::plantdb::testing {

using namespace sqlite_api;

namespace {

QTemporaryDir& scratchDirectory() {
    static QTemporaryDir directory;
    if (!directory.isValid()) throw std::runtime_error("no temporary directory");
    return directory;
}

}  // namespace

GeneratorOptions smallPlantOptions(std::uint64_t seed) {
    GeneratorOptions options;
    options.seed = seed;
    options.headsPerDay = 40;
    options.days = 3;
    options.firstDay = "2026-11-02";
    options.userName = kUser;
    options.userPassword = kPassword;
    options.rolePassword = kRolePassword;
    options.secondUserName = kSecondUser;
    options.secondUserPassword = kSecondPassword;
    return options;
}

const std::string& smallPlantPath() {
    // If generation throws, the static stays uninitialised and the next call runs the lambda
    // again.
    static const std::string path = [] {
        const std::string file = scratchPath("small-plant.db");
        generatePlant(file, smallPlantOptions());
        return file;
    }();
    return path;
}

// The name alone decides the path, so two tests using the same name share a file.
std::string scratchPath(const std::string& name) {
    return scratchDirectory().filePath(QString::fromStdString(name)).toStdString();
}

// Without SQLITE_OPEN_CREATE, a wrong path fails instead of producing an empty database.
sql::Connection openPlant(const std::string& path) { return sql::Connection(path, SQLITE_OPEN_READWRITE); }

sql::Connection logOnPlant(const std::string& path, const std::string& user, const std::string& password) {
    sql::Connection connection = openPlant(path);
    logOn(connection.get(), user, password);
    return connection;
}

std::optional<std::int64_t> integer(sql::sqlite3* db, const std::string& query) {
    sql::Statement statement(db, query);
    if (!statement.step() || statement.isNull(0)) return std::nullopt;
    return statement.integer(0);
}

std::optional<std::string> text(sql::sqlite3* db, const std::string& query) {
    sql::Statement statement(db, query);
    if (!statement.step() || statement.isNull(0)) return std::nullopt;
    return statement.text(0);
}

// An empty result means the statement ran through to its last row without an error.
std::string failure(sql::sqlite3* db, const std::string& query) {
    try {
        sql::Statement statement(db, query);
        while (statement.step()) {
        }
    } catch (const sql::Error& e) {
        return e.what();
    }
    return {};
}

}  // namespace r14::plantdb::testing
