/*
 * Worker threads claim page numbers from a shared counter, encode and compress each page outside
 * the lock, and leave the result in a ring of slots that take() empties in page order. One mutex
 * guards the slots and counters; roomFreed_ wakes the workers and pageReady_ wakes the taker. A
 * worker's exception travels through the slot to take().
 */
#include "platform/report/pdf/PagePipeline.h"

#include <algorithm>

#include "platform/report/pdf/Deflate.h"

namespace r14::report::pdf {

namespace {
constexpr int kPagesAheadPerThread = 4;
}

// hardware_concurrency() may return 0 and a document may have no pages; either way the result is
// at least 1.
int pipelineThreads(int pages) {
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, std::min(processors, pages));
}

PagePipeline::PagePipeline(const PageDocument& document, const TextStyles& styles, double pixelsPerMm, int threads)
    : document_(document),
      styles_(styles),
      pixelsPerMm_(pixelsPerMm),
      total_(document.pageCount()),
      slots_(static_cast<std::size_t>(std::max(1, threads) * kPagesAheadPerThread)) {
    workers_.reserve(static_cast<std::size_t>(threads));
    try {
        for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { work(); });
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a joinable
        // std::thread ends the program, so the threads already started are joined here.
        stop();
        throw;
    }
}

PagePipeline::~PagePipeline() { stop(); }

void PagePipeline::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    roomFreed_.notify_all();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
}

void PagePipeline::work() {
    const int window = static_cast<int>(slots_.size());
    PageEncoder encoder(styles_, pixelsPerMm_);
    Deflater deflater;
    PdfBuffer content;
    for (;;) {
        int index = 0;
        {
            std::unique_lock lock(mutex_);
            // With 8 slots and 3 pages taken, pages up to 10 may start; page 11 would land in slot
            // 3, which still belongs to page 3.
            roomFreed_.wait(lock, [&] { return stop_ || next_ >= total_ || next_ < taken_ + window; });
            if (stop_ || next_ >= total_) return;
            index = next_++;
        }
        EncodedPage page;
        std::exception_ptr error;
        try {
            page.encoded = encoder.encode(document_.page(index), content, page.use);
            if (page.encoded) deflater.compress(content.data(), page.content);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            Slot& slot = slots_[static_cast<std::size_t>(index % window)];
            slot.page = std::move(page);
            slot.error = error;
            slot.ready = true;
        }
        pageReady_.notify_all();
    }
}

EncodedPage PagePipeline::take(int index) {
    EncodedPage page;
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[static_cast<std::size_t>(index) % slots_.size()];
        pageReady_.wait(lock, [&] { return slot.ready; });
        page = std::move(slot.page);
        error = slot.error;
        // Emptied under the same lock that raises taken_, so the page that reuses the slot is not
        // taken for ready too early.
        slot = Slot();
        taken_ = index + 1;
    }
    roomFreed_.notify_all();
    if (error) std::rethrow_exception(error);
    return page;
}

}  // namespace r14::report::pdf
