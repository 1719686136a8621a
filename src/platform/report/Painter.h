#pragma once
// The one paint entry point of the engine: screen, printer and PDF all draw pages through it.
// Texts are drawn as runs of glyphs placed from the fonts' own advances (no kerning, no hinting),
// the way the generator measured them, so a text takes the same room on every device.

#include <QPainter>
#include <QRawFont>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/PageModel.h"

namespace r14::report {

// Paints pages, keeping what it learnt about fonts from one page to the next (for a whole
// document on one device at one scale).
class PageRenderer {
public:
    PageRenderer();
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // Paints a page with its top left paper corner at the painter's origin, `pixelsPerMm` device
    // pixels per millimetre of paper. Paints no background: the paper is whatever the device shows.
    void paint(const Page& page, QPainter& painter, double pixelsPerMm);

private:
    struct FontRun;
    // Glyphs of one font and colour waiting to be drawn: texts are gathered into as few runs as
    // possible and drawn before anything that could cover them (fills, pictures) and at the end.
    struct PendingRun {
        FontRun* font = nullptr;
        QRgb color = 0;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    FontRun& fontFor(const PageResources& resources, std::uint16_t style, double pixelsPerMm);
    void addText(QPainter& painter, const Primitive& p, QStringView text, const TextStyle& style, FontRun& font, double scale);
    void flush(QPainter& painter);
    void setPenColor(QPainter& painter, QRgb color);

    std::uint64_t resources_ = 0;  // PageResources::id() of the fonts below
    double pixelsPerMm_ = 0;
    std::vector<std::unique_ptr<FontRun>> fonts_;  // by text style
    std::vector<PendingRun> pending_;
    std::optional<std::uint16_t> penStyle_;  // the paint style whose pen the painter holds
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
};

// Paints one page (see PageRenderer::paint).
void paintPage(const Page& page, QPainter& painter, double pixelsPerMm);

// Device pixels per millimetre of a paint device at 100 %.
double pixelsPerMm(const QPaintDevice& device);

}  // namespace r14::report
