#pragma once
// Numbers as the runtime functions see them (SQLite integer or double) and their conversions the
// way Oracle's NUMBER does them: strict text->number parsing and the TO_CHAR(n) text form.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace r14::db::oracle {

// An error Oracle would raise at run time; the message starts with the ORA- code.
class OracleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Number {
    bool integral = true;
    std::int64_t i = 0;
    double d = 0;

    static Number of(std::int64_t v) { return Number{true, v, 0}; }
    static Number of(double v);  // integral doubles within 2^53 become integers: NUMBER has no such distinction
    double toDouble() const { return integral ? static_cast<double>(i) : d; }
    bool isZero() const { return integral ? i == 0 : d == 0; }
    bool isNegative() const { return integral ? i < 0 : d < 0; }
};

// Oracle's implicit conversion: surrounding blanks, a sign, digits with an optional point and
// exponent, and nothing else. Empty or partial numbers give nullopt.
std::optional<Number> parseNumber(std::string_view text);

// "ORA-01722: invalid number" unless `text` is a number.
Number toNumberOrThrow(std::string_view text);

// Oracle's text form of a number: 5, 2.5, .5, -.25 (doubles to 15 significant digits).
void appendNumberText(std::string& out, const Number& n);
std::string numberText(const Number& n);

// A number as decimal digits, for rounding and formatting the way Oracle's decimal NUMBER does.
// value = 0.<digits> x 10^exponent.
class Decimal {
public:
    static Decimal of(const Number& n);

    bool isNegative() const { return negative_ && !isZero(); }
    bool isZero() const { return digits_.empty(); }
    Decimal rounded(int decimals) const;    // half away from zero
    Decimal truncated(int decimals) const;  // toward zero
    std::string integerDigits() const;      // "" when the integer part is zero
    std::string fractionDigits(int count) const;  // exactly `count` digits after the point
    Number toNumber() const;
    void appendText(std::string& out) const;
    // The value as mantissa x 10^-scale (scale from 0 to maxScale); nothing when it does not fit
    // 64 bits.
    struct Scaled {
        std::int64_t mantissa = 0;
        int scale = 0;
    };
    std::optional<Scaled> scaled(int maxScale) const;

private:
    void normalise();

    bool negative_ = false;
    std::string digits_;  // no leading or trailing zeros
    int exponent_ = 0;
};

}  // namespace r14::db::oracle
