/*
 * Writes the PDF to a temporary file and commits it as the last step, once everything has been
 * written and flushed. Write and file errors reach the caller as ReportError.
 */
#include "platform/report/PdfDevice.h"

#include <QFile>

#include "platform/files/FileReplacement.h"
#include "platform/files/FileTargets.h"
#include "platform/report/Pipeline.h"
#include "platform/report/pdf/DocumentWriter.h"
#include "platform/report/pdf/PdfFile.h"

namespace r14::report {

bool writePdf(const PageDocument& document, const QString& path, const PdfOptions& options) {
    // Written beside its target and renamed over it once whole, as every file the module writes.
    try {
        files::FileReplacement replacement(path);
        QFile file(replacement.temporaryPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) replacement.fail(file.errorString());
        try {
            // Stopped by the progress callback: returns before commit(). The file, declared after
            // the replacement, is destroyed and so closed first.
            if (!pdf::writeDocument(document, file, options)) return false;
        } catch (const pdf::WriteFailed& e) {
            replacement.fail(e.error() != 0 ? files::systemReason(e.error()) : QString::fromStdString(e.what()));
        }
        // Buffered data may fail to reach the disk only now, so this is checked before the commit.
        if (!file.flush()) replacement.fail(file.errorString());
        file.close();
        replacement.commit();
        return true;
    } catch (const files::FileError& e) {
        throw ReportError(e.message());
    }
}

}  // namespace r14::report
