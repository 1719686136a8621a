/*
 * Works out which character each drawn glyph stands for and prints the answers as a CMap. A font
 * only maps characters to glyphs, so charactersOf() looks up the whole Basic Multilingual Plane
 * and turns the result around; toUnicodeCMap() writes the pairs in the order it is given them.
 */
#include "platform/report/pdf/ToUnicodeMap.h"

#include <algorithm>

#include "platform/report/pdf/PdfBuffer.h"

namespace r14::report::pdf {

std::vector<std::pair<std::uint16_t, char16_t>> charactersOf(const FontFace& face, const std::vector<std::uint16_t>& glyphs) {
    // Every character from the space up, surrogates left out, looked up at once.
    std::vector<QChar> characters;
    characters.reserve(0x10000);
    // Ascending order makes the first character found for a glyph the lowest one. Without
    // surrogates each character yields one index, so indexes[i] belongs to characters[i].
    for (char32_t c = 0x20; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) characters.emplace_back(static_cast<char16_t>(c));
    std::vector<quint32> indexes(characters.size(), 0);
    int count = static_cast<int>(indexes.size());
    face.font().glyphIndexesForChars(characters.data(), static_cast<int>(characters.size()), indexes.data(), &count);

    std::vector<char16_t> first(static_cast<std::size_t>(std::max(face.glyphCount(), 1)), 0);
    for (int i = 0; i < count; ++i) {
        const quint32 glyph = indexes[static_cast<std::size_t>(i)];
        // Glyph 0 is the font's missing glyph. A 0 in `first` can mean "no character yet" because
        // the characters start at U+0020. If U+0020 and U+00A0 share a glyph, U+0020 stays.
        if (glyph == 0 || glyph >= first.size() || first[glyph]) continue;
        first[glyph] = characters[static_cast<std::size_t>(i)].unicode();
    }
    std::vector<std::pair<std::uint16_t, char16_t>> out;
    for (const std::uint16_t glyph : glyphs)
        if (glyph < first.size() && first[glyph]) out.emplace_back(glyph, first[glyph]);
    return out;
}

QByteArray toUnicodeCMap(const std::vector<std::pair<std::uint16_t, char16_t>>& characters) {
    PdfBuffer out;
    out << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto hex4 = [&out](unsigned value) {
        const char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value & 0xff)};
        out.hexString(std::string_view(bytes, 2));
    };
    // At most 100 entries a block.
    for (std::size_t start = 0; start < characters.size(); start += 100) {
        // 250 pairs make blocks of 100, 100 and 50; with no pairs there is no block, and the CMap
        // is still closed properly.
        const std::size_t end = std::min(characters.size(), start + 100);
        out.integer(static_cast<std::int64_t>(end - start)) << " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            // High byte first: glyph 3 standing for a space is written as <0003> <0020>.
            hex4(characters[i].first);
            out.space();
            hex4(characters[i].second);
            out.newline();
        }
        out << "endbfchar\n";
    }
    out << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return QByteArray(out.data().data(), static_cast<qsizetype>(out.size()));
}

}  // namespace r14::report::pdf
