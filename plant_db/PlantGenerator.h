#pragma once
// r14-plantgen's command line, and the name of the file the generator writes before renaming it.

#include <stdexcept>
#include <string>
#include <vector>

#include "plant_db/PlantDatabase.h"

namespace r14::plantdb {

struct GeneratorCommand {
    GeneratorOptions options;
    std::string out;
    bool help = false;
};

// A command line that cannot run; the message names the option.
struct GeneratorUsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The secrets' environment variables, read when no option gives the secret.
inline constexpr const char* kPasswordVariable = "R14_PLANTGEN_PASSWORD";
inline constexpr const char* kRolePasswordVariable = "R14_PLANTGEN_ROLE_PASSWORD";

// Reads r14-plantgen's arguments (the program name left out):
//   --seed N            0 to 18446744073709551615
//   --heads-per-day H   1 to GeneratorOptions::kMaxHeadsPerDay
//   --days D            1 to GeneratorOptions::kMaxDays
//   --first-day DATE | --last-day DATE   (YYYY-MM-DD; one or the other)
//   --user U  --out FILE
//   the user's and the role's passwords, each from the first line of a file (--password-file,
//   --role-password-file), from its environment variable, or from --password / --role-password
//   (seen by anyone who lists the processes); the demo's passwords when none is given.
// Numbers are digits only. An option given twice, or two options for the same thing, are refused.
// The dates and names are checked by generatePlant.
GeneratorCommand parseGeneratorCommand(const std::vector<std::string>& arguments);

// "<target>.partial", where `path`'s target is `path` with its symbolic links followed: the file
// generatePlant writes before renaming it over the target.
std::string partialFileOf(const std::string& path);

}  // namespace r14::plantdb
