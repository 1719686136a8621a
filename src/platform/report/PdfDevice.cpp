#include "platform/report/PdfDevice.h"

#include <QSaveFile>

#include "platform/files/FileTargets.h"
#include "platform/report/Pipeline.h"
#include "platform/report/pdf/DocumentWriter.h"

namespace r14::report {

bool writePdf(const PageDocument& document, const QString& path, const PdfOptions& options) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(files::cannotWriteMessage(path, file.errorString()));
    if (!pdf::writeDocument(document, file, options)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw ReportError(files::cannotWriteMessage(path, file.errorString()));
    return true;
}

}  // namespace r14::report
