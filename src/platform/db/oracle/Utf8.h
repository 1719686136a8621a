#pragma once
// Character (code point) positions in UTF-8 text, as Oracle's SUBSTR/INSTR/LENGTH count them.

#include <cstddef>
#include <string_view>

namespace r14::db::oracle::utf8 {

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

inline std::size_t length(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        n += !isContinuation(c);
    return n;
}

// Byte offset of the character with 0-based index `chars`; s.size() when past the end.
inline std::size_t offsetOf(std::string_view s, std::size_t chars)
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isContinuation(s[i])) {
            if (chars == 0)
                return i;
            --chars;
        }
        ++i;
    }
    return s.size();
}

// Bytes of the character starting at byte `i`.
inline std::size_t charSize(std::string_view s, std::size_t i)
{
    std::size_t j = i + 1;
    while (j < s.size() && isContinuation(s[j]))
        ++j;
    return j - i;
}

}  // namespace r14::db::oracle::utf8
