#pragma once
// The PDF a page document gave when Qt's own PDF engine drew it (QPdfWriter and the page
// painter): what the report's own PDF writer is compared with.

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <stdexcept>

#include "platform/report/PageModel.h"
#include "platform/report/Painter.h"

namespace r14::test {

inline void writePdfThroughQt(const report::PageDocument& document, const QString& path, int resolution = 1200) {
    auto pageSizeOf = [](const report::Page& page) {
        return QPageSize(QSizeF(report::toMm(page.width()), report::toMm(page.height())), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    };
    QPdfWriter writer(path);
    writer.setResolution(resolution);
    writer.setTitle(document.title());
    writer.setCreator(QStringLiteral("R14"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!document.isEmpty()) writer.setPageSize(pageSizeOf(document.page(0)));
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("QPdfWriter did not start");
    report::PageRenderer renderer;
    for (int i = 0; i < document.pageCount(); ++i) {
        const report::Page& page = document.page(i);
        if (i > 0) {
            writer.setPageSize(pageSizeOf(page));
            writer.newPage();
        }
        renderer.paint(page, painter, resolution / 25.4);
    }
    painter.end();
}

}  // namespace r14::test
