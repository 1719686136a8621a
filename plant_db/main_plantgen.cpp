// r14-plantgen: writes a demo plant database for the embedded SQLite backend.


#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "plant_db/PlantGenerator.h"
#include "platform/system/ProgramText.h"

namespace {

// The caller picks the stream: help that was asked for goes to standard output, while the text
// after a bad argument goes to standard error.
void usage(std::FILE* out) {
    std::fputs(
        "usage: r14-plantgen [--seed N] [--heads-per-day H] [--days D]\n"
        "                    [--first-day YYYY-MM-DD | --last-day YYYY-MM-DD] [--user U]\n"
        "                    [--password-file FILE] [--role-password-file FILE] --out FILE\n"
        "Writes a demo beef plant database: D slaughter days (Sundays skipped) of H head each, from\n"
        "the first day on or up to the last day (a slaughter day even on a Sunday), and the shipping\n"
        "of their quarters. Same arguments, same file.\n"
        "  --seed 0 to 18446744073709551615, --heads-per-day 1 to 20000, --days 1 to 3660;\n"
        "  no date of the plant goes past 9999-12-31.\n"
        "  The user's and the role's passwords: the first line of --password-file and\n"
        "  --role-password-file, else $R14_PLANTGEN_PASSWORD and $R14_PLANTGEN_ROLE_PASSWORD.\n"
        "  --password P and --role-password R still work, but anyone listing the processes sees them.\n"
        "  FILE is written as FILE.partial and renamed when complete; a symbolic link is followed, and\n"
        "  an existing FILE that is not a regular file (a device, a FIFO, a folder) is refused.\n"
        "Defaults: --seed 1 --heads-per-day 40 --days 3 --first-day 2026-11-02 --user R14DEMO,\n"
        "          passwords r14demo and torva.\n"
        "Exit status: 0 written, 1 could not write, 2 bad arguments.\n",
        out);
}

// The signals that end a run from outside (Windows has no hang-up).
#if defined(SIGHUP)
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kInterruptions[] = {SIGINT, SIGTERM};
#endif

// The partial file of the run, removed when the run is interrupted.
const char* gPartialFile = nullptr;

// Removes the unfinished file, then restores the signal's default action and raises the signal
// again, so that the process ends by that signal and its parent sees an interruption rather than
// an ordinary exit status.
void removePartialFileAndStop(int signal) {
    if (gPartialFile) std::remove(gPartialFile);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace r14::plantdb;
    GeneratorCommand command;
    try {
        command = parseGeneratorCommand(r14::platform::utf8Arguments(argc, argv));
    } catch (const GeneratorUsageError& e) {
        std::fprintf(stderr, "r14-plantgen: %s\n", e.what());
        usage(stderr);
        return 2;
    }
    if (command.help) {
        usage(stdout);
        return 0;
    }
    const GeneratorOptions& options = command.options;
    // Declared outside the try block so that its characters, which gPartialFile points into,
    // outlive the whole generation. The string must not change once the pointer is taken.
    std::string partial;
    try {
        partial = partialFileOf(command.out);
        gPartialFile = partial.c_str();
        // Installed only after gPartialFile is set, so that a signal arriving during generation
        // finds the name to remove.
        for (int signal : kInterruptions) std::signal(signal, removePartialFileAndStop);
        const auto started = std::chrono::steady_clock::now();
        generatePlant(command.out, options);
        // Generation has returned, so a signal from here on must remove nothing; the handler skips
        // the removal when the pointer is null.
        gPartialFile = nullptr;
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The size is in decimal megabytes: 12,345,678 bytes show as 12.3 MB. The cast makes the
        // seed match %llu whatever its own integer type.
        std::printf("%s: %d day(s) x %d head, seed %llu, %.1f MB in %.1f s\n", command.out.c_str(), options.days,
                    options.headsPerDay, static_cast<unsigned long long>(options.seed),
                    static_cast<double>(std::filesystem::file_size(command.out)) / 1e6, seconds);
    } catch (const std::invalid_argument& e) {
        // std::invalid_argument derives from std::exception, so its handler must stay first;
        // placed after the other, it would not be reached and the status would be 1 instead of 2.
        std::fprintf(stderr, "r14-plantgen: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "r14-plantgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
