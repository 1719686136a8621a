#pragma once
// Writes a document to a PDF file: A4 (the pages' own size), fonts embedded as subsets. The file is
// written beside its final place under a temporary name and renamed when complete, so a failure
// leaves no half-written file and an existing file stays as it was.

#include <QString>
#include <functional>

#include "platform/report/PageModel.h"

namespace r14::report {

struct PdfOptions {
    QString title;    // the document's title when empty
    QString creator = QStringLiteral("R14");
    int resolution = 1200;  // dots per inch of the drawing coordinates
    // Pages written and pages in all; false stops and leaves no file (the call then returns false).
    std::function<bool(int pagesDone, int pagesTotal)> progress;
};

// True when written; false when stopped through the progress callback. A file that cannot be
// written is a ReportError naming it.
bool writePdf(const PageDocument& document, const QString& path, const PdfOptions& options = {});

}  // namespace r14::report
