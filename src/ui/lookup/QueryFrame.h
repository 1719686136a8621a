#pragma once
// The query text of the lookup dialogs: the caller's statement wrapped as a sub-query, followed by
// two marker lines. A search puts its condition right after the WHERE marker; a sort puts its
// ORDER BY line after the ORDER BY marker. Markers are found by scanning every line and taking
// the last one that contains the marker text.

#include <QString>
#include <QStringList>

namespace r14::ui::lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// The lines head, statement (one entry, line breaks and all), tail, WHERE marker, ORDER BY marker.
QStringList queryFrame(const QString& head, const QString& statement, const QString& tail);

// A result name as an identifier: in double quotes, with any double quote inside doubled.
QString quotedName(const QString& name);

// "ORDER BY" and the quoted name.
QString orderByLine(const QString& name);

// Position of the last line that contains `text`; -1 when no line does.
int lastLineContaining(const QStringList& lines, const QString& text);

// Drops what lies between the WHERE and ORDER BY markers (an earlier condition) and puts
// `condition` right after the WHERE marker.
void setCondition(QStringList& lines, const QString& condition);

// Drops the ORDER BY marker and every line after it, then adds the marker and `line` again.
void setOrderBy(QStringList& lines, const QString& line);

// Leading and trailing blanks and control characters removed.
QString trimBlanks(const QString& text);

// Only the letters a to z turned into capitals (or A to Z into small letters); every other
// character, accented letters included, stays as it is.
QString asciiUpper(QString text);
QString asciiLower(QString text);

}  // namespace r14::ui::lookup
