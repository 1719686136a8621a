// r14-plantgen: writes a demo plant database for the embedded SQLite backend.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "plant_db/PlantDatabase.h"

namespace {

void usage(std::FILE* out) {
    std::fputs(
        "usage: r14-plantgen [--seed N] [--heads-per-day H] [--days D] [--first-day YYYY-MM-DD]\n"
        "                    [--user U] [--password P] [--role-password R] --out FILE\n"
        "Writes a demo beef plant database: D slaughter days (Sundays skipped) of H head each, from\n"
        "the first day on, and the shipping of their quarters. Same arguments, same file.\n"
        "Defaults: --seed 1 --heads-per-day 40 --days 3 --first-day 2026-11-02 --user R14DEMO\n"
        "          --password r14demo --role-password torva\n",
        out);
}

bool number(std::string_view text, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const std::string copy(text);
    value = std::strtoll(copy.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    r14::plantdb::GeneratorOptions options;
    options.userPassword = "r14demo";
    options.rolePassword = "torva";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            usage(stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "r14-plantgen: %s needs a value\n", argv[i]);
            usage(stderr);
            return 2;
        }
        const std::string_view value = argv[++i];
        long long n = 0;
        if (argument == "--seed" && number(value, n) && n >= 0) options.seed = static_cast<std::uint64_t>(n);
        else if (argument == "--heads-per-day" && number(value, n)) options.headsPerDay = static_cast<int>(n);
        else if (argument == "--days" && number(value, n)) options.days = static_cast<int>(n);
        else if (argument == "--first-day") options.firstDay = value;
        else if (argument == "--user") options.userName = value;
        else if (argument == "--password") options.userPassword = value;
        else if (argument == "--role-password") options.rolePassword = value;
        else if (argument == "--out") out = value;
        else {
            std::fprintf(stderr, "r14-plantgen: bad argument %s %s\n", argv[i - 1], argv[i]);
            usage(stderr);
            return 2;
        }
    }
    if (out.empty()) {
        std::fputs("r14-plantgen: --out is required\n", stderr);
        usage(stderr);
        return 2;
    }
    try {
        const auto started = std::chrono::steady_clock::now();
        r14::plantdb::generatePlant(out, options);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s: %d day(s) x %d head, seed %llu, %.1f MB in %.1f s\n", out.c_str(), options.days,
                    options.headsPerDay, static_cast<unsigned long long>(options.seed),
                    static_cast<double>(std::filesystem::file_size(out)) / 1e6, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "r14-plantgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
