#include "platform/files/FileReplacement.h"

#include "platform/files/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <utility>
#include <cstring>

#include "platform/files/FileTargets.h"

namespace r14::files {

namespace {

// The system calls of a replacement, one form per system. Each returns 0 or an errno value.
#if defined(_WIN32)
std::wstring wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

int createExclusive(const QString& path) {
    const int descriptor = ::_wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return errno;
    ::_close(descriptor);
    return 0;
}

void removeFile(const QString& path) { DeleteFileW(wide(path).c_str()); }
#else
int createExclusive(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return errno;
    ::close(descriptor);
    return 0;
}

void removeFile(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }
#endif

// Six characters of [a-z0-9], as mkstemp's, without its 0600 permissions: the new file is made
// with the permissions any new file gets here.
QString randomSuffix() {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) suffix += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(36)]);
    return suffix;
}

}  // namespace

FileReplacement::FileReplacement(const QString& path) : path_(path), target_(requireRegularTarget(path)) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString candidate = target_ + QLatin1Char('.') + randomSuffix();
        const int error = createExclusive(candidate);
        if (error == 0) {
            temporary_ = candidate;
            slot_ = rememberTemporaryFile(temporary_);
            return;
        }
        if (error != EEXIST) fail(systemReason(error));
    }
    fail(QStringLiteral("nenhum nome livre para o arquivo temporário"));
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !temporary_.isEmpty()) removeFile(temporary_);
    forgetTemporaryFile(slot_);
}

void FileReplacement::requireSameTarget() const {
    // What the path leads to may have changed while the file was written (the path made a link
    // to a device, a FIFO put in its place): the new content never takes the place of that.
    if (requireRegularTarget(path_) != target_)
        fail(QStringLiteral("o caminho passou a levar a outro arquivo durante a gravação; nada foi substituído"));
}

void FileReplacement::fail(const QString& reason) const {
    throw FileError(cannotWriteMessage(path_, reason));
}

#if defined(_WIN32)
void FileReplacement::commit() {
    requireSameTarget();
    // Windows' last error as the reason: its calls set no errno.
    const auto failWindows = [this] { fail(QStringLiteral("erro %1 do Windows").arg(GetLastError())); };
    // On disk before it takes the target's place, which MoveFileEx replaces (rename does not).
    const HANDLE file = CreateFileW(wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) failWindows();
    const bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    if (!flushed) failWindows();
    if (!MoveFileExW(wide(temporary_).c_str(), wide(target_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWindows();
    committed_ = true;
    forgetTemporaryFile(std::exchange(slot_, -1));
}
#else
void FileReplacement::commit() {
    requireSameTarget();
    const QByteArray temporary = QFile::encodeName(temporary_);
    const QByteArray target = QFile::encodeName(target_);
    const int descriptor = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) fail(systemReason(errno));
    struct stat existing {};
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    if ((replacing && ::fchmod(descriptor, existing.st_mode & 07777) != 0) || ::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        fail(systemReason(error));
    }
    ::close(descriptor);
    if (::rename(temporary.constData(), target.constData()) != 0) fail(systemReason(errno));
    committed_ = true;
    forgetTemporaryFile(std::exchange(slot_, -1));
}
#endif

}  // namespace r14::files
