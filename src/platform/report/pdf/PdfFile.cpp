/*
 * Gathers the file front to back in pending_ and passes it to the device when kFlushBytes would be
 * exceeded. An object's offset is the bytes already handed over plus those still pending, noted as
 * its header is written, so finish() can list objects by number whatever order they came in.
 * Callers allocate a number, write its object, and call finish() last.
 */
#include "platform/report/pdf/PdfFile.h"

#include <cerrno>

#include <cstdio>
#include <stdexcept>

namespace r14::report::pdf {

namespace {
constexpr std::size_t kFlushBytes = 1 << 20;
constexpr std::int64_t kNotWritten = -1;
}  // namespace

PdfFile::PdfFile(QIODevice& device) : device_(device) {
    pending_.reserve(kFlushBytes + 64 * 1024);
    // A comment of bytes above 127 tells transfer programs that the file is binary.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int PdfFile::allocate() {
    // offsets_ already holds the entry for object 0, so the first number given is 1.
    offsets_.push_back(kNotWritten);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::begin(int number) {
    offsets_.at(static_cast<std::size_t>(number)) = written_ + static_cast<std::int64_t>(pending_.size());
    pending_.integer(number) << " 0 obj\n";
}

void PdfFile::object(int number, std::string_view body) {
    begin(number);
    write(body);
    write("\nendobj\n");
}

void PdfFile::stream(int number, std::string_view dictionary, std::string_view data) {
    begin(number);
    pending_ << "<</Length ";
    pending_.integer(static_cast<std::int64_t>(data.size()));
    if (!dictionary.empty()) pending_ << ' ' << dictionary;
    pending_ << ">>\nstream\n";
    write(data);
    write("\nendstream\nendobj\n");
}

void PdfFile::write(std::string_view bytes) {
    // Pending bytes go out first, so a body larger than the limit can go straight to the device,
    // uncopied, and still land in order.
    if (pending_.size() + bytes.size() > kFlushBytes) {
        flush();
        if (bytes.size() > kFlushBytes) {
            put(bytes.data(), bytes.size());
            return;
        }
    }
    pending_ << bytes;
}

void PdfFile::flush() {
    if (pending_.empty()) return;
    put(pending_.data().data(), pending_.size());
    pending_.clear();
}

void PdfFile::put(const char* bytes, std::size_t size) {
    // Cleared so that a code left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (device_.write(bytes, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        const int error = errno;
        throw WriteFailed(device_.errorString().toStdString(), error);
    }
    written_ += static_cast<std::int64_t>(size);
}

void PdfFile::finish(int catalog, int info) {
    for (std::size_t i = 1; i < offsets_.size(); ++i)
        if (offsets_[i] == kNotWritten) throw std::logic_error("PDF object " + std::to_string(i) + " was never written");
    // Taken before the table is appended, since startxref must give the table's first byte.
    const std::int64_t xref = written_ + static_cast<std::int64_t>(pending_.size());
    pending_ << "xref\n0 ";
    pending_.integer(static_cast<std::int64_t>(offsets_.size())) << '\n';
    pending_ << "0000000000 65535 f\r\n";
    // An entry is exactly 20 bytes, CR LF included: offset 1234 gives "0000001234 00000 n". The
    // 21st byte holds snprintf's terminating null, which is not written to the file.
    char entry[21];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(offsets_[i]));
        write(std::string_view(entry, 20));
    }
    pending_ << "trailer\n<</Size ";
    pending_.integer(static_cast<std::int64_t>(offsets_.size())) << " /Root ";
    pending_.reference(catalog) << " /Info ";
    pending_.reference(info) << ">>\nstartxref\n";
    pending_.integer(xref) << "\n%%EOF\n";
    flush();
}

}  // namespace r14::report::pdf
