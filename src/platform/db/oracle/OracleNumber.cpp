/*
 * Converts between text, SQLite-style numbers and decimal digits. Text is checked against a strict
 * grammar and becomes an integer where that is exact, otherwise a double. Rounding, truncation and
 * text output of fractions go through Decimal, which holds a value as 0.digits times a power of
 * ten. Its methods rely on the digits having no outer zeros, so each step that may introduce some
 * ends in normalise.
 */
#include "platform/db/oracle/OracleNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace r14::db::oracle {
namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendInteger(std::string& out, std::int64_t v)
{
    // An int64 takes at most 20 characters with its sign; to_chars writes no terminator, hence the
    // append by range.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

}  // namespace

Number Number::of(double v)
{
    // The strict limit keeps the cast in range and leaves out 2^53 itself, to which 2^53 + 1 would
    // also round. Infinities and NaN stay doubles.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < kExactIntegerLimit)
        return Number{true, static_cast<std::int64_t>(v), 0};
    return Number{false, 0, v};
}

std::optional<Number> parseNumber(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const std::string_view s = text.substr(begin, end - begin);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    std::size_t digitCount = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digitCount;
    const std::size_t integerEnd = i;
    bool plainInteger = true;
    if (i < s.size() && s[i] == '.') {
        plainInteger = false;
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digitCount;
    }
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and a lone sign do
    // not.
    if (digitCount == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plainInteger = false;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    // Up to 18 digits are below 10^18 and cannot overflow an int64, so they convert exactly. The
    // sign is applied afterwards because from_chars rejects a plus. Longer integers, fractions and
    // exponents go through strtod.
    if (plainInteger && integerEnd - digitsStart <= 18) {
        std::int64_t value = 0;
        std::from_chars(s.data() + digitsStart, s.data() + integerEnd, value);
        return Number::of(s[0] == '-' ? -value : value);
    }
    const std::string copy(s);
    return Number::of(std::strtod(copy.c_str(), nullptr));
}

Number toNumberOrThrow(std::string_view text)
{
    if (auto n = parseNumber(text))
        return *n;
    throw OracleError("ORA-01722: invalid number");
}

void appendNumberText(std::string& out, const Number& n)
{
    if (n.integral) {
        appendInteger(out, n.i);
        return;
    }
    if (n.d == std::trunc(n.d) && std::fabs(n.d) < 1e15) {
        appendInteger(out, static_cast<std::int64_t>(n.d));
        return;
    }
    // Has to come before Decimal::of, which leaves its digits empty for a non-finite value and
    // would print it as 0.
    if (!std::isfinite(n.d)) {
        out.append(std::isnan(n.d) ? "Nan" : n.d > 0 ? "~" : "-~");
        return;
    }
    Decimal::of(n).appendText(out);
}

std::string numberText(const Number& n)
{
    std::string out;
    appendNumberText(out, n);
    return out;
}

// Takes the digits from to_chars and places the point through the exponent. 1234 gives digits 1234
// and exponent 4; 2.5 is printed as 2.50000000000000e+00 and, after normalise, gives digits 25 and
// exponent 1. The exponent is one above the printed one because the point moves in front of the
// first digit.
Decimal Decimal::of(const Number& n)
{
    Decimal d;
    if (n.integral) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n.i);
        std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
        if (text.front() == '-') {
            d.negative_ = true;
            text.remove_prefix(1);
        }
        d.digits_.assign(text);
        d.exponent_ = static_cast<int>(text.size());
    } else if (std::isfinite(n.d)) {
        // 15 significant digits: what a double holds reliably, and what decimal arithmetic would show.
        char buffer[40];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, n.d, std::chars_format::scientific, 14);
        std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));  // -d.ddddddddddddddde+XX
        if (text.front() == '-') {
            d.negative_ = true;
            text.remove_prefix(1);
        }
        const auto e = text.find('e');
        d.digits_.push_back(text[0]);
        d.digits_.append(text.substr(2, e - 2));
        int exponent = 0;
        const std::string_view exponentText = text.substr(e + 1);
        std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0), exponentText.data() + exponentText.size(), exponent);
        d.exponent_ = exponent + 1;
    }
    d.normalise();
    return d;
}

// 2.5 has two digits and exponent 1, so it becomes mantissa 25 with scale 1. 1200 is stored as 12
// with exponent 4, starts at scale -2 and is multiplied by ten twice to reach scale 0. The
// mantissa is built as a positive number, so the lowest int64 gives nullopt.
std::optional<Decimal::Scaled> Decimal::scaled(int maxScale) const
{
    Scaled v;
    v.scale = static_cast<int>(digits_.size()) - exponent_;
    if (v.scale > maxScale)
        return std::nullopt;
    for (const char c : digits_)
        if (__builtin_mul_overflow(v.mantissa, std::int64_t{10}, &v.mantissa) || __builtin_add_overflow(v.mantissa, c - '0', &v.mantissa))
            return std::nullopt;
    for (; v.scale < 0; ++v.scale)
        if (__builtin_mul_overflow(v.mantissa, std::int64_t{10}, &v.mantissa))
            return std::nullopt;
    if (negative_)
        v.mantissa = -v.mantissa;
    return v;
}

