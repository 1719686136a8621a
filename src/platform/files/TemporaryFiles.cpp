#include "platform/files/TemporaryFiles.h"

#include <QFile>
#include <array>
#include <atomic>
#include <cstring>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace r14::files {
namespace {

// A few files at a time are written (a PDF and a spreadsheet); the paths are kept as the bytes
// unlink() takes, in fixed storage a signal handler can read.
constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes] = {};
};

std::array<Slot, kSlots>& registry() {
    static std::array<Slot, kSlots> all;
    return all;
}

}  // namespace

int rememberTemporaryFile(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (static_cast<std::size_t>(bytes.size()) >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = registry()[static_cast<std::size_t>(i)];
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slot.path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
        slot.state.store(kHeld);
        return i;
    }
    return -1;
}

void forgetTemporaryFile(int slot) {
    if (slot >= 0 && slot < kSlots) registry()[static_cast<std::size_t>(slot)].state.store(kFree);
}

void removeTemporaryFilesNow() noexcept {
#if !defined(_WIN32)
    for (Slot& slot : registry())
        if (slot.state.load() == kHeld) ::unlink(slot.path);
#endif
}

}  // namespace r14::files
