/*
 * Reads an SQL statement from the Qt resources and splits it into lines, throwing when the file
 * cannot be opened.
 */
#include "reports/quarter_shipment/Statements.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace r14::reports {

QStringList statementLines(const QString& fileName) {
    QFile file(QStringLiteral(":/quarter_shipment/sql/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("statement not found: " + fileName.toStdString());
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    // Trying \r\n first makes that pair one break, not two.
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

}  // namespace r14::reports
