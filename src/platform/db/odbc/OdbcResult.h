#pragma once
// The rows of an executed ODBC statement, read block by block. Columns of bounded width are bound
// to arrays, so one call (one round trip, for a driver that fetches on demand) brings a whole
// block; a result with a column of unbounded width (LOBs, long texts) is read row by row, with
// that column's value taken piece by piece.

#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/BlockFetch.h"
#include "platform/db/odbc/OdbcHandles.h"

namespace r14::db::odbc {

// How values are read.
enum class ValueStyle {
    // By the type the driver reports for the column (a client–server database).
    Typed,
    // The SQLite ODBC driver reports the declared type, or none for an expression, and keeps no
    // type per value: every value comes as text (BLOBs as bytes) and is read back the way SQLite
    // writes numbers, so that each value gets the type it has in the database.
    SqliteText,
};

// A value was longer than the width the driver reported for its column: read the result again
// row by row.
class BlockTooNarrow : public std::runtime_error {
public:
    BlockTooNarrow() : std::runtime_error("valor mais largo que a coluna descrita pelo driver") {}
};

// Throws the module's exception for a failed call on `handle` (rc not succeeded).
using FailureCheck = std::function<void(SQLRETURN rc, const Handle& handle)>;

class OdbcResult final : public RowBlocks {
public:
    OdbcResult(const Handle& statement, ValueStyle style, int blockRows, bool rowByRow, FailureCheck check);
    ~OdbcResult() override;

    std::vector<QString> columnNames() const override;
    std::vector<DriverColumnType> columnTypes() const override;
    int readBlock(Dataset::Builder& rows) override;
    void close() override;

private:
    struct Column;
    void describe();
    void bindBlock();
    int readBoundBlock(Dataset::Builder& rows);
    int readRows(Dataset::Builder& rows);
    void readValue(int column, Dataset::Builder& rows);
    void addText(std::string_view text, Dataset::Builder& rows) const;

    const Handle& statement_;
    ValueStyle style_;
    int blockRows_;
    bool rowByRow_;
    FailureCheck check_;
    std::vector<Column> columns_;
    SQLULEN fetched_ = 0;
    std::vector<SQLUSMALLINT> rowStatus_;
    bool finished_ = false;
};

}  // namespace r14::db::odbc
