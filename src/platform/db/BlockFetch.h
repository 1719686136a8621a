#pragma once
// The fetch loop shared by the client–server backends: a result is read in blocks of rows (one
// round trip each), progress is reported after every block, and a refusal closes the cursor and
// ends the fetch with FetchCancelled while the connection stays usable.

#include <QString>
#include <memory>
#include <vector>

#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"

namespace r14::db {

class RowBlocks {
public:
    virtual ~RowBlocks() = default;
    virtual std::vector<QString> columnNames() const = 0;
    // What the driver reports for each column; the connection's mapping rules apply to it.
    virtual std::vector<DriverColumnType> columnTypes() const = 0;
    // Appends the next block of rows to `rows`; returns how many were added (0 at the end).
    virtual int readBlock(Dataset::Builder& rows) = 0;
    // Ends the result early, leaving the connection ready for the next statement.
    virtual void close() = 0;
};

std::unique_ptr<Dataset> fetchInBlocks(RowBlocks& result, const FetchProgress& progress);

// Rows per round trip when a setting gives none, and the bounds a setting is held to.
inline constexpr int kDefaultFetchBlockRows = 1000;
int boundedFetchBlockRows(int requested);

}  // namespace r14::db
