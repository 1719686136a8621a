#pragma once
// One member of a zip file (an .xlsx), read in the test's own process: stored or deflated, as
// spreadsheet writers make them. No program is started, so it reads the same everywhere.

#include <QByteArray>
#include <QString>
#include <optional>

namespace r14::test {

// The member's bytes, or nothing when the archive has no member of that name. Throws
// std::runtime_error when the file is not a readable zip archive.
std::optional<QByteArray> zipMember(const QString& archive, const QString& member);

}  // namespace r14::test
