/*
 * Formats numbers and dates for display from patterns that are parsed once, in the constructors. A
 * number pattern becomes up to three sections that matter: positive, negative and zero. Formatting
 * picks one, rounds the magnitude to its decimals as decimal text, then adds padding, grouping and
 * literals. A date pattern becomes a list of parts, which formatting writes out in order.
 */
#include "platform/report/DisplayFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace r14::report {

namespace {

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// A magnitude rounded half away from zero at a number of decimals, after first being taken to 15
// significant digits, so that 1.0005 rounds up as its decimal text says and not as its binary
// neighbour below it would.
struct RoundedDigits {
    std::string integer;   // without leading zeros; empty for magnitudes below one
    std::string fraction;  // exactly `decimals` digits
    bool zero = true;
};

// Works on decimal text. For 1.0005 at 3 decimals the digits are "10005" plus zeros and point is
// 1, so 4 digits are kept; the next one is 5, "1000" becomes "1001", and the result is 1 and
// "001". The number of decimals must not be negative.
RoundedDigits roundMagnitude(double magnitude, int decimals) {
    RoundedDigits out;
    // Written as a negated comparison so that NaN lands here too. The flag zero keeps its default,
    // true.
    if (!(magnitude > 0) || !std::isfinite(magnitude)) {
        out.fraction.assign(static_cast<std::size_t>(decimals), '0');
        return out;
    }
    // The same text as printf's "%.14e", without printf's cost.
    char text[40];
    *std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 14).ptr = '\0';
    std::string digits;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    int point = exponent + 1;  // digits before the decimal point
    // Leading zeros take the place of a negative point: 0.00123 has exponent -3 and point -2, so
    // its digits become "00123..." with point 0.
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    const int keep = point + decimals;
    if (keep < 0) {
        out.fraction.assign(static_cast<std::size_t>(decimals), '0');
        return out;
    }
    if (static_cast<int>(digits.size()) > keep) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // Carries through trailing nines. If all kept digits were nines, or none were kept, a
            // new leading 1 moves the point: 9.99 at one decimal goes from "99" to "100" with
            // point 2, giving 10 and "0". Likewise 0.5 at no decimals gives 1.
            int i = keep - 1;
            for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    } else {
        digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
    }
    std::size_t firstNonZero = 0;
    while (firstNonZero < static_cast<std::size_t>(point) && digits[firstNonZero] == '0') ++firstNonZero;
    out.integer = digits.substr(firstNonZero, static_cast<std::size_t>(point) - firstNonZero);
    out.fraction = digits.substr(static_cast<std::size_t>(point));
    // Judged after rounding, so 0.0004 at 3 decimals counts as zero.
    out.zero = digits.find_first_not_of('0') == std::string::npos;
    return out;
}

QString plainNumber(double value, const NumberSeparators& separators) {
    if (value == 0) return QStringLiteral("0");
    // Below 1e15 the cast to qint64 is in range, and whole numbers print all their digits without
    // an exponent.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), separators.decimal);
    return text;
}

}  // namespace

NumberFormat::NumberFormat(QStringView pattern) : pattern_(pattern.toString()) {
    // Sections split at ';' outside quotes.
    qsizetype start = 0;
    QChar quote;
    // Runs one step past the last character, so the final section is stored by the same code as
    // those ended by ';'. An unclosed quote reaches that step too.
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size()) {
            const QChar c = pattern[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
                continue;
            }
            if (c != u';') continue;
        }
        sections_.push_back(parseSection(pattern.mid(start, i - start)));
        start = i + 1;
    }
    // The loop has stored one empty section even for an empty pattern. Without any section,
    // format() falls back to plain numbers.
    if (pattern.isEmpty()) sections_.clear();
}

// The negative section carries its own minus as literal prefix, so format() does not add another.
NumberFormat NumberFormat::weight() { return NumberFormat(u"#,0.000;-#,0.000"); }

