#pragma once
// One statement fetched in parts at the same time, each part on a connection of its own, and the
// parts merged in the statement's order. For a long report on the embedded database, where the
// statement's work is this machine's and one processor would do it all.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Param.h"

namespace r14::db {

// `sql` sorts its rows ascending on `orderFields`; each part is its parameters' values, and no
// two parts select the same row. On equal keys a row of an earlier part comes first. The calling
// thread fetches on `connection`; one more thread for each further processor (no more threads than
// parts) fetches on a twin of `connection` (see Connection::twin) opened for this fetch. Each
// thread takes the next part nobody has taken, so that a thread whose parts go faster takes more.
// `progress` is called on the calling thread only, with the rows of every part fetched so far;
// refusing stops every part (FetchCancelled). Once every thread has ended, a part's failure is
// thrown (one that caused the others to stop rather than the stops). Empty when the parts' rows
// cannot be merged (their field types disagree): the statement is then best fetched in one piece.
std::unique_ptr<Dataset> fetchInParts(Connection& connection, const QString& sql, const std::vector<ParamList>& parts,
                                      const QStringList& orderFields, const FetchProgress& progress);

// The columns an Oracle statement's own ORDER BY sorts on (upper-cased unless quoted), when every
// one is a plain column name sorted ascending, nulls last, as fetchInParts merges; empty
// otherwise, or when the statement has no ORDER BY of its own or cannot be read.
QStringList plainOrderColumns(const QString& sql);

}  // namespace r14::db
