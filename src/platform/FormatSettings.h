#pragma once
// The module's one set of format settings: pt-BR separators and the module's own short date
// format.

#include <QChar>
#include <QDateTime>
#include <QString>

namespace r14 {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    // Qt's form of the short date format "dd/mm/yyyy".
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
};

// Module-wide settings.
FormatSettings& formatSettings();

// A date-time as text with no format of its own: the short date, and the time only when it is not midnight.
QString dateTimeToStr(const QDateTime& value);
// A number as text with the module's decimal separator and no thousands separator.
QString floatToStr(double value);

}  // namespace r14
