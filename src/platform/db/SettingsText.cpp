/*
 * Splits the text once and answers each lookup by scanning the lines in order.
 */
#include "platform/db/SettingsText.h"

#include <QRegularExpression>

namespace r14::db {

SettingsText::SettingsText(const QString& text) {
    // CR LF must come first, or each such break would split twice and leave an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    lines_ = text.split(lineBreak);
}

std::optional<QString> SettingsText::value(const QString& key) const {
    for (const QString& line : lines_) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        if (QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0) return line.mid(equals + 1);
    }
    return std::nullopt;
}

}  // namespace r14::db
