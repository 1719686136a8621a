/*
 * Reads a finished .xlsx back as a zip and reports the first defect it meets. workbookDefect maps
 * the file, finds the end record from the back and walks the directory; for each entry partWhole
 * goes to the local header and passes the data to a PartContent, directly or through inflatePart.
 * PartContent sees the bytes in pieces and keeps only a checksum, a size, both ends and the row
 * findings, so a large sheet is never held whole.
 */
#include "platform/spreadsheet/WholeWorkbook.h"

#include <zlib.h>

#include <QFile>
#include <QByteArrayView>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

namespace r14::spreadsheet {

namespace {

// Signatures as u32 reads them; in the file the bytes stand in reverse, here 50 4b 05 06.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
// Sizes of the fixed part of each record; names, extra fields and comments of varying length
// follow it.
constexpr qsizetype kEndOfDirectorySize = 22;
constexpr qsizetype kDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

// Little-endian fields of the zip's records, bounds-checked against the file.
class Bytes {
public:
    Bytes(const uchar* data, qint64 size) : data_(data), size_(size) {}
    // To be asked before u16, u32 and at, which check nothing themselves. Offsets and counts come
    // from fields of at most 32 bits, so their 64-bit sum cannot overflow.
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at + count <= size_; }
    quint32 u16(qint64 at) const { return data_[at] | data_[at + 1] << 8; }
    // The bytes 50 4b 05 06 give 0x4b50 | 0x0605 << 16 = 0x06054b50. u16 returns an unsigned
    // 32-bit value so that this shift cannot run into a sign bit.
    quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
    const uchar* at(qint64 offset) const { return data_ + offset; }
    qint64 size() const { return size_; }

private:
    const uchar* data_;
    qint64 size_;
};

// The first and the last bytes of a part as it inflates, its size and checksum, and for a sheet
// the number of the last row begun and whether the rows end whole.
class PartContent {
public:
    // Pieces must come in the order of the part, since the checksum and the carried bytes build on
    // the piece before.
    void take(const uchar* data, std::size_t count) {
        crc_ = crc32(crc_, data, static_cast<uInt>(count));
        size_ += count;
        const QByteArrayView bytes(data, static_cast<qsizetype>(count));
        if (head_.size() < kKept) head_.append(bytes.first(std::min(bytes.size(), kKept)));
        // What runs across the end of the last piece is looked for again with the carried bytes.
        QByteArray window = std::exchange(tail_, {});
        // A tag cut as <row r="12 and 34" is passed over in the first piece and read as row 1234
        // in this window. Rows seen twice do no harm: they come in order, so the last one still
        // wins.
        window.append(bytes);
        findRows(window);
        tail_ = window.right(kKept);
    }
    quint32 crc() const { return static_cast<quint32>(crc_); }
    quint64 size() const { return size_; }
    int lastRow() const { return lastRow_; }
    bool rowsEnded() const { return rowsEnded_; }

    // An XML part ends with the end tag of the element it begins with.
    bool xmlClosed() const {
        qsizetype start = 0;
        while ((start = head_.indexOf('<', start)) >= 0 && start + 1 < head_.size() &&
               (head_.at(start + 1) == '?' || head_.at(start + 1) == '!'))
            ++start;
        if (start < 0) return false;
        qsizetype end = start + 1;
        while (end < head_.size() && !std::strchr(" \t\r\n/>", head_.at(end))) ++end;
        // A part beginning with <worksheet xmlns=... must end with </worksheet>; declarations and
        // comments before the root were skipped above.
        const QByteArray endTag = "</" + head_.mid(start + 1, end - start - 1) + '>';
        return tail_.trimmed().endsWith(endTag);
    }

private:
    // Must be longer than a row's opening with its number and than the closing tags findRows looks
    // for, or one split between two pieces could be missed.
    static constexpr qsizetype kKept = 256;

    void findRows(const QByteArray& window) {
        static constexpr QByteArrayView kRow = "<row r=\"";
        for (qsizetype at = window.indexOf(kRow); at >= 0; at = window.indexOf(kRow, at + 1)) {
            int number = 0;
            qsizetype digit = at + kRow.size();
            for (; digit < window.size() && std::isdigit(static_cast<unsigned char>(window.at(digit))); ++digit)
                number = number * 10 + (window.at(digit) - '0');
            // Without the closing quote the number may be cut short by the end of the window, so
            // it is not taken yet.
            if (digit < window.size() && window.at(digit) == '"') lastRow_ = number;
        }
        // A sheet without rows has no such sequence, so the flag stays false for it.
        if (window.contains("</row></sheetData>")) rowsEnded_ = true;
    }

