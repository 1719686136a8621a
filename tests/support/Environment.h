#pragma once
// Setting and clearing an environment variable of the test's own process, on every system the
// tests are built for (the variables the code reads with std::getenv).

#include <cstdlib>
#include <string>

namespace r14::test {

inline void setVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

inline void unsetVariable(const char* name) {
#if defined(_WIN32)
    _putenv_s(name, "");  // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

}  // namespace r14::test
