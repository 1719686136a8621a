/*
 * Wraps the system's loader calls around a single handle: the constructor fills it or throws,
 * address() looks names up in it, and unload() releases and clears it. The destructor goes through
 * unload() too. A function pointer taken from the object is good only until the library is
 * unloaded.
 */
#include "platform/system/LoadedLibrary.h"

#include <QString>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace r14::platform {

namespace {
#if defined(_WIN32)
std::string lastError() {
    // Read before anything else, since later system calls may overwrite the thread's error code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // The system allocates the text and stores its address in `text`, hence the cast and the
    // LocalFree. When it has no message for the code, `text` stays null and only "error <code>" is
    // reported.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = "error " + std::to_string(code);
    if (text) {
        reason += ": " + QString::fromWCharArray(text).trimmed().toStdString();
        LocalFree(text);
    }
    return reason;
}
#endif
}  // namespace

LoadedLibrary::LoadedLibrary(const std::string& path) {
#if defined(_WIN32)
    // The library's own folder is searched for what it needs, not only the program's.
    handle_ = LoadLibraryExW(reinterpret_cast<const wchar_t*>(QString::fromLocal8Bit(path.c_str()).utf16()), nullptr,
                             LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle_) throw std::runtime_error("cannot load the module " + path + " (" + lastError() + ")");
#else
    // RTLD_NOW makes an unresolved symbol fail here rather than in a later call; RTLD_LOCAL keeps
    // the exports from resolving symbols of libraries loaded afterwards.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
#endif
}

LoadedLibrary::~LoadedLibrary() { unload(); }

void LoadedLibrary::unload() {
    if (!handle_) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    // Makes a second call, the destructor's included, return at once.
    handle_ = nullptr;
}

void (*LoadedLibrary::address(const char* name) const)() {
#if defined(_WIN32)
    const auto found = reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    const auto found = reinterpret_cast<void (*)()>(dlsym(handle_, name));
#endif
    if (!found) throw std::runtime_error(std::string("the module does not export ") + name);
    return found;
}

}  // namespace r14::platform