// Cuts a section into prefix, digit part and suffix. The digit part runs from the first unquoted
// placeholder, dot or comma to the last placeholder. "#,##0.0# kg" gives grouping, one integer
// digit, one to two decimals and the suffix " kg".
NumberFormat::Section NumberFormat::parseSection(QStringView text) {
    Section section;
    section.defined = !text.isEmpty();
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (isPlaceholder(c) || ((c == u'.' || c == u',') && first < 0)) {
            if (first < 0) first = i;
            if (isPlaceholder(c)) last = i;
        }
    }
    auto literal = [](QStringView part) {
        QString out;
        for (QChar c : part)
            if (c != u'"' && c != u'\'') out.append(c);
        return out;
    };
    // Without a digit part the whole section is literal text, kept in prefix; the formatting
    // methods then return just that.
    if (first < 0) {
        section.prefix = literal(text);
        return section;
    }
    // A dot or comma with no placeholder after it still forms a digit part, one character long.
    if (last < first) last = first;
    section.hasDigits = true;
    section.prefix = literal(text.left(first));
    section.suffix = literal(text.mid(last + 1));
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // Only the presence of a comma before the decimal point counts, not its position;
            // groups are always of three.
            if (!afterPoint) section.grouping = true;
        } else if (c == u'0') {
            if (afterPoint) {
                ++section.minDecimals;
                ++section.maxDecimals;
            } else {
                ++section.integerDigits;
            }
        } else if (c == u'#') {
            // Before the point a '#' asks for nothing, as the integer digits are written in any
            // case.
            if (afterPoint) ++section.maxDecimals;
        }
    }
    return section;
}

QString NumberFormat::formatWith(const Section& section, double magnitude, const NumberSeparators& separators) {
    if (!section.hasDigits) return section.prefix;
    RoundedDigits digits = roundMagnitude(magnitude, section.maxDecimals);
    return formatDigits(section, std::move(digits.integer), std::move(digits.fraction), separators);
}

// Expects digits already rounded to the section's maxDecimals; it only trims and pads them, and
// does not round again.
QString NumberFormat::formatDigits(const Section& section, std::string integer, std::string fraction,
                                   const NumberSeparators& separators) {
    if (!section.hasDigits) return section.prefix;
    // Optional decimals vanish when they are zeros: with "0.0#", 1.50 is written with one decimal
    // and 1.00 keeps one zero.
    while (static_cast<int>(fraction.size()) > section.minDecimals && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(integer.size()) < section.integerDigits)
        integer.insert(0, static_cast<std::size_t>(section.integerDigits) - integer.size(), '0');
    // Keeps "#" from printing nothing for zero. With "#.##" the value 0.5 still has no integer
    // digit and starts with the decimal separator.
    if (integer.empty() && fraction.empty()) integer = "0";

    QString out = section.prefix;
    out.reserve(out.size() + static_cast<qsizetype>(integer.size() + integer.size() / 3 + fraction.size() + 1) +
                section.suffix.size());
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Counts from the right: "1234567" has 7 digits, so separators go before indexes 1 and 4.
        if (section.grouping && i > 0 && (n - i) % 3 == 0) out.append(separators.thousands);
        out.append(QLatin1Char(integer[i]));
    }
    if (!fraction.empty()) {
        out.append(separators.decimal);
        for (char c : fraction) out.append(QLatin1Char(c));
    }
    out.append(section.suffix);
    return out;
}

QString NumberFormat::format(double value, const NumberSeparators& separators) const {
    if (sections_.empty()) {
        if (blankWhenZero_ && value == 0) return {};
        return plainNumber(value, separators);
    }
    const bool negative = value < 0;
    // An empty second section, as in "0;", does not count as a negative form.
    const bool ownNegative = sections_.size() >= 2 && sections_[1].defined;
    const Section& chosen = negative && ownNegative ? sections_[1] : sections_[0];
    // Rounding comes before the zero test, so a small negative such as -0.0004 at 3 decimals takes
    // the zero form and shows no minus.
    RoundedDigits digits = roundMagnitude(std::fabs(value), chosen.maxDecimals);
    if (digits.zero) {
        if (blankWhenZero_) return {};
        return formatWith(sections_.size() >= 3 && sections_[2].defined ? sections_[2] : sections_[0], 0.0, separators);
    }
    // Without a section of its own a negative number is the first section's, with a minus.
    QString text = formatDigits(chosen, std::move(digits.integer), std::move(digits.fraction), separators);
    return negative && !ownNegative ? QLatin1Char('-') + text : text;
}

