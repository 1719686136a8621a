#include "platform/FormatSettings.h"

#include <QLocale>
#include <cmath>

namespace r14 {

FormatSettings& formatSettings() {
    static FormatSettings settings = [] {
        FormatSettings s;
        const QLocale system = QLocale::system();
        s.decimalSeparator = system.decimalPoint().isEmpty() ? QLatin1Char(',') : system.decimalPoint().at(0);
        s.thousandSeparator = system.groupSeparator().isEmpty() ? QLatin1Char('.') : system.groupSeparator().at(0);
        return s;
    }();
    return settings;
}

QString dateTimeToStr(const QDateTime& value) {
    const FormatSettings& s = formatSettings();
    QString text = value.date().toString(s.shortDateFormat);
    if (value.time() != QTime(0, 0)) text += QLatin1Char(' ') + value.time().toString(s.longTimeFormat);
    return text;
}

QString floatToStr(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

}  // namespace r14
