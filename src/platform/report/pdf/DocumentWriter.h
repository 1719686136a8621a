#pragma once
// A page document as a PDF file: pages encoded on every processor (PagePipeline) and written in
// order with their resources, pictures the first time a page draws them, fonts subset at the end
// with every glyph the pages drew, then the page tree, the document information and the
// cross-reference table.

#include <QIODevice>

#include "platform/report/PageModel.h"
#include "platform/report/PdfDevice.h"

namespace r14::report::pdf {

// False when stopped through the options' progress callback (what was written is then of no use).
bool writeDocument(const PageDocument& document, QIODevice& device, const PdfOptions& options);

}  // namespace r14::report::pdf
