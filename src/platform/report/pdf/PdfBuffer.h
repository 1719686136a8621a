#pragma once
// Bytes of PDF syntax: operators, numbers, names and strings appended to a growing buffer. Numbers
// are written by hand rather than through printf, since a month's report writes tens of millions.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace r14::report::pdf {

class PdfBuffer {
public:
    PdfBuffer& operator<<(std::string_view text) {
        data_.append(text);
        return *this;
    }
    PdfBuffer& operator<<(char c) {
        data_.push_back(c);
        return *this;
    }
    PdfBuffer& integer(std::int64_t value);
    // At most `decimals` digits after the point, trailing zeros dropped; "-0" is written as "0".
    PdfBuffer& number(double value, int decimals = 3);
    // A number held in tenths (the content streams' text places).
    PdfBuffer& tenths(std::int64_t value);
    // A literal string of two bytes per glyph index, as Identity-H fonts read it.
    PdfBuffer& glyphString(const std::uint16_t* glyphs, std::size_t count);
    // A text string: UTF-16BE with its byte order mark, in hexadecimal.
    PdfBuffer& textString(QStringView text);
    // Bytes in hexadecimal between angle brackets.
    PdfBuffer& hexString(std::string_view bytes);
    PdfBuffer& space() { return *this << ' '; }
    PdfBuffer& newline() { return *this << '\n'; }
    // "N 0 R".
    PdfBuffer& reference(int object);

    const std::string& data() const { return data_; }
    std::string& data() { return data_; }
    std::size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    void clear() { data_.clear(); }
    void reserve(std::size_t bytes) { data_.reserve(bytes); }

private:
    std::string data_;
};

}  // namespace r14::report::pdf
