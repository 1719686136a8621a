/*
 * Reads a font's glyph count and units per em from its tables and looks up the glyphs of all
 * directly drawn characters once, in the constructor, so that later lookups are plain array reads
 * with no call into Qt.
 */
#include "platform/report/pdf/FontFace.h"

#include <QtEndian>

namespace r14::report::pdf {

FontFace::FontFace(const QRawFont& font) : font_(font), key_(keyOf(font)), glyphs_(kDirectCharacters, 0) {
    const QByteArray maxp = table("maxp");
    // The count is at bytes 4 and 5; a shorter table leaves it 0.
    if (maxp.size() >= 6) glyphCount_ = qFromBigEndian<quint16>(maxp.constData() + 4);
    const QByteArray head = table("head");
    if (head.size() >= 20) unitsPerEm_ = qFromBigEndian<quint16>(head.constData() + 18);
    // readMetrics divides by this number, so it must not stay zero.
    if (unitsPerEm_ <= 0) unitsPerEm_ = 1000;

    std::vector<QChar> characters(kDirectCharacters);
    for (char16_t c = 0; c < kDirectCharacters; ++c) characters[c] = QChar(c < 0x20 ? u' ' : c);
    std::vector<quint32> indexes(kDirectCharacters, 0);
    int count = static_cast<int>(indexes.size());
    font_.glyphIndexesForChars(characters.data(), static_cast<int>(characters.size()), indexes.data(), &count);
    // An index beyond 16 bits becomes glyph 0, as cutting it would name another glyph: 0x10005
    // would turn into 5.
    for (int c = 0; c < count && c < static_cast<int>(kDirectCharacters); ++c)
        glyphs_[static_cast<std::size_t>(c)] = indexes[static_cast<std::size_t>(c)] < 0x10000 ? static_cast<std::uint16_t>(indexes[static_cast<std::size_t>(c)]) : 0;
}

QString FontFace::keyOf(const QRawFont& font) {
    return font.familyName() + QLatin1Char('|') + font.styleName() + QLatin1Char('|') + QString::number(font.weight()) +
           QLatin1Char('|') + QString::number(static_cast<int>(font.style()));
}

QByteArray FontFace::table(const char* tag) const { return font_.fontTable(tag); }

}  // namespace r14::report::pdf
