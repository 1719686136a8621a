#include "platform/report/PdfDevice.h"

#include <QFileInfo>
#include <QSaveFile>

#include "platform/report/MemoryTuning.h"
#include "platform/report/Pipeline.h"
#include "platform/report/pdf/DocumentWriter.h"

namespace r14::report {

bool writePdf(const PageDocument& document, const QString& path, const PdfOptions& options) {
    keepFreedMemoryForReuse();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    if (!pdf::writeDocument(document, file, options)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    return true;
}

}  // namespace r14::report
