#pragma once
// Prints a document on a printer: the pages' paper size, portrait, no duplex, the whole sheet as
// drawing area (the report keeps its own margins), optionally after the system's print dialog.

#include <QString>

#include "platform/report/PageModel.h"

class QPrinter;
class QWidget;

namespace r14::report {

struct PrintOptions {
    bool showDialog = false;
    QWidget* dialogParent = nullptr;
    QString jobName;  // the document's own (the report's page settings) when empty
};

// False when the user closed the dialog without printing. A printer that cannot start is a
// ReportError.
bool printDocument(const PageDocument& document, QPrinter& printer, const PrintOptions& options = {});

}  // namespace r14::report
