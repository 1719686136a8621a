/*
 * Draws the primitives of a page in their order, except that ordinary text waits. The glyphs of
 * each text are measured, aligned and added to a pending run for their font and colour, and
 * flush() draws these runs before a fill, a picture or a specially drawn text, and at the end of
 * the page. Lines and box outlines are drawn at once. Fonts and glyph advances are kept between
 * pages until the tables or the scale change. Text and lines share the painter's one pen, so
 * penStyle_ must be reset whenever text recolours it.
 */
#include "platform/report/Painter.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <optional>

namespace r14::report {

namespace {

QPen penOf(const PaintStyle& style, double pixelsPerUm) {
    const double width = style.penWidth * pixelsPerUm;
    QPen pen(QColor::fromRgba(style.pen));
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform. At 300 dpi, a 50 µm line
    // would be 0.59 pixels and becomes 0, while 100 µm stays 1.18.
    pen.setWidthF(width < 1.0 ? 0.0 : width);  // thinner than a device pixel: one device pixel
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Size of the glyph table each font allocates. Surrogates lie above it, so a character made of two
// code units is never looked up as two separate glyphs.
constexpr char16_t kCachedCharacters = 0x3000;

}  // namespace

// A text style's font at the current scale, with the glyph and advance of each character it met.
struct PageRenderer::FontRun {
    QRawFont raw;
    QFont fallback;  // for characters the glyph cache does not hold
    double ascent = 0;
    struct Glyph {
        quint32 index = 0;
        float advance = -1;  // negative: not looked up yet
    };
    std::vector<Glyph> glyphs = std::vector<Glyph>(kCachedCharacters);

    const Glyph& glyph(char16_t c) {
        Glyph& g = glyphs[c];
        // Filled on first use, at the pixel size the raw font has then, so that size must be set
        // before the first lookup. The caller ensures c is below kCachedCharacters; the table
        // access does not check it.
        if (g.advance < 0) {
            QChar character(c);
            if (c < 0x20) character = QLatin1Char(' ');  // control characters print as spaces
            int count = 1;
            raw.glyphIndexesForChars(&character, 1, &g.index, &count);
            QPointF advance;
            raw.advancesForGlyphIndexes(&g.index, &advance, 1, QRawFont::UseDesignMetrics);
            g.advance = static_cast<float>(advance.x());
        }
        return g;
    }
};

PageRenderer::PageRenderer() = default;
PageRenderer::~PageRenderer() = default;

PageRenderer::FontRun& PageRenderer::fontFor(const PageResources& resources, std::uint16_t style, double pixelsPerMm) {
    // Resizing moves only the unique_ptrs, not the FontRuns, so the pointers held by pending runs
    // and references returned earlier stay valid.
    if (style >= fonts_.size()) fonts_.resize(style + 1u);
    auto& slot = fonts_[style];
    if (!slot) {
        slot = std::make_unique<FontRun>();
        const Font& font = resources.textStyleAt(style).font;
        const QFont qfont = PageResources::qfont(font);
        slot->raw = QRawFont::fromFont(qfont);
        // N points cover N/72 in of paper.
        const double pixelSize = font.pointSize / 72.0 * 25.4 * pixelsPerMm;
        // At 1200 dpi (about 47.24 pixels per mm), a 12 point font gets 12 / 72 * 1200 = 200
        // pixels.
        slot->raw.setPixelSize(pixelSize);
        slot->ascent = slot->raw.ascent();
        slot->fallback = qfont;
    }
    return *slot;
}

void PageRenderer::setPenColor(QPainter& painter, QRgb color) {
    if (painter.pen().color().rgba() == color && painter.pen().style() != Qt::NoPen) return;
    // The painter's pen no longer matches a paint style; without this reset, the next line or box
    // of the same style would be drawn in the text's colour.
    penStyle_.reset();
    QPen pen = painter.pen();
    pen.setColor(QColor::fromRgba(color));
    if (pen.style() == Qt::NoPen) pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
}

void PageRenderer::flush(QPainter& painter) {
    for (PendingRun& run : pending_) {
        if (run.glyphs.empty()) continue;
        setPenColor(painter, run.color);
        QGlyphRun glyphs;
        glyphs.setRawFont(run.font->raw);
        // setRawData does not copy, so the vectors may be cleared only after drawing. Clearing
        // keeps the run and its capacity for the next texts in this font and colour.
        glyphs.setRawData(run.glyphs.data(), run.positions.data(), static_cast<int>(run.glyphs.size()));
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
        run.glyphs.clear();
        run.positions.clear();
    }
}

void PageRenderer::addText(QPainter& painter, const Primitive& p, QStringView text, const TextStyle& style, FontRun& font, double scale) {
    const QRectF box(p.x * scale, p.y * scale, p.width * scale, p.height * scale);
    const auto count = static_cast<std::size_t>(text.size());
    glyphs_.resize(count);
    positions_.resize(count);
    double width = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text[static_cast<qsizetype>(i)].unicode();
        if (c >= kCachedCharacters) {
            // Characters outside the cached range: let Qt lay the text out.
            flush(painter);
            QFont qfont = font.fallback;
            qfont.setPixelSize(std::max(1, qRound(font.raw.pixelSize())));
            painter.setFont(qfont);
            setPenColor(painter, style.color);
            const int align = style.alignment == HAlign::Left ? Qt::AlignLeft : style.alignment == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
            painter.drawText(box, align | Qt::AlignTop | Qt::TextSingleLine, text.toString());
            return;
        }
        const FontRun::Glyph& glyph = font.glyph(c);
        glyphs_[i] = glyph.index;
        positions_[i] = QPointF(width, 0);
        width += glyph.advance;
    }
    // For a text 60 wide in a box 100 wide, the left edge moves by 20 when centred and by 40 when
    // right-aligned. A text 140 wide starts 20 before the box when centred and loses as much at
    // each end to the clip.
    double left = box.left();
    if (style.alignment == HAlign::Center) left += (box.width() - width) / 2;
    else if (style.alignment == HAlign::Right) left += box.width() - width;
    const double baseline = box.top() + font.ascent;

