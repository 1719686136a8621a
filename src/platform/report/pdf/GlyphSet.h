#pragma once
// The glyphs of one font that a page, or a whole document, draws: one bit per glyph index.

#include <bit>
#include <cstdint>
#include <vector>

namespace r14::report::pdf {

class GlyphSet {
public:
    void add(std::uint16_t glyph) {
        const std::size_t word = glyph >> 6;
        if (word >= words_.size()) words_.resize(word + 1, 0);
        words_[word] |= std::uint64_t{1} << (glyph & 63);
    }
    void merge(const GlyphSet& other) {
        if (other.words_.size() > words_.size()) words_.resize(other.words_.size(), 0);
        for (std::size_t i = 0; i < other.words_.size(); ++i) words_[i] |= other.words_[i];
    }
    bool empty() const {
        for (const std::uint64_t w : words_)
            if (w) return false;
        return true;
    }
    // The glyph indexes, ascending.
    std::vector<std::uint16_t> glyphs() const {
        std::vector<std::uint16_t> out;
        for (std::size_t i = 0; i < words_.size(); ++i)
            for (std::uint64_t w = words_[i]; w; w &= w - 1) out.push_back(static_cast<std::uint16_t>(i * 64 + static_cast<std::size_t>(std::countr_zero(w))));
        return out;
    }

private:
    std::vector<std::uint64_t> words_;
};

}  // namespace r14::report::pdf
