#pragma once
// Where a file that is replaced whole (a PDF, a spreadsheet) really goes: its symbolic links are
// followed to their last target, which must be a regular file or not exist yet.

#include <QString>
#include <stdexcept>

namespace r14::files {

// A file that could not be written or may not be replaced. The message is meant for the user and
// names the file.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The last target of `path` once its symbolic links are followed (`path` itself when it is not a
// link). A FileError when that target exists and is not a regular file (a device, a FIFO, a
// folder would be replaced by a regular file) or when the links loop; the file is left as it is.
QString requireRegularTarget(const QString& path);

// Why a file operation failed, from its errno value: in Portuguese for what a user can act on (a
// full disk, a size limit, a quota, no permission, a read-only disk), the system's words otherwise.
QString systemReason(int error);

// "Não foi possível gravar o arquivo '<path, absolute>': <reason>", the words every writer uses.
QString cannotWriteMessage(const QString& path, const QString& reason);

}  // namespace r14::files
