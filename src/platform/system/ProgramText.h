#pragma once
// A program's arguments and environment variables as UTF-8, the text the module's code holds.
// (On Windows argv and getenv give the ANSI code page: "senha-ç" would arrive as other bytes.)

#include <optional>
#include <string>
#include <vector>

namespace r14::platform {

// The arguments after the program's name.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Nothing when the variable is not set.
std::optional<std::string> utf8Variable(const char* name);

}  // namespace r14::platform
