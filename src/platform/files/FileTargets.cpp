/*
 * Finds the file a write would really replace and words the errors shown to the user. Links are
 * followed one at a time, and the last target is accepted if it is a regular file or does not
 * exist.
 */
#include "platform/files/FileTargets.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace r14::files {

namespace {

QString kindOf(const QFileInfo& file) {
    if (file.isDir()) return QStringLiteral("uma pasta");
    std::error_code error;
    // The error_code overload does not throw; a failed query ends in the default case.
    switch (std::filesystem::status(QFile::encodeName(file.filePath()).toStdString(), error).type()) {
        case std::filesystem::file_type::character: return QStringLiteral("um dispositivo de caracteres");
        case std::filesystem::file_type::block: return QStringLiteral("um dispositivo de blocos");
        case std::filesystem::file_type::fifo: return QStringLiteral("um FIFO");
        case std::filesystem::file_type::socket: return QStringLiteral("um socket");
        default: return QStringLiteral("um arquivo especial");
    }
}

}  // namespace

QString requireRegularTarget(const QString& path) {
    constexpr int kMaxLinks = 40;
    QFileInfo target(path);
    for (int links = 0; target.isSymLink(); ++links) {
        // Forty links are followed; meeting another one is taken as a loop, which would otherwise
        // never end.
        if (links == kMaxLinks)
            throw FileError(QStringLiteral("O arquivo '%1' é um link simbólico que não leva a um arquivo "
                                           "(links em ciclo): não foi substituído.")
                                .arg(path));
        target.setFile(target.symLinkTarget());
    }
    // A link whose target is missing passes too, and yields the path where the file would be
    // created.
    if (!target.exists() || target.isFile()) return target.filePath();
    const QString shown = target.filePath() == QFileInfo(path).filePath()
                              ? QStringLiteral("'%1'").arg(path)
                              : QStringLiteral("'%1' (link para '%2')").arg(path, target.filePath());
    throw FileError(QStringLiteral("O arquivo %1 existe e é %2, não um arquivo comum: não foi substituído.").arg(shown, kindOf(target)));
}

QString systemReason(int error) {
    switch (error) {
        case ENOSPC: return QStringLiteral("não há espaço livre no disco");
        case EFBIG: return QStringLiteral("o arquivo passaria do tamanho máximo permitido");
#ifdef EDQUOT
        case EDQUOT: return QStringLiteral("a cota de disco do usuário acabou");
#endif
        case EACCES:
        case EPERM: return QStringLiteral("sem permissão de gravação");
        case EROFS: return QStringLiteral("o disco só permite leitura");
        default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString cannotWriteMessage(const QString& path, const QString& reason) {
    // The absolute path tells the user which folder a relative path meant; links are not resolved
    // here.
    return QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(QFileInfo(path).absoluteFilePath(), reason);
}

}  // namespace r14::files
