/*
 * Keeps the query as a list of text entries, so a new condition or sort replaces the old one
 * without any SQL being parsed. queryFrame lays down the markers; setCondition and setOrderBy look
 * them up afresh through lastLineContaining, since each edit moves the lines below it. The
 * quoting, trimming and letter case helpers work on single texts and share no state.
 */
#include "ui/lookup/QueryFrame.h"

#include <stdexcept>

namespace r14::ui::lookup {

QStringList queryFrame(const QString& head, const QString& statement, const QString& tail) {
    return {head, statement, tail, kWhereMarker, kOrderByMarker};
}

// Doubling keeps a quote in the name from ending the identifier early: a"b becomes "a""b".
QString quotedName(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString orderByLine(const QString& name) { return QStringLiteral("ORDER BY ") + quotedName(name); }

// The last match counts because the caller's statement stands before the markers and might contain
// the same text.
int lastLineContaining(const QStringList& lines, const QString& text) {
    int found = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(text)) found = i;
    return found;
}

void setCondition(QStringList& lines, const QString& condition) {
    const int where = lastLineContaining(lines, kWhereMarker);
    const int orderBy = lastLineContaining(lines, kOrderByMarker);
    if (where < 0) throw std::logic_error("Marcador da cláusula WHERE ausente");
    // The old WHERE marker goes too, hence its new insertion below. With markers at 3 and 5,
    // entries 3 and 4 go, then marker and condition take their places and ORDER BY is at 5 again.
    if (orderBy - where > 0) lines.remove(where, orderBy - where);
    lines.insert(where, kWhereMarker);
    lines.insert(where + 1, condition);
}

void setOrderBy(QStringList& lines, const QString& line) {
    const int orderBy = lastLineContaining(lines, kOrderByMarker);
    if (orderBy >= 0) lines.remove(orderBy, lines.size() - orderBy);
    lines.append(kOrderByMarker);
    lines.append(line);
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
    return text.mid(begin, end - begin);
}

QString asciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

QString asciiLower(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    return text;
}

}  // namespace r14::ui::lookup