// Dropping a leading zero lowers the exponent by one, as 0.05 x 10^2 equals 0.5 x 10^1; trailing
// zeros go without any change to it. Zero gets a single form with no sign, which isZero depends
// on.
void Decimal::normalise()
{
    const auto firstNonZero = digits_.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        digits_.clear();
        exponent_ = 0;
        negative_ = false;
        return;
    }
    digits_.erase(0, firstNonZero);
    exponent_ -= static_cast<int>(firstNonZero);
    digits_.erase(digits_.find_last_not_of('0') + 1);
}

Decimal Decimal::rounded(int decimals) const
{
    // The number of stored digits that survive. A negative count of decimals rounds left of the
    // point: 1250 to -2 has exponent 4, keeps 2 digits and gives 1300.
    const long keep = static_cast<long>(exponent_) + decimals;
    if (keep >= static_cast<long>(digits_.size()))
        return *this;
    Decimal r;
    r.negative_ = negative_;
    r.exponent_ = exponent_;
    if (keep < 0)
        return Decimal{};
    r.digits_ = digits_.substr(0, static_cast<std::size_t>(keep));
    if (digits_[static_cast<std::size_t>(keep)] >= '5') {
        // The carry runs left over nines. 99.96 to one decimal keeps 999, which turns into 000,
        // gets a 1 in front and raises the exponent to 3, making 100. With keep at 0, as for 0.6
        // to no decimals, the loop is skipped and the result is 1.
        long i = keep - 1;
        while (i >= 0 && r.digits_[static_cast<std::size_t>(i)] == '9')
            r.digits_[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            r.digits_.insert(r.digits_.begin(), '1');
            ++r.exponent_;
        } else {
            ++r.digits_[static_cast<std::size_t>(i)];
        }
    }
    r.normalise();
    return r;
}

Decimal Decimal::truncated(int decimals) const
{
    const long keep = static_cast<long>(exponent_) + decimals;
    if (keep >= static_cast<long>(digits_.size()))
        return *this;
    if (keep <= 0)
        return Decimal{};
    Decimal r = *this;
    r.digits_.resize(static_cast<std::size_t>(keep));
    // The cut can expose a zero at the end: 1.203 to two decimals leaves 120, stored as 12.
    r.normalise();
    return r;
}

std::string Decimal::integerDigits() const
{
    if (exponent_ <= 0)
        return {};
    const auto size = static_cast<std::size_t>(exponent_);
    std::string out = digits_.substr(0, size);
    // Puts back the zeros that normalise removed: 1200 is held as 12 with exponent 4.
    out.append(size - out.size(), '0');
    return out;
}

std::string Decimal::fractionDigits(int count) const
{
    std::string out;
    if (exponent_ < 0)
        out.append(static_cast<std::size_t>(-exponent_), '0');
    if (static_cast<long>(digits_.size()) > exponent_)
        out.append(digits_.substr(static_cast<std::size_t>(std::max(exponent_, 0))));
    // Pads or cuts to the asked length without rounding, so callers that want rounding do it
    // first. 0.05 with count 3 gives 050.
    out.resize(static_cast<std::size_t>(count), '0');
    return out;
}

Number Decimal::toNumber() const
{
    if (isZero())
        return Number::of(std::int64_t{0});
    // Whole values of up to 18 digits return as exact integers; the rest are read back by strtod,
    // 2.5 as 0.25e1.
    if (exponent_ >= static_cast<int>(digits_.size()) && exponent_ <= 18) {
        std::int64_t v = 0;
        const std::string text = integerDigits();
        std::from_chars(text.data(), text.data() + text.size(), v);
        return Number::of(negative_ ? -v : v);
    }
    const std::string text = std::string(negative_ ? "-0." : "0.") + digits_ + "e" + std::to_string(exponent_);
    return Number::of(std::strtod(text.c_str(), nullptr));
}

void Decimal::appendText(std::string& out) const
{
    if (isZero()) {
        out.push_back('0');
        return;
    }
    if (negative_)
        out.push_back('-');
    const int size = static_cast<int>(digits_.size());
    if (exponent_ > 40 || exponent_ < -40) {  // Oracle switches to scientific notation for such magnitudes
        out.push_back(digits_[0]);
        if (size > 1) {
            out.push_back('.');
            out.append(digits_, 1);
        }
        // One digit moves in front of the point, so the shown exponent is one lower: digits 125
        // with exponent 42 print as 1.25E+41.
        const int e = exponent_ - 1;
        out.append(e < 0 ? "E-" : "E+");
        if (std::abs(e) < 10)
            out.push_back('0');
        out.append(std::to_string(std::abs(e)));
    } else if (exponent_ <= 0) {
        out.push_back('.');
        out.append(static_cast<std::size_t>(-exponent_), '0');
        out.append(digits_);
    } else if (exponent_ >= size) {
        out.append(digits_);
        out.append(static_cast<std::size_t>(exponent_ - size), '0');
    } else {
        out.append(digits_, 0, static_cast<std::size_t>(exponent_));
        out.push_back('.');
        out.append(digits_, static_cast<std::size_t>(exponent_));
    }
}

}  // namespace r14::db::oracle