QString NumberFormat::format(qint64 value, const NumberSeparators& separators) const {
    if (sections_.empty()) {
        if (blankWhenZero_ && value == 0) return {};
        // Stays in integers, so every qint64 prints exactly. With a pattern the value passes
        // through double and 15 significant digits.
        return QString::number(value);
    }
    return format(static_cast<double>(value), separators);
}

// ---- DateFormat ----

DateFormat::DateFormat() : DateFormat(u"dd/mm/yyyy") {}

DateFormat::DateFormat(QStringView pattern) : pattern_(pattern.toString()) {
    // Tells minutes from months: an 'm' run means minutes if the last date or time field was an
    // hour. Literals between them do not matter, so "hh:mm" gives minutes, while in "hh:ss mm" the
    // seconds reset the flag and "mm" is the month.
    bool afterHour = false;
    qsizetype i = 0;
    // Joins neighbouring literals into one part.
    auto literal = [this](QString text) {
        if (!parts_.empty() && parts_.back().token == Token::Literal) parts_.back().literal += text;
        else parts_.push_back({Token::Literal, std::move(text)});
    };
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // An unclosed quote makes the rest of the pattern literal.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1).toString());
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower) ++run;
        Token token = Token::Literal;
        switch (lower.unicode()) {
            case u'd': token = run == 1 ? Token::Day : Token::Day2; break;
            case u'm':
                if (afterHour) token = run == 1 ? Token::Minute : Token::Minute2;
                else token = run == 1 ? Token::Month : Token::Month2;
                break;
            // One or two letters give the two-digit year, three or more the four-digit one.
            case u'y': token = run <= 2 ? Token::Year2 : Token::Year4; break;
            case u'h': token = run == 1 ? Token::Hour : Token::Hour2; break;
            case u'n': token = run == 1 ? Token::Minute : Token::Minute2; break;
            case u's': token = run == 1 ? Token::Second : Token::Second2; break;
            default: break;
        }
        if (token == Token::Literal) {
            literal(pattern.mid(i, run).toString());
        } else {
            parts_.push_back({token, {}});
            afterHour = token == Token::Hour || token == Token::Hour2;
        }
        i += run;
    }
}

QString DateFormat::format(const QDateTime& moment) const {
    if (!moment.isValid()) return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString out;
    out.reserve(pattern_.size() + 4);
    // Pads with zeros but does not cut: day 12 at width 1 stays "12", and the year 2005 at width 2
    // arrives as 5 and becomes "05".
    auto number = [&out](int value, int width) { out += QString::number(value).rightJustified(width, QLatin1Char('0')); };
    for (const Part& part : parts_) {
        switch (part.token) {
            case Token::Literal: out += part.literal; break;
            case Token::Day: number(date.day(), 1); break;
            case Token::Day2: number(date.day(), 2); break;
            case Token::Month: number(date.month(), 1); break;
            case Token::Month2: number(date.month(), 2); break;
            case Token::Year2: number(date.year() % 100, 2); break;
            case Token::Year4: number(date.year(), 4); break;
            case Token::Hour: number(time.hour(), 1); break;
            case Token::Hour2: number(time.hour(), 2); break;
            case Token::Minute: number(time.minute(), 1); break;
            case Token::Minute2: number(time.minute(), 2); break;
            case Token::Second: number(time.second(), 1); break;
            case Token::Second2: number(time.second(), 2); break;
        }
    }
    return out;
}

}  // namespace r14::report
