#pragma once
// A dynamic library loaded at run time (dlopen, or LoadLibraryW on Windows), unloaded with its
// owner. For programs that call the module's exports as a host does.

#include <stdexcept>
#include <string>

namespace r14::platform {

class LoadedLibrary {
public:
    // Throws std::runtime_error with the system's reason when the library cannot be loaded.
    explicit LoadedLibrary(const std::string& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The exported function `name` as `Fn`; throws when the library does not export it.
    template <typename Fn>
    Fn function(const char* name) const {
        return reinterpret_cast<Fn>(address(name));
    }

    // Unloads now (the destructor then does nothing).
    void unload();

private:
    void (*address(const char* name) const)();
    void* handle_ = nullptr;
};

}  // namespace r14::platform
