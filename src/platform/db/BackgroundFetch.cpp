#include "platform/db/BackgroundFetch.h"

#include "platform/db/Query.h"

namespace r14::db {

void BackgroundFetch::start(Query& query) {
    wait();
    result_ = std::async(std::launch::async, [&query] {
        query.open();
        return query.takeDataset();
    });
}

std::unique_ptr<Dataset> BackgroundFetch::take() { return result_.get(); }

void BackgroundFetch::wait() noexcept {
    if (!result_.valid()) return;
    try {
        result_.get();
    } catch (...) {
        // Nobody asked for these rows: their failure is nobody's either.
    }
}

}  // namespace r14::db
