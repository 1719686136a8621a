#pragma once
// Long reports allocate and free large buffers page after page (the page model while generating,
// the content stream of every page while writing a PDF). With the C library's default policy each
// freed buffer goes back to the system and the next page faults it in again, which costs about a
// third of the writing time. A program that writes long reports may therefore ask, once, that
// freed memory be kept for reuse: r14-host and the benchmarks do at start. The library never
// does, as it would change the allocator of the program that loaded it. Only glibc needs (and
// knows) this; elsewhere it does nothing.

namespace r14::report {

void keepFreedMemoryForReuse();

}  // namespace r14::report
