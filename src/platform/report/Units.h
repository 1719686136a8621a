#pragma once
// Lengths of the report engine. Every place and size is held as a whole number of micrometres, so
// that sums of positions never drift; inches and millimetres are converted once, when set.

#include <cmath>
#include <cstdint>

namespace r14::report {

using Micrometres = std::int32_t;

inline constexpr Micrometres kMicrometresPerInch = 25400;
inline constexpr Micrometres kMicrometresPerMm = 1000;

inline Micrometres fromMm(double mm) { return static_cast<Micrometres>(std::lround(mm * kMicrometresPerMm)); }
inline Micrometres fromInches(double inches) {
    return static_cast<Micrometres>(std::lround(inches * kMicrometresPerInch));
}
// Typographic points (1/72 in), the unit of font sizes and pen widths given in points.
inline Micrometres fromPoints(double points) {
    return static_cast<Micrometres>(std::lround(points * kMicrometresPerInch / 72.0));
}

inline constexpr double toMm(Micrometres value) { return value / static_cast<double>(kMicrometresPerMm); }
inline constexpr double toInches(Micrometres value) { return value / static_cast<double>(kMicrometresPerInch); }

// A box in micrometres: left and top edge, width and height.
struct BoxUm {
    Micrometres left = 0;
    Micrometres top = 0;
    Micrometres width = 0;
    Micrometres height = 0;

    Micrometres right() const { return left + width; }
    Micrometres bottom() const { return top + height; }
    friend bool operator==(const BoxUm&, const BoxUm&) = default;
};

}  // namespace r14::report
