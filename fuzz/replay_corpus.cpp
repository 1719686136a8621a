// Runs every file below the folders given through the adapter's fuzzing check, as a test: the
// fuzzing corpus (seeds and every input that once failed) and the module's own statements.

#include "AdapterCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: adapter_corpus_replay FOLDER...\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], error)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        if (error) {
            std::cerr << "cannot read " << argv[i] << ": " << error.message() << "\n";
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            r14::fuzz::checkAdapter(text.str());
        } catch (const std::exception& e) {
            std::cerr << file.string() << ": " << e.what() << "\n";
            ++failed;
        }
    }
    std::cout << files.size() << " inputs replayed, " << failed << " failed\n";
    return failed == 0 && !files.empty() ? 0 : 1;
}
