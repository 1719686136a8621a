#pragma once
// The silent abort: ends the action that raised it with no message. Window commands catch it;
// any other exception is shown by the standard error report.

#include <exception>

namespace r14::ui {

struct Abort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace r14::ui
