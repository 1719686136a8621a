/*
 * Parses a number format model once, then renders numbers through it. The constructor walks the
 * upper-cased model and records digit slots, separators, sign style and printed width, throwing
 * when it meets an element it cannot place. Formatting only reads that state: it rounds the value
 * to the model's fraction digits, fills the integer slots from the right, appends the fraction and
 * adds the dollar and sign last.
 */
#include "platform/db/oracle/NumberModel.h"

namespace r14::db::oracle {
namespace {

[[noreturn]] void invalidModel() { throw OracleError("ORA-01481: invalid number format model"); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

NumberFormat::NumberFormat(std::string_view model)
{
    std::string s;
    for (char c : model)
        s.push_back(upper(c));
    std::size_t i = 0;
    bool digitsSeen = false;
    auto startsWith = [&](std::string_view p) { return std::string_view(s).substr(i).starts_with(p); };
    while (i < s.size()) {
        if (startsWith("FM")) {
            fillMode_ = true;
            i += 2;
            continue;
        }
        // MI is accepted only at the very end, after a digit and with no S before it; elsewhere
        // its M matches no branch below and the model is rejected. It takes two characters but
        // prints one, so width_ grows by one.
        if (startsWith("MI") && i + 2 == s.size() && digitsSeen && sign_ == Sign::Default) {
            sign_ = Sign::TrailingMinus;
            ++width_;
            i += 2;
            continue;
        }
        const char c = s[i];
        if (c == 'S' && sign_ == Sign::Default && (!digitsSeen || i + 1 == s.size())) {
            sign_ = digitsSeen ? Sign::TrailingS : Sign::LeadingS;
        } else if (c == '$' && !dollar_) {
            dollar_ = true;
        } else if (c == '9' || c == '0') {
            digitsSeen = true;
            if (hasPoint_) {
                ++fractionDigits_;
                // Remembers the place of the last 0: 9.909 keeps two places, 9.099 keeps one.
                if (c == '0')
                    keptFractionDigits_ = fractionDigits_;
            } else {
                integerPart_.push_back(c);
            }
        } else if ((c == ',' || c == 'G') && !hasPoint_ && digitsSeen) {
            integerPart_.push_back(',');
        } else if ((c == '.' || c == 'D') && !hasPoint_) {
            hasPoint_ = true;
        } else {
            invalidModel();
        }
        ++width_;
        ++i;
    }
    if (!digitsSeen)
        invalidModel();
}

std::string NumberFormat::format(const Number& n) const
{
    const Decimal value = Decimal::of(n).rounded(fractionDigits_);

    std::string integerDigits = value.integerDigits();
    std::size_t slots = 0;
    for (char c : integerPart_)
        slots += c != ',';
    // Oracle shows a lone 0 for a zero integer part when nothing follows the point.
    if (integerDigits.empty() && fractionDigits_ == 0 && slots > 0)
        integerDigits = "0";
    // Tests the rounded value: 99.96 in 99.9 becomes 100.0, whose three integer digits exceed the
    // two slots. The result is five # signs, four for the model and one for the implicit sign
    // place.
    if (integerDigits.size() > slots)
        return std::string(width_ + (sign_ == Sign::Default ? 1 : 0), '#');

    // Digit slots right to left; a slot left of the value's digits shows 0 from the model's first '0' on.
    const auto firstZero = integerPart_.find('0');
    std::string integerText(integerPart_.size(), ' ');
    std::size_t digitIndex = integerDigits.size();
    for (std::size_t k = integerPart_.size(); k-- > 0;) {
        if (integerPart_[k] == ',')
            continue;
        if (digitIndex > 0)
            integerText[k] = integerDigits[--digitIndex];
        else if (firstZero != std::string::npos && k >= firstZero)
            integerText[k] = '0';
    }
    // A group separator shows only once digits have started to its left.
    bool started = false;
    // For 5 in 9,099 the leading 9 stays blank, so the separator turns blank too and 005 follows.
    for (std::size_t k = 0; k < integerPart_.size(); ++k) {
        if (integerPart_[k] == ',')
            integerText[k] = started ? ',' : ' ';
        else
            started = started || integerText[k] != ' ';
    }

    std::string body = integerText;
    if (hasPoint_) {
        std::string fraction = value.fractionDigits(fractionDigits_);
        if (fillMode_) {
            std::size_t keep = fraction.size();
            // With FM, 1.5 in 9.099 has the fraction 500 and is cut to 5, while 1 keeps one zero
            // and gives 1.0.
            while (keep > static_cast<std::size_t>(keptFractionDigits_) && fraction[keep - 1] == '0')
                --keep;
            fraction.resize(keep);
        }
        body += "." + fraction;
    }

    const auto firstPrinted = body.find_first_not_of(' ');
    const std::size_t blanks = firstPrinted == std::string::npos ? body.size() : firstPrinted;
    std::string core = body.substr(blanks);
    if (dollar_)
        core.insert(0, "$");
    // Asks the rounded value, so -0.4 in 99 has become zero and gets no minus.
    const bool negative = value.isNegative();
    // The padding goes before the sign so that sign, dollar and digits stay together: -12 in $9999
    // gives two blanks and then -$12.
    std::string result(fillMode_ ? 0 : blanks, ' ');
    switch (sign_) {
    case Sign::Default: result += (negative ? "-" : fillMode_ ? "" : " ") + core; break;
    case Sign::LeadingS: result += (negative ? "-" : "+") + core; break;
    case Sign::TrailingS: result += core + (negative ? "-" : "+"); break;
    case Sign::TrailingMinus: result += core + (negative ? "-" : fillMode_ ? "" : " "); break;
    }
    return result;
}

}  // namespace r14::db::oracle
