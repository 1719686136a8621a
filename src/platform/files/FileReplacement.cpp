#include "platform/files/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "platform/files/FileTargets.h"

namespace r14::files {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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
        const int descriptor = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            temporary_ = candidate;
            return;
        }
        if (errno != EEXIST) fail(systemReason(errno));
    }
    fail(QStringLiteral("nenhum nome livre para o arquivo temporário"));
}

FileReplacement::~FileReplacement() {
    if (!committed_ && !temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
}

void FileReplacement::fail(const QString& reason) const {
    throw FileError(cannotWriteMessage(path_, reason));
}

void FileReplacement::commit() {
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
}

}  // namespace r14::files
