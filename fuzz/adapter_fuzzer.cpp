// libFuzzer's entry to the Oracle-dialect adapter: every input is a statement text. A Finding or any
// exception other than DialectError aborts, and libFuzzer keeps the input.

#include "AdapterCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        r14::fuzz::checkAdapter(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "adapter finding: %s\n", e.what());
        std::abort();
    }
    return 0;
}
