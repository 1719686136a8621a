#pragma once
// Which file a path names now: the same identity at two moments means the same file, even when
// it was renamed meanwhile; another identity means the path was given another file.

#include <QString>
#include <cstdint>
#include <optional>

namespace r14::platform {

struct FileIdentity {
    std::uint64_t volume = 0;  // the device (POSIX) or the volume's serial number (Windows)
    std::uint64_t file = 0;    // the inode (POSIX) or the file index (Windows)
    std::int64_t size = 0;     // bytes, at the moment the identity was read
    bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
};

// Nothing when no file can be reached at `path`.
std::optional<FileIdentity> fileIdentity(const QString& path);

}  // namespace r14::platform
