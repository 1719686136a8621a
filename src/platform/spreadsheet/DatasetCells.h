#pragma once
// A dataset's cells as spreadsheet values of a column's kind: the field's own type where it fits,
// its text read as the kind asks where it does not (a time kept as "HH:MM:SS", a number as text).

#include "platform/db/Dataset.h"
#include "platform/spreadsheet/Spreadsheet.h"

namespace r14::spreadsheet {

// Empty for a null; a text that does not read as the kind stays text.
Value datasetCell(const db::Dataset& rows, int row, int column, ColumnKind kind);

// A column of a sheet and the dataset field it shows.
struct DatasetColumn {
    Column column;
    QString field;
};

// A sheet that reads its rows from `rows` while it is written, in the dataset's order: `rows`
// must outlive the writing. A std::out_of_range naming a field the dataset does not have.
Sheet datasetSheet(const QString& name, const db::Dataset& rows, const std::vector<DatasetColumn>& columns);

}  // namespace r14::spreadsheet
