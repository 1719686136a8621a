#pragma once
// Lets GoogleTest print Qt strings readably in failure messages.

#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << "{\n";
    for (const QString& text : list) *out << "  \"" << text.toStdString() << "\"\n";
    *out << "}";
}
QT_END_NAMESPACE
