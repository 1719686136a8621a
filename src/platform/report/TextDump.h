#pragma once
// A text form of the page model, one line per primitive, for tests and diagnosis:
//
//     <page> | <object name> | <kind> | <x> <y> <w> <h> | <text>
//
// with places in millimetres from the paper's top left corner, two decimals, and kinds "text",
// "line", "box" and "image". Only texts carry the last column.

#include <QString>

#include "platform/report/PageModel.h"

namespace r14::report {

QString dumpPrimitive(const Page& page, const Primitive& primitive);
QString dumpPage(const Page& page);
QString dumpDocument(const PageDocument& document);

}  // namespace r14::report
