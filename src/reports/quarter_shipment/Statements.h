#pragma once
// The report window's statements, kept as .sql files beside this code and built into the module.

#include <QString>
#include <QStringList>

namespace r14::reports {

// The statement of one file of sql/ (e.g. "report.sql"), as lines.
QStringList statementLines(const QString& fileName);

}  // namespace r14::reports