    uLong crc_ = crc32(0, nullptr, 0);
    quint64 size_ = 0;
    QByteArray head_, tail_;
    int lastRow_ = 0;
    bool rowsEnded_ = false;
};

bool inflatePart(const uchar* data, qint64 compressed, PartContent& content) {
    z_stream stream{};
    // Negative window bits mean raw deflate data, without the zlib header, which is how a zip
    // stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    std::array<uchar, 1 << 16> buffer;
    stream.next_in = const_cast<uchar*>(data);
    stream.avail_in = static_cast<uInt>(compressed);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        content.take(buffer.data(), buffer.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    // Data that runs out early stops the loop with another status, so only a stream that reached
    // its own end counts.
    return status == Z_STREAM_END;
}

// `lastRow`: for a sheet, the number of its last row; -1 for another part.
bool partWhole(const Bytes& zip, qint64 entry, const QString& name, int lastRow) {
    const int method = static_cast<int>(zip.u16(entry + 10));
    const quint32 crc = zip.u32(entry + 16);
    // Taken from the directory, because a local header may leave the sizes at zero and give them
    // after the data.
    const qint64 compressed = zip.u32(entry + 20), size = zip.u32(entry + 24);
    const qint64 local = zip.u32(entry + 42);
    if (!zip.has(local, kLocalHeaderSize) || zip.u32(local) != kLocalHeader) return false;
    // The lengths of name and extra field are read from the local header, as its extra field may
    // differ from the directory's.
    const qint64 data = local + kLocalHeaderSize + zip.u16(local + 26) + zip.u16(local + 28);
    if (!zip.has(data, compressed)) return false;
    PartContent content;
    if (method == kStored) content.take(zip.at(data), static_cast<std::size_t>(compressed));
    else if (method != kDeflated || !inflatePart(zip.at(data), compressed, content)) return false;
    if (content.size() != static_cast<quint64>(size) || content.crc() != crc) return false;
    if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) && !content.xmlClosed()) return false;
    // A sheet without cells must show no row and no end of rows; with cells, both the last number
    // and the end must be there.
    return lastRow < 0 || (content.lastRow() == lastRow && content.rowsEnded() == (lastRow > 0));
}

// The sheet a part holds (from 0), -1 for another part.
int sheetIndex(const QString& name) {
    static const QString prefix = QStringLiteral("xl/worksheets/sheet");
    if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".xml"))) return -1;
    bool ok = false;
    // The 4 is the length of ".xml": xl/worksheets/sheet12.xml leaves 12, which gives index 11.
    const int number = name.mid(prefix.size(), name.size() - prefix.size() - 4).toInt(&ok);
    return ok ? number - 1 : -1;
}

}  // namespace

QString workbookDefect(const QString& path, const std::vector<int>& lastRows) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("o arquivo gravado não pôde ser lido (%1)").arg(file.errorString());
    const qint64 fileSize = file.size();
    // An empty file cannot be mapped and counts as incomplete. The mapping lasts as long as
    // `file`, which outlives its use through `zip`.
    const uchar* mapped = fileSize > 0 ? file.map(0, fileSize) : nullptr;
    const QString truncated = QStringLiteral("a gravação ficou incompleta");
    if (!mapped) return truncated;
    const Bytes zip(mapped, fileSize);

    // The end record is the last 22 bytes unless a comment of up to 65535 bytes follows it, so the
    // search goes back that far. In a file under 22 bytes `end` is negative and the loop never
    // reads.
    qint64 end = fileSize - kEndOfDirectorySize;
    const qint64 lowest = std::max<qint64>(0, end - 0xFFFF);
    while (end >= lowest && zip.u32(end) != kEndOfDirectory) --end;
    if (end < lowest) return truncated;
    const int entries = static_cast<int>(zip.u16(end + 10));
    qint64 entry = zip.u32(end + 16);
    int sheets = 0;
    for (int i = 0; i < entries; ++i) {
        if (!zip.has(entry, kDirectoryEntrySize) || zip.u32(entry) != kDirectoryEntry) return truncated;
        const qint64 nameLength = zip.u16(entry + 28);
        if (!zip.has(entry + kDirectoryEntrySize, nameLength)) return truncated;
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(zip.at(entry + kDirectoryEntrySize)), nameLength);
        const int sheet = sheetIndex(name);
        // More sheets in the file than were written is a defect too, and the test keeps the index
        // below within lastRows.
        if (sheet >= static_cast<int>(lastRows.size())) return QStringLiteral("%1 (%2)").arg(truncated, name);
        if (sheet >= 0) ++sheets;
        if (!partWhole(zip, entry, name, sheet < 0 ? -1 : lastRows[static_cast<std::size_t>(sheet)]))
            return QStringLiteral("%1 (%2); verifique o espaço livre em disco").arg(truncated, name);
        entry += kDirectoryEntrySize + nameLength + zip.u16(entry + 30) + zip.u16(entry + 32);
    }
    // Catches a sheet absent from the directory, which the loop above would never come across.
    if (sheets != static_cast<int>(lastRows.size())) return truncated;
    return {};
}

}  // namespace r14::spreadsheet
