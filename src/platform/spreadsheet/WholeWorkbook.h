#pragma once
// Whether a written .xlsx is whole. libxlsxwriter writes each XML part to a temporary file before
// it zips it and does not look at the outcome of those writes: a full disk can leave a part cut
// short inside a zip that is itself sound, and a sheet's rows, kept in a temporary file of their
// own until the workbook is closed, cut short inside a sheet that still ends as it should. Every
// part is inflated and checked against its size and checksum, an XML part must end with the end
// tag of its root element, and each sheet's rows must run to the last one written.

#include <QString>
#include <vector>

namespace r14::spreadsheet {

// `lastRows`: for each sheet in order, the number (from 1) of its last row with a cell, 0 for
// none. Empty when whole; otherwise what is wrong, in Portuguese, naming the part where there is one.
QString workbookDefect(const QString& path, const std::vector<int>& lastRows);

}  // namespace r14::spreadsheet
