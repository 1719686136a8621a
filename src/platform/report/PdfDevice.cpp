#include "platform/report/PdfDevice.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/report/MemoryTuning.h"
#include "platform/report/Painter.h"
#include "platform/report/Pipeline.h"

namespace r14::report {

namespace {
QPageSize pageSizeOf(const Page& page) {
    return QPageSize(QSizeF(toMm(page.width()), toMm(page.height())), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}
}  // namespace

bool writePdf(const PageDocument& document, const QString& path, const PdfOptions& options) {
    keepFreedMemoryForReuse();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString()));

    {
        QPdfWriter writer(&file);
        writer.setResolution(options.resolution);
        writer.setTitle(options.title.isEmpty() ? document.title() : options.title);
        writer.setCreator(options.creator);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!document.isEmpty()) writer.setPageSize(pageSizeOf(document.page(0)));

        QPainter painter;
        if (!painter.begin(&writer)) throw ReportError(QStringLiteral("Não foi possível gerar o PDF '%1'").arg(path));
        const double scale = options.resolution / 25.4;
        PageRenderer renderer;
        const int total = document.pageCount();
        for (int i = 0; i < total; ++i) {
            const Page& page = document.page(i);
            if (i > 0) {
                const Page& previous = document.page(i - 1);
                if (previous.width() != page.width() || previous.height() != page.height()) writer.setPageSize(pageSizeOf(page));
                writer.newPage();
            }
            renderer.paint(page, painter, scale);
            if (options.progress && !options.progress(i + 1, total)) {
                painter.end();
                file.cancelWriting();
                return false;
            }
        }
        painter.end();
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    return true;
}

}  // namespace r14::report
