#pragma once
// Case mapping of UTF-8 text by Unicode rules ('ação' -> 'AÇÃO'). ASCII text takes a fast path
// without Qt, so the per-row UPPER/LOWER stay cheap for the common case.

#include <string>
#include <string_view>

namespace r14::db::oracle {

void appendUpperUtf8(std::string& out, std::string_view text);
void appendLowerUtf8(std::string& out, std::string_view text);

std::string toUpperUtf8(std::string_view text);

}  // namespace r14::db::oracle
