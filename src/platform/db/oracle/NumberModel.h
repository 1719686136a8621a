#pragma once
// Oracle number format models for TO_CHAR(number, model): 9, 0, '.', D, ',', G, FM, S, MI, $.

#include "platform/db/oracle/OracleNumber.h"

#include <string>
#include <string_view>

namespace r14::db::oracle {

// A parsed number format model. Throws OracleError "ORA-01481: invalid number format model"
// for models outside 9 0 . D , G FM S MI $.
class NumberFormat {
public:
    explicit NumberFormat(std::string_view model);

    // TO_CHAR(n, model): ' 0005' for (5, '0000'), '#####' when the integer part does not fit.
    std::string format(const Number& n) const;

    enum class Sign { Default, LeadingS, TrailingS, TrailingMinus };

private:
    bool fillMode_ = false;
    bool dollar_ = false;
    Sign sign_ = Sign::Default;
    std::string integerPart_;  // '9', '0' and ','
    bool hasPoint_ = false;
    int fractionDigits_ = 0;
    int keptFractionDigits_ = 0;  // up to the last '0' after the point: FM does not drop those
    std::size_t width_ = 0;       // characters the model prints, for the '#' overflow
};

}  // namespace r14::db::oracle
