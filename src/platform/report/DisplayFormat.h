#pragma once
// Display formats of printed values: numbers in the "#,0.000;-#,0.000" pattern language (sections
// for positive;negative;zero values, '0' a forced digit, '#' an optional one, ',' thousands grouping,
// '.' the decimal point, anything else literal) and dates in the "dd/mm/yyyy hh:mm" language (d, m,
// y, h, n, s; "m" right after an hour means minutes). Separators come from NumberSeparators, which
// default to the Brazilian ones.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <string>
#include <vector>

namespace r14::report {

struct NumberSeparators {
    QChar thousands = QLatin1Char('.');
    QChar decimal = QLatin1Char(',');
};

class NumberFormat {
public:
    // The plain number form: whole numbers as digits, others with as many decimals as they need.
    NumberFormat() = default;
    explicit NumberFormat(QStringView pattern);
    // Every weight of the reports: "#,0.000;-#,0.000".
    static NumberFormat weight();

    const QString& pattern() const { return pattern_; }
    bool isPlain() const { return sections_.empty(); }
    bool blankWhenZero() const { return blankWhenZero_; }
    NumberFormat& setBlankWhenZero(bool blank) {
        blankWhenZero_ = blank;
        return *this;
    }

    QString format(double value, const NumberSeparators& separators = {}) const;
    QString format(qint64 value, const NumberSeparators& separators = {}) const;

    friend bool operator==(const NumberFormat& a, const NumberFormat& b) {
        return a.pattern_ == b.pattern_ && a.blankWhenZero_ == b.blankWhenZero_;
    }

private:
    struct Section {
        bool defined = false;  // false for an empty section, which falls back to the first one
        bool hasDigits = false;  // a section of literal text only prints just that text
        QString prefix;
        QString suffix;
        bool grouping = false;
        int integerDigits = 0;  // digits always written before the decimal point
        int minDecimals = 0;
        int maxDecimals = 0;
    };
    static Section parseSection(QStringView text);
    static QString formatWith(const Section& section, double magnitude, const NumberSeparators& separators);
    // `integer` without leading zeros, `fraction` with the section's most decimals.
    static QString formatDigits(const Section& section, std::string integer, std::string fraction,
                                const NumberSeparators& separators);

    QString pattern_;
    std::vector<Section> sections_;
    bool blankWhenZero_ = false;
};

class DateFormat {
public:
    // "dd/mm/yyyy", the module's short date form.
    DateFormat();
    explicit DateFormat(QStringView pattern);
    static DateFormat dateTime() { return DateFormat(u"dd/mm/yyyy hh:mm"); }

    const QString& pattern() const { return pattern_; }
    QString format(const QDateTime& moment) const;

    friend bool operator==(const DateFormat& a, const DateFormat& b) { return a.pattern_ == b.pattern_; }

private:
    enum class Token : unsigned char { Literal, Day, Day2, Month, Month2, Year2, Year4, Hour, Hour2, Minute, Minute2, Second, Second2 };
    struct Part {
        Token token = Token::Literal;
        QString literal;
    };
    QString pattern_;
    std::vector<Part> parts_;
};

}  // namespace r14::report
