/*
 * Turns laid-out pages into plain text, one line per primitive in page order, each starting with
 * its page number so that pages need no separator.
 */
#include "platform/report/TextDump.h"

namespace r14::report {

namespace {
const char* kindName(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Text: return "text";
        case PrimitiveKind::Line: return "line";
        case PrimitiveKind::Box: return "box";
        case PrimitiveKind::Image: return "image";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

QString mm(Micrometres value) { return QString::number(toMm(value), 'f', 2); }
}  // namespace

QString dumpPrimitive(const Page& page, const Primitive& p) {
    // One arg() call fills all the places in a single pass, so a "%1" inside an object name stays
    // literal. A box might read "1 | name | box | 80.00 0.00 19.00 3.44".
    QString line = QStringLiteral("%1 | %2 | %3 | %4 %5 %6 %7")
                       .arg(QString::number(page.number()), page.objectName(p), QLatin1String(kindName(p.kind)), mm(p.x), mm(p.y),
                            mm(p.width), mm(p.height));
    if (p.kind == PrimitiveKind::Text) {
        line += QStringLiteral(" | ");
        line += page.text(p);
    }
    return line;
}

QString dumpPage(const Page& page) {
    QString out;
    for (const Primitive& p : page.primitives()) {
        out += dumpPrimitive(page, p);
        out += QLatin1Char('\n');
    }
    return out;
}

QString dumpDocument(const PageDocument& document) {
    QString out;
    for (const Page& page : document.pages()) out += dumpPage(page);
    return out;
}

}  // namespace r14::report
