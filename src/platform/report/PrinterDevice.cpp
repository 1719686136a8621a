/*
 * Sets up the printer from the document's first page, lets the user change that in the dialog,
 * then paints the chosen pages with one PageRenderer so that fonts are looked up once.
 */
#include "platform/report/PrinterDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/Painter.h"
#include "platform/report/Pipeline.h"

namespace r14::report {

bool printDocument(const PageDocument& document, QPrinter& printer, const PrintOptions& options) {
    // Nothing to print counts as success; page(0) below would throw.
    if (document.isEmpty()) return true;
    const Page& first = document.page(0);
    printer.setDocName(options.jobName.isEmpty() ? document.jobName() : options.jobName);
    printer.setFullPage(true);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPageSize(QPageSize(QSizeF(toMm(first.width()), toMm(first.height())), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(first.width() > first.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    int from = 1, to = document.pageCount();
    if (options.showDialog) {
        QPrintDialog dialog(&printer, options.dialogParent);
        dialog.setMinMax(1, document.pageCount());
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    // Also applies without the dialog, when the caller has set a range on the printer. Pages 3 to
    // 9 of a 5-page document become 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(document.pageCount(), printer.toPage() > 0 ? printer.toPage() : document.pageCount());
    }

    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Não foi possível iniciar a impressão em '%1'").arg(printer.printerName()));
    // Read after the dialog, where the user may have picked another printer or resolution.
    const double scale = pixelsPerMm(printer);
    PageRenderer renderer;
    for (int number = from; number <= to; ++number) {
        // begin() has already opened the first sheet, so a new one is needed only from the second
        // page on.
        if (number > from) printer.newPage();
        renderer.paint(document.page(number - 1), painter, scale);
    }
    painter.end();
    return true;
}

}  // namespace r14::report
