#pragma once
// The local calendar time of a moment, thread-safe on every system the module is built for.

#include <ctime>

namespace r14::platform {

inline std::tm localTime(std::time_t moment) {
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    return local;
}

}  // namespace r14::platform
