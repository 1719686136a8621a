/*
 * Reads the numbers of a font descriptor from big-endian tables and rebuilds the font file with
 * only the wanted glyphs. readMetrics goes through TableReader, which turns reads outside a table
 * into zeros, and keeps the defaults of FontMetrics for values whose table is absent. subsetFont
 * puts the separate tables together as one file and hands that to HarfBuzz's subsetter. The
 * HarfBuzz objects it creates have owners that release them on the early returns too.
 */
#include "platform/report/pdf/FontProgram.h"

#include <hb-subset.h>
#include <hb.h>

#include <QtEndian>
#include <memory>

namespace r14::report::pdf {

namespace {

// Reads big-endian numbers of a table, out of range giving 0.
class TableReader {
public:
    explicit TableReader(QByteArray data) : data_(std::move(data)) {}
    bool has(int offset, int size) const { return offset >= 0 && offset + size <= data_.size(); }
    quint16 u16(int offset) const { return has(offset, 2) ? qFromBigEndian<quint16>(data_.constData() + offset) : 0; }
    qint16 s16(int offset) const { return static_cast<qint16>(u16(offset)); }
    quint32 u32(int offset) const { return has(offset, 4) ? qFromBigEndian<quint32>(data_.constData() + offset) : 0; }
    const QByteArray& data() const { return data_; }
    bool empty() const { return data_.isEmpty(); }

private:
    QByteArray data_;
};

// Name 6 (the PostScript name) of the name table, from a Windows Unicode or a Macintosh record.
QString postScriptName(const TableReader& name) {
    const int count = name.u16(2);
    const int strings = name.u16(4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow a header of 6, so record 2 starts at byte 30. Its string
        // offset counts from the string storage, not from the table's start.
        const int record = 6 + i * 12;
        const int platform = name.u16(record), encoding = name.u16(record + 2), id = name.u16(record + 6);
        const int length = name.u16(record + 8), offset = strings + name.u16(record + 10);
        if (id != 6 || !name.has(offset, length)) continue;
        const char* bytes = name.data().constData() + offset;
        if (platform == 3 && (encoding == 1 || encoding == 0)) {
            QString text;
            // Two bytes make one UTF-16 unit; an odd last byte is ignored.
            for (int k = 0; k + 1 < length; k += 2) text += QChar(qFromBigEndian<quint16>(bytes + k));
            return text;
        }
        if (platform == 1 && encoding == 0) return QString::fromLatin1(bytes, length);
    }
    return {};
}

// A PDF name may hold only printable characters other than its delimiters.
QString cleanName(const QString& name) {
    // "Some Sans (UI)" becomes "SomeSansUI". A name wholly outside ASCII becomes empty, which
    // makes readMetrics build one from the family and style.
    QString out;
    for (const QChar c : name)
        if (c.unicode() > 0x20 && c.unicode() < 0x7f && !QStringLiteral("()<>[]{}/%#").contains(c)) out += c;
    return out;
}

struct BlobDeleter {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct InputDeleter {
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobDeleter>;
using Face = std::unique_ptr<hb_face_t, FaceDeleter>;

Blob blobOf(const QByteArray& bytes) {
    // HarfBuzz copies the bytes, so the blob outlives the array.
    return Blob(hb_blob_create(bytes.constData(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
}

// The tables a PDF reader may use to draw glyphs; layout tables are left out.
constexpr const char* kEmbeddedTables[] = {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "CFF ", "cmap",
                                           "name", "OS/2", "post", "cvt ", "fpgm", "prep", "gasp"};

}  // namespace

FontMetrics readMetrics(const FontFace& face) {
    FontMetrics m;
    // Font units to thousandths of the em: with 2048 units per em, a width of 1024 becomes 500.
    const double scale = 1000.0 / face.unitsPerEm();
    const TableReader head(face.table("head")), hhea(face.table("hhea")), hmtx(face.table("hmtx")), post(face.table("post")),
        os2(face.table("OS/2")), name(face.table("name"));
    if (!head.empty()) {
        m.bboxLeft = head.s16(36) * scale;
        m.bboxBottom = head.s16(38) * scale;
        m.bboxRight = head.s16(40) * scale;
        m.bboxTop = head.s16(42) * scale;
        m.italic = head.u16(44) & 2;
        m.bold = head.u16(44) & 1;
    }
    if (!hhea.empty()) {
        m.ascent = hhea.s16(4) * scale;
        m.descent = hhea.s16(6) * scale;
        // The ascent stands in until the OS/2 table gives a capital height of its own.
        m.capHeight = m.ascent;
    }
    if (!os2.empty()) {
        // The capital height field exists from version 2 of the table on; older tables end before
        // it.
        if (os2.u16(0) >= 2 && os2.s16(88) > 0) m.capHeight = os2.s16(88) * scale;
        const int family = os2.data().size() > 33 ? static_cast<unsigned char>(os2.data()[32]) : 0;  // panose family kind
        const int serifStyle = os2.data().size() > 33 ? static_cast<unsigned char>(os2.data()[33]) : 0;
        // Of the Latin text family (2), serif styles 2 to 10 have serifs; 0 and 1 say nothing of
        // the shape, and 11 upwards are sans serif.
        m.serif = family == 2 && serifStyle > 1 && serifStyle < 11;
        m.italic = m.italic || (os2.u16(62) & 1);
    }
    if (!post.empty()) {
        // A signed 16.16 fixed-point number: 0xFFF40000 gives -12 degrees. The cast to a signed
        // type must come before the division.
        m.italicAngle = static_cast<qint32>(post.u32(4)) / 65536.0;
        m.fixedPitch = post.u32(12) != 0;
    }
    const int longMetrics = hhea.u16(34);
    m.advances.resize(static_cast<std::size_t>(face.glyphCount()));
    // Only the first longMetrics glyphs have a four-byte record with an advance; later glyphs
    // share the last one. With 3 records, glyph 7 reads record 2, at byte 8. Without records all
    // advances stay 0.
    for (int g = 0; g < face.glyphCount() && longMetrics > 0; ++g) m.advances[static_cast<std::size_t>(g)] = hmtx.u16(4 * std::min(g, longMetrics - 1)) * scale;
    m.postScriptName = cleanName(postScriptName(name));
    // The hyphen passes cleanName, so this name is never empty.
    if (m.postScriptName.isEmpty()) m.postScriptName = cleanName(face.font().familyName() + QLatin1Char('-') + face.font().styleName());
    return m;
}

bool hasTrueTypeOutlines(const FontFace& face) { return !face.table("glyf").isEmpty() && !face.table("loca").isEmpty(); }

QByteArray subsetFont(const FontFace& face, const std::vector<std::uint16_t>& glyphs, const std::vector<char32_t>& characters) {
    // The font as a whole file again, from its tables.
    const Face builder(hb_face_builder_create());
    for (const char* tag : kEmbeddedTables) {
        const QByteArray data = face.table(tag);
        if (data.isEmpty()) continue;
        const Blob blob = blobOf(data);
        // The builder takes its own reference to the blob, so ours may go at the end of each turn.
        hb_face_builder_add_table(builder.get(), hb_tag_from_string(tag, 4), blob.get());
    }
    const Blob file(hb_face_reference_blob(builder.get()));
    const Face source(hb_face_create(file.get(), 0));

    const std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
    if (!input) return {};
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphSet, 0);
    for (const std::uint16_t g : glyphs) hb_set_add(glyphSet, g);
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    // These characters decide which entries the character map keeps, and bring in the glyphs the
    // font maps them to.
    for (const char32_t c : characters) hb_set_add(unicodes, c);
    // Content streams name glyphs by their index in the full font, so renumbering them would print
    // wrong glyphs. The second flag keeps the outline of glyph 0, which the subsetter would
    // otherwise empty.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    const Face subset(hb_subset_or_fail(source.get(), input.get()));
    if (!subset) return {};
    const Blob out(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(out.get(), &length);
    // The array copies the bytes before their blob is released.
    return QByteArray(data, static_cast<qsizetype>(length));
}

}  // namespace r14::report::pdf
