/*
 * On Windows, reads the wide command line and environment from the system and converts them to
 * UTF-8; elsewhere the bytes are passed on as they come.
 */
#include "platform/system/ProgramText.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>

#include <QString>
#endif

namespace r14::platform {

#if defined(_WIN32)
namespace {
std::string utf8(const wchar_t* text) { return QString::fromWCharArray(text).toStdString(); }
}  // namespace

std::vector<std::string> utf8Arguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name; a command line that could not be split gives an
    // empty list.
    for (int i = 1; wide && i < count; ++i) arguments.push_back(utf8(wide[i]));
    // The pointers and their strings are one block, freed by one call.
    LocalFree(wide);
    return arguments;
}

std::optional<std::string> utf8Variable(const char* name) {
    const wchar_t* value = _wgetenv(QString::fromLatin1(name).toStdWString().c_str());
    if (!value) return std::nullopt;
    return utf8(value);
}
#else
// Needs argc of at least 1, as the range starts after argv[0].
std::vector<std::string> utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::optional<std::string> utf8Variable(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to empty text gives an empty string, not nullopt.
    if (!value) return std::nullopt;
    return std::string(value);
}
#endif

}  // namespace r14::platform