    // Small rounding differences do not count as overflow: a box of 100 pixels accepts a text up
    // to 100.6 wide. This keeps such texts in the shared runs, which cannot carry a clip of their
    // own.
    if (width > box.width() * 1.001 + 0.5) {
        // Wider than its box: drawn at once, clipped to the box.
        flush(painter);
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        setPenColor(painter, style.color);
        QGlyphRun run;
        run.setRawFont(font.raw);
        run.setRawData(glyphs_.data(), positions_.data(), static_cast<int>(count));
        painter.drawGlyphRun(QPointF(left, baseline), run);
        painter.restore();
        return;
    }
    PendingRun* target = nullptr;
    for (PendingRun& run : pending_) {
        if (run.font == &font && run.color == style.color) {
            target = &run;
            break;
        }
    }
    if (!target) {
        pending_.push_back(PendingRun{&font, style.color, {}, {}});
        target = &pending_.back();
    }
    for (std::size_t i = 0; i < count; ++i) {
        target->glyphs.push_back(glyphs_[i]);
        target->positions.emplace_back(left + positions_[i].x(), baseline);
    }
}

void PageRenderer::paint(const Page& page, QPainter& painter, double pixelsPerMm) {
    const PageResources& resources = page.resources();
    // Cached glyph advances hold for one scale, and slots are indexed by the style numbers of one
    // set of tables, so a change of either drops both. Pending runs go as well, since they point
    // into fonts_.
    if (resources_ != resources.id() || pixelsPerMm_ != pixelsPerMm) {
        pending_.clear();
        fonts_.clear();
        resources_ = resources.id();
        pixelsPerMm_ = pixelsPerMm;
    }
    const double scale = pixelsPerMm / kMicrometresPerMm;  // device pixels per micrometre
    // A reference, so that a reset made by setPenColor during flush() or addText() is seen by this
    // loop. It starts empty because the painter may be a different one for each page.
    std::optional<std::uint16_t>& currentPaint = penStyle_;
    currentPaint.reset();

    painter.save();
    // drawRect would otherwise fill with the caller's brush; fills are painted separately with
    // fillRect.
    painter.setBrush(Qt::NoBrush);
    auto rect = [scale](const Primitive& p) { return QRectF(p.x * scale, p.y * scale, p.width * scale, p.height * scale); };
    for (const Primitive& p : page.primitives()) {
        switch (p.kind) {
            case PrimitiveKind::Text: {
                if (p.textLength == 0) break;
                addText(painter, p, page.text(p), resources.textStyleAt(p.style), fontFor(resources, p.style, pixelsPerMm), scale);
                break;
            }
            case PrimitiveKind::Line: {
                const PaintStyle& style = resources.paintStyleAt(p.style);
                if (!style.hasPen()) break;
                if (currentPaint != p.style) {
                    painter.setPen(penOf(style, scale));
                    currentPaint = p.style;
                }
                painter.drawLine(QPointF(p.x * scale, p.y * scale), QPointF((p.x + p.width) * scale, (p.y + p.height) * scale));
                break;
            }
            case PrimitiveKind::Box: {
                const PaintStyle& style = resources.paintStyleAt(p.style);
                const QRectF box = rect(p);
                if (style.hasFill()) {
                    // Earlier text must be on the page before the fill, or it would appear on top
                    // of a box meant to cover it.
                    flush(painter);
                    painter.fillRect(box, QColor::fromRgba(style.fill));
                }
                if (!style.hasPen() || p.sides == 0) break;
                if (currentPaint != p.style) {
                    painter.setPen(penOf(style, scale));
                    currentPaint = p.style;
                }
                if (p.sides == AllSides) {
                    painter.drawRect(box);
                    break;
                }
                // Sides are bits: 10 is 2 + 8, top and bottom only. The pen's square caps extend
                // each line by half its width, which closes the corners where two sides meet.
                if (p.sides & SideLeft) painter.drawLine(box.topLeft(), box.bottomLeft());
                if (p.sides & SideTop) painter.drawLine(box.topLeft(), box.topRight());
                if (p.sides & SideRight) painter.drawLine(box.topRight(), box.bottomRight());
                if (p.sides & SideBottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
                break;
            }
            case PrimitiveKind::Image: {
                flush(painter);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(rect(p), resources.pictureAt(p.style));
                break;
            }
        }
    }
    flush(painter);
    painter.restore();
}

void paintPage(const Page& page, QPainter& painter, double pixelsPerMm) {
    // Fonts are looked up afresh on each call; to paint many pages, keep one PageRenderer instead.
    PageRenderer renderer;
    renderer.paint(page, painter, pixelsPerMm);
}

double pixelsPerMm(const QPaintDevice& device) { return device.logicalDpiX() / 25.4; }

}  // namespace r14::report
