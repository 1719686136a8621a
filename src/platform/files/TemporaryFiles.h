#pragma once
// The temporary files being written right now, so that a program ended by a signal (SIGTERM,
// Ctrl+C) can remove them before it goes: removeTemporaryFilesNow() may be called from a signal
// handler. The library registers its files here and installs no handler itself; r14-host does.

#include <QString>

namespace r14::files {

// Registers a temporary file; the slot to forget it by, or -1 when every slot is taken (the file
// is then only removed the usual way).
int rememberTemporaryFile(const QString& path);
void forgetTemporaryFile(int slot);

// Removes every registered temporary file. Async-signal-safe (POSIX); does nothing on Windows,
// whose console handlers run on a thread of their own and may use FileReplacement's cleanup.
void removeTemporaryFilesNow() noexcept;

}  // namespace r14::files
