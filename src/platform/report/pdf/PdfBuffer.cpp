#include "platform/report/pdf/PdfBuffer.h"

#include <cmath>

namespace r14::report::pdf {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// Writes the digits of `value` (not negative) backwards from `end`; gives the first.
char* digitsBefore(char* end, std::uint64_t value) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    return end;
}

// `scaled` is the value times 10^decimals. Each number is put together in a small buffer and
// appended at once.
void appendScaled(std::string& out, std::int64_t scaled, int decimals) {
    char buffer[48];
    char* const end = buffer + sizeof buffer;
    const bool negative = scaled < 0;
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
    char* first = end;
    // The fraction, its trailing zeros dropped.
    bool any = false;
    for (int i = 0; i < decimals; ++i) {
        const auto digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (digit != '0' || any) {
            *--first = digit;
            any = true;
        }
    }
    if (any) *--first = '.';
    first = digitsBefore(first, magnitude);
    if (negative) *--first = '-';
    out.append(first, static_cast<std::size_t>(end - first));
}
}  // namespace

PdfBuffer& PdfBuffer::integer(std::int64_t value) {
    appendScaled(data_, value, 0);
    return *this;
}

PdfBuffer& PdfBuffer::number(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const auto scaled = static_cast<std::int64_t>(std::llround(value * scale));
    appendScaled(data_, scaled, decimals);
    return *this;
}

PdfBuffer& PdfBuffer::tenths(std::int64_t value) {
    appendScaled(data_, value, 1);
    return *this;
}

PdfBuffer& PdfBuffer::glyphString(const std::uint16_t* glyphs, std::size_t count) {
    // Room for every byte escaped: the string is written in place, then cut to its length.
    const std::size_t start = data_.size();
    data_.resize(start + 4 * count + 2);
    char* out = data_.data() + start;
    *out++ = '(';
    auto put = [&out](unsigned char byte) {
        // A bare carriage return would be read back as a line feed.
        if (byte == '(' || byte == ')' || byte == '\\') {
            *out++ = '\\';
        } else if (byte == '\r') {
            *out++ = '\\';
            byte = 'r';
        }
        *out++ = static_cast<char>(byte);
    };
    for (std::size_t i = 0; i < count; ++i) {
        put(static_cast<unsigned char>(glyphs[i] >> 8));
        put(static_cast<unsigned char>(glyphs[i] & 0xff));
    }
    *out++ = ')';
    data_.resize(static_cast<std::size_t>(out - data_.data()));
    return *this;
}

PdfBuffer& PdfBuffer::textString(QStringView text) {
    data_.append("<FEFF");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        data_.push_back(kHex[(u >> 12) & 0xf]);
        data_.push_back(kHex[(u >> 8) & 0xf]);
        data_.push_back(kHex[(u >> 4) & 0xf]);
        data_.push_back(kHex[u & 0xf]);
    }
    data_.push_back('>');
    return *this;
}

PdfBuffer& PdfBuffer::hexString(std::string_view bytes) {
    data_.push_back('<');
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        data_.push_back(kHex[byte >> 4]);
        data_.push_back(kHex[byte & 0xf]);
    }
    data_.push_back('>');
    return *this;
}

PdfBuffer& PdfBuffer::reference(int object) {
    integer(object);
    data_.append(" 0 R");
    return *this;
}

}  // namespace r14::report::pdf
