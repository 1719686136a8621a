#pragma once
// A small generated plant shared by the tests of one process, and connections to it.

#include <cstdint>
#include <optional>
#include <string>

#include "plant_db/PlantDatabase.h"
#include "plant_db/Sqlite.h"

namespace r14::plantdb::testing {

inline constexpr const char* kUser = "R14TEST";
inline constexpr const char* kPassword = "s3nha-Teste";
inline constexpr const char* kSecondUser = "EXPEDICAO";
inline constexpr const char* kSecondPassword = "outra-Senha";
inline constexpr const char* kRolePassword = "papel-Secreto";

GeneratorOptions smallPlantOptions(std::uint64_t seed = 7);

// Generated once per process into a temporary directory (removed at exit).
const std::string& smallPlantPath();

// A fresh file path in the process's temporary directory.
std::string scratchPath(const std::string& name);

// A read-write connection to `path`.
sql::Connection openPlant(const std::string& path);

// A connection logged on as `user`.
sql::Connection logOnPlant(const std::string& path, const std::string& user = kUser,
                           const std::string& password = kPassword);

// The first column of the first row (nullopt when NULL or no row); throws on SQL errors.
std::optional<std::int64_t> integer(sql::sqlite3* db, const std::string& query);
std::optional<std::string> text(sql::sqlite3* db, const std::string& query);

// Runs a statement expected to fail; returns SQLite's message.
std::string failure(sql::sqlite3* db, const std::string& query);

}  // namespace r14::plantdb::testing
