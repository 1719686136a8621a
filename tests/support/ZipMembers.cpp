/*
 * Finds a member through the archive's central directory and returns its bytes, copied out as
 * stored or inflated. The whole file is read first; zipMember locates the end record, walks the
 * directory entries in order and, at the first matching name, goes through the entry's local
 * header to the data. Header numbers are read by little, which throws when a field would lie
 * outside the file.
 */
#include "support/ZipMembers.h"

#include <zlib.h>

#include <QFile>
#include <stdexcept>

namespace r14::test {

namespace {

// Zip numbers are stored low byte first, so the loop starts at the last byte: 50 4b becomes 0x4b,
// then 0x4b50. The cast stops a byte from 0x80 up being sign-extended.
quint32 little(const QByteArray& bytes, qsizetype at, int width) {
    if (at < 0 || at + width > bytes.size()) throw std::runtime_error("zip: a record runs past the end of the file");
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

QByteArray inflated(const QByteArray& raw, quint32 size) {
    QByteArray out(static_cast<qsizetype>(size), '\0');
    z_stream stream{};
    // Negative window bits select raw deflate data, which is what zip holds: no zlib header or
    // checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("zip: inflateInit2");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != size) throw std::runtime_error("zip: a member does not inflate");
    return out;
}

}  // namespace

std::optional<QByteArray> zipMember(const QString& archive, const QString& member) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("zip: cannot open " + archive.toStdString());
    const QByteArray bytes = file.readAll();
    // The end of central directory record: its signature, searched from the end (past a comment).
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) throw std::runtime_error("zip: not an archive: " + archive.toStdString());
    const quint32 entries = little(bytes, end + 10, 2);
    qsizetype at = little(bytes, end + 16, 4);
    const QByteArray wanted = member.toUtf8();
    for (quint32 i = 0; i < entries; ++i) {
        if (little(bytes, at, 4) != 0x02014b50) throw std::runtime_error("zip: a broken central directory");
        const quint32 method = little(bytes, at + 10, 2);
        const quint32 packed = little(bytes, at + 20, 4);
        const quint32 size = little(bytes, at + 24, 4);
        const quint32 nameLength = little(bytes, at + 28, 2);
        const quint32 extraLength = little(bytes, at + 30, 2);
        const quint32 commentLength = little(bytes, at + 32, 2);
        const qsizetype local = little(bytes, at + 42, 4);
        if (bytes.mid(at + 46, nameLength) == wanted) {
            if (little(bytes, local, 4) != 0x04034b50) throw std::runtime_error("zip: a broken local header");
            // The name and extra lengths come from the local header, as its extra field may differ
            // from the directory's.
            const qsizetype data = local + 30 + little(bytes, local + 26, 2) + little(bytes, local + 28, 2);
            if (data + packed > bytes.size()) throw std::runtime_error("zip: a member runs past the end of the file");
            const QByteArray raw = bytes.mid(data, packed);
            if (method == 0) return raw;
            if (method == 8) return inflated(raw, size);
            throw std::runtime_error("zip: compression method " + std::to_string(method));
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return std::nullopt;
}

}  // namespace r14::test
