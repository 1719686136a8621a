#include "platform/db/BlockFetch.h"

#include <algorithm>

namespace r14::db {

int boundedFetchBlockRows(int requested) {
    return requested <= 0 ? kDefaultFetchBlockRows : std::clamp(requested, 1, 100000);
}

std::unique_ptr<Dataset> fetchInBlocks(RowBlocks& result, const FetchProgress& progress) {
    Dataset::Builder rows(result.columnNames(), result.columnTypes());
    int fetched = 0;
    auto keepGoing = [&] {
        if (!progress || progress(fetched)) return true;
        result.close();
        return false;
    };
    // The statement has run by now: a long sort on the server can be given up before any row.
    if (!keepGoing()) throw FetchCancelled();
    while (const int added = result.readBlock(rows)) {
        fetched += added;
        if (!keepGoing()) throw FetchCancelled();
    }
    try {
        return rows.finish();
    } catch (const std::runtime_error& e) {
        throw DatabaseError(e.what());
    }
}

}  // namespace r14::db
