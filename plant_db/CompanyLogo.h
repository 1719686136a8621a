#pragma once
// The logo printed on the company's reports, drawn pixel by pixel (no fonts, so it is the same
// image on every machine) and encoded as a BMP file.

#include <string>
#include <string_view>

namespace r14::plantdb {

// `initials`: up to three of the letters A, F, G, R, S, V, Z.
std::string companyLogoBmp(std::string_view initials);

}  // namespace r14::plantdb
