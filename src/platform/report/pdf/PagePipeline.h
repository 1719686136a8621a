#pragma once
// Pages encoded and compressed on worker threads while the writer takes them, in order: workers
// run at most a few pages ahead of the writer, so memory holds a handful of pages whatever the
// length of the document. A page only the writer's thread can encode (see PageEncoder) comes back
// unencoded.

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/report/PageModel.h"
#include "platform/report/pdf/PageEncoder.h"

namespace r14::report::pdf {

class TextStyles;

struct EncodedPage {
    bool encoded = false;
    std::string content;  // compressed
    PageUse use;
};

class PagePipeline {
public:
    PagePipeline(const PageDocument& document, const TextStyles& styles, double pixelsPerMm, int threads);
    // Stops the workers, pages not taken dropped.
    ~PagePipeline();
    PagePipeline(const PagePipeline&) = delete;
    PagePipeline& operator=(const PagePipeline&) = delete;

    // Page `index`, waiting for it. Pages are taken one after the other from the first. A worker's
    // failure is thrown here.
    EncodedPage take(int index);

private:
    struct Slot {
        bool ready = false;
        EncodedPage page;
        std::exception_ptr error;
    };
    void work();
    void stop();

    const PageDocument& document_;
    const TextStyles& styles_;
    const double pixelsPerMm_;
    const int total_;
    std::vector<Slot> slots_;  // page i in slot i % size
    std::mutex mutex_;
    std::condition_variable roomFreed_, pageReady_;
    int next_ = 0;   // the next page a worker starts
    int taken_ = 0;  // pages the writer has taken
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

// Workers for a document of `pages` pages: one per processor, no more than pages.
int pipelineThreads(int pages);

}  // namespace r14::report::pdf
