/*
 * Maps UTF-8 text to upper or lower case, appending to a string the caller supplies. Pure ASCII is
 * mapped byte by byte; other text goes through QString.
 */
#include "platform/db/oracle/Unicode.h"

#include <QString>

#include <algorithm>

namespace r14::db::oracle {
namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

template <bool Upper>
void appendMapped(std::string& out, std::string_view text)
{
    // Empty text also counts as ASCII and adds nothing. The text must not be a view into out,
    // whose buffer may move here.
    if (isAscii(text)) {
        out.reserve(out.size() + text.size());
        for (char c : text) {
            if constexpr (Upper)
                out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
            else
                out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        return;
    }
    // The result may differ in length from the input, since upper-casing "ß" gives "SS".
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QByteArray mapped = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    out.append(mapped.constData(), static_cast<std::size_t>(mapped.size()));
}

}  // namespace

void appendUpperUtf8(std::string& out, std::string_view text) { appendMapped<true>(out, text); }
void appendLowerUtf8(std::string& out, std::string_view text) { appendMapped<false>(out, text); }

std::string toUpperUtf8(std::string_view text)
{
    std::string out;
    appendUpperUtf8(out, text);
    return out;
}

}  // namespace r14::db::oracle
