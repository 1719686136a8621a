#pragma once
// How a failure inside an export reaches the host.
//
// On Windows the host may be written in C or Delphi, and a C++ exception must never unwind
// through its frames (it ends such a host on the spot). There an export catches what its body
// throws, destroys everything it made, and then raises a structured exception
// (RaiseException) that any Windows host can catch (__try/__except, Delphi's try..except, a
// vectored handler):
//   code                      kExportFailureCode (0xE0523134)
//   ExceptionInformation[0]   const wchar_t*: the message, UTF-16
//   ExceptionInformation[1]   const char*: the message in the system's ANSI code page
// The message stays readable until the next failure on the same thread. The exception is
// continuable: a host that goes on (EXCEPTION_CONTINUE_EXECUTION) gets the export's return.
//
// Elsewhere the exception itself reaches the host (C++ hosts catch std::exception).

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace r14::host {

inline constexpr std::uint32_t kExportFailureCode = 0xE0523134u;  // customer bit, "R14"

#if defined(_WIN32)
// Keeps `message` (UTF-8) for the host; then raises the structured exception with it. The
// raising frame holds nothing to destroy, so a host that unwinds past it loses nothing.
void keepExportFailure(const char* message);
void raiseKeptExportFailure();

template <typename Body>
void reportingFailures(Body&& body) {
    bool failed = false;
    try {
        body();
    } catch (const std::exception& e) {
        keepExportFailure(e.what());
        failed = true;
    } catch (...) {
        keepExportFailure("falha desconhecida no módulo");
        failed = true;
    }
    if (failed) raiseKeptExportFailure();
}

// The host's side, for a C++ host of the module's own (r14-host): calls `body` (which calls an
// export) and turns the module's structured exception back into a std::runtime_error here.
void callCatchingExportFailure(void (*body)(void*), void* context);

template <typename Body>
void callExport(Body&& body) {
    callCatchingExportFailure([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}
#else
template <typename Body>
void reportingFailures(Body&& body) {
    body();
}

template <typename Body>
void callExport(Body&& body) {
    body();
}
#endif

}  // namespace r14::host
