#include "platform/report/MemoryTuning.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace r14::report {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);  // keep up to 256 MB of freed memory at the top of the heap
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);   // page-sized buffers come from the heap, not from mmap
    });
#endif
}

}  // namespace r14::report
