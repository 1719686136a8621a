#pragma once
// The file level of a PDF: the header, numbered objects at known offsets, the cross-reference
// table and the trailer. Objects get their numbers first and may be written later, in any order.
// Bytes are gathered and handed to the device in large pieces; a device that does not take them
// all (a full disk, a file size limit) is a WriteFailed with the device's reason.

#include <QIODevice>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/pdf/PdfBuffer.h"

namespace r14::report::pdf {

class WriteFailed : public std::runtime_error {
public:
    WriteFailed(const std::string& what, int error) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }  // errno right after the write, 0 when unknown

private:
    int error_;
};

class PdfFile {
public:
    explicit PdfFile(QIODevice& device);

    int allocate();
    // Writes "N 0 obj", the body and "endobj".
    void object(int number, std::string_view body);
    // Writes a stream object; `dictionary` holds the entries besides /Length.
    void stream(int number, std::string_view dictionary, std::string_view data);
    // Writes the cross-reference table and the trailer, and hands every byte to the device.
    void finish(int catalog, int info);

private:
    void begin(int number);
    void write(std::string_view bytes);
    void flush();
    void put(const char* bytes, std::size_t size);

    QIODevice& device_;
    std::vector<std::int64_t> offsets_{0};  // by object number; object 0 is the free list's head
    std::int64_t written_ = 0;
    PdfBuffer pending_;
};

}  // namespace r14::report::pdf
