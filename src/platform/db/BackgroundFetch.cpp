#include "platform/db/BackgroundFetch.h"

#include "platform/db/Query.h"

namespace r14::db {

void BackgroundFetch::start(Query& query) {
    abandon();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    result_ = std::async(std::launch::async, [&query, stop = stop_] {
        query.open([stop](int) { return !stop->load(); });
        return query.takeDataset();
    });
}

std::unique_ptr<Dataset> BackgroundFetch::take() { return result_.get(); }

void BackgroundFetch::abandon() noexcept {
    if (!result_.valid()) return;
    stop_->store(true);
    try {
        result_.get();
    } catch (...) {
        // Nobody asked for these rows: their failure (or their stop) is nobody's either.
    }
}

}  // namespace r14::db
