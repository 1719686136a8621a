#include "platform/report/pdf/FallbackText.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>

#include "platform/report/PageModel.h"
#include "platform/report/pdf/EmbeddedFonts.h"

namespace r14::report::pdf {

namespace {

// A font whose glyphs can be embedded: Qt's placeholder for a script no font covers has no tables.
bool drawable(const QRawFont& font) { return font.isValid() && !font.fontTable("head").isEmpty(); }

}  // namespace

LaidOutText FallbackText::layout(QStringView text, const Font& font, double pixelSize) {
    QFont qfont = PageResources::qfont(font);
    qfont.setPixelSize(std::max(1, qRound(pixelSize)));
    QString single = text.toString();
    // One line, as QPainter::drawText with Qt::TextSingleLine lays it out.
    single.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QTextLayout layout(single, qfont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    LaidOutText out;
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
        out.width = line.naturalTextWidth();
        out.height = line.height();
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        LaidOutText::Run laid;
        QRawFont raw = run.rawFont();
        bool replaced = false;
        if (!drawable(raw)) {
            // No font of this machine draws the run's script: Qt hands over a font that is none.
            // The run prints as the text's own font's missing-glyph box, one per glyph.
            raw = QRawFont::fromFont(qfont);
            replaced = true;
            if (!drawable(raw)) continue;
        }
        laid.font = fonts_.add(raw);
        laid.pixelSize = raw.pixelSize();
        for (const quint32 g : run.glyphIndexes()) laid.glyphs.push_back(replaced ? 0 : static_cast<std::uint16_t>(g));
        const QList<QPointF> positions = run.positions();
        laid.positions.assign(positions.begin(), positions.end());
        out.runs.push_back(std::move(laid));
    }
    return out;
}

}  // namespace r14::report::pdf
