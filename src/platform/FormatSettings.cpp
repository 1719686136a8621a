#include "platform/FormatSettings.h"

#include <cmath>

namespace r14 {

FormatSettings& formatSettings() {
    // The plant's reports are Brazilian: pt-BR separators whatever the machine's locale, so that
    // a count on screen reads as the weights on the page do.
    static FormatSettings settings;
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
