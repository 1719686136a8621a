/*
 * Turns a page's primitives into PDF operators in one pass. Text that fits its box waits in one
 * run per style, while lines, boxes and pictures are written at once; flush() puts the waiting
 * text out before a fill, a picture or text that is drawn directly. setFill and setPen remember
 * the last state written and emit only changes, so that memory must stay true across each q and Q.
 * encode() sets the pointers the drawing methods write through and resets the state of the page
 * before.
 */
#include "platform/report/pdf/PageEncoder.h"

#include <algorithm>
#include <cmath>

#include "platform/report/pdf/FallbackText.h"
#include "platform/report/pdf/TextStyles.h"

namespace r14::report::pdf {

namespace {
void color(PdfBuffer& out, QRgb rgb, std::string_view op) {
    out.number(qRed(rgb) / 255.0, 4).space().number(qGreen(rgb) / 255.0, 4).space().number(qBlue(rgb) / 255.0, 4).space() << op << '\n';
}

void rectangle(PdfBuffer& out, const Primitive& p) {
    out.integer(p.x).space().integer(p.y).space().integer(p.width).space().integer(p.height) << " re";
}

void segment(PdfBuffer& out, Micrometres x1, Micrometres y1, Micrometres x2, Micrometres y2) {
    out.integer(x1).space().integer(y1) << " m ";
    out.integer(x2).space().integer(y2) << " l S\n";
}
}  // namespace

// A height of 297000 micrometres is 841.89 points and gives 842.
int paperPoints(Micrometres length) { return static_cast<int>(std::lround(length * 72.0 / kMicrometresPerInch)); }

PageEncoder::PageEncoder(const TextStyles& styles, double pixelsPerMm, FallbackText* fallback)
    : styles_(styles), fallback_(fallback), pixelsPerUm_(pixelsPerMm / kMicrometresPerMm), umPerPixel_(kMicrometresPerMm / pixelsPerMm) {}

// Whole tenths of a micrometre make the differences between text positions exact, so rounding
// errors do not add up along a run of relative moves.
std::int64_t PageEncoder::tenths(double pixels) const { return std::llround(pixels * umPerPixel_ * 10); }

GlyphSet& PageEncoder::glyphsOf(int font) {
    // Growing the vector moves its sets: a reference from an earlier call must not be used after a
    // call for a new font.
    if (static_cast<std::size_t>(font) >= use_->fonts.size()) use_->fonts.resize(static_cast<std::size_t>(font) + 1);
    return use_->fonts[static_cast<std::size_t>(font)];
}

bool PageEncoder::encode(const Page& page, PdfBuffer& content, PageUse& use) {
    content.clear();
    use = PageUse();
    resources_ = &page.resources();
    out_ = &content;
    use_ = &use;
    // A page that was given up leaves text waiting. It is dropped here, before its style numbers
    // could meet another page's resources.
    for (const std::uint16_t style : runOrder_) runs_[style].operators.clear();
    runOrder_.clear();
    fillSet_ = strokeSet_ = false;
    // Opaque is what a PDF page starts with, so a page without transparency names no graphics
    // state.
    fillAlpha_ = strokeAlpha_ = 255;
    // No pen asks for a negative width, so the first one always writes its width, even when that
    // is 0.
    lineWidth_ = -1;

    // Micrometres, y down from the top of the paper.
    content << "0.00283464567 0 0 -0.00283464567 0 ";
    // The matrix scales micrometres to points (72 / 25400) and turns y over. The operators after
    // it set square caps and mitred joins.
    content.integer(paperPoints(page.height())) << " cm\n2 J 0 j 2 M\n";
    for (const Primitive& p : page.primitives()) {
        switch (p.kind) {
            case PrimitiveKind::Text:
                // Giving up here leaves `content` and `use` half filled, so a caller must drop
                // both.
                if (p.textLength != 0 && !text(p, page.text(p))) return false;
                break;
            case PrimitiveKind::Line: line(p); break;
            case PrimitiveKind::Box: box(p); break;
            case PrimitiveKind::Image: image(p); break;
        }
    }
    flush();
    return true;
}

bool PageEncoder::text(const Primitive& p, QStringView text) {
    const StyleFont& font = styles_.at(p.style);
    const TextStyle& style = resources_->textStyleAt(p.style);
    const auto count = static_cast<std::size_t>(text.size());
    glyphs_.resize(count);
    const float* advances = font.advances->data();
    double width = 0;
    bool missing = false;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text[static_cast<qsizetype>(i)].unicode();
        // Surrogates lie above the limit too, so characters outside the Basic Multilingual Plane
        // also go this way. Nothing has been written or marked as used yet, so the whole text can
        // still change over to Qt's layout.
        if (c >= kDirectCharacters) return laidOutText(p, text, style, font);
        const std::uint16_t glyph = font.face->glyph(c);
        glyphs_[i] = glyph;
        missing = missing || glyph == 0;
        width += advances[c];
    }
    GlyphSet& used = glyphsOf(font.font);
    for (const std::uint16_t glyph : glyphs_) used.add(glyph);

    const double boxWidth = p.width * pixelsPerUm_;
    double left = p.x * pixelsPerUm_;
    // In a box of 100 pixels, a text of 60 moves right by 20 when centred and by 40 when aligned
    // right.
    if (style.alignment == HAlign::Center) left += (boxWidth - width) / 2;
    else if (style.alignment == HAlign::Right) left += boxWidth - width;
    const std::int64_t x = tenths(left), y = tenths(p.y * pixelsPerUm_ + font.ascent);

    // The slack keeps rounding from cutting a text that just fits: a box of 200 pixels takes up to
    // 200.7.
    if (width > boxWidth * 1.001 + 0.5) {
        // Wider than its box: drawn at once, cut at the box.
        flush();
        // Set before q: inside it, Q would bring back the old colour while fill_ still held the
        // new one.
        setFill(style.color);
        PdfBuffer& out = *out_;
        out << "q ";
        rectangle(out, p);
        out << " W n\nBT ";
        fontSize(out, font.font, font.pixelSize);
        // The page matrix turned y over, so the text matrix turns it back; without this the glyphs
        // would stand on their heads.
        out << "1 0 0 -1 ";
        out.tenths(x).space().tenths(y) << " Tm ";
        if (missing) actualText(out, text);
        out.glyphString(glyphs_.data(), count) << " Tj";
        if (missing) out << " EMC";
        out << "\nET Q\n";
        return true;
    }

    if (runs_.size() <= p.style) runs_.resize(p.style + 1u);
    Run& run = runs_[p.style];
    PdfBuffer& ops = run.operators;
    // The first text of a run is placed absolutely. Td then steps from where the last text began,
    // not from where it ended: from (10000, 50000) to (10000, 90000) it moves by 0 and -40000
    // tenths.
    if (ops.empty()) {
        runOrder_.push_back(p.style);
        ops << "1 0 0 -1 ";
        ops.tenths(x).space().tenths(y) << " Tm ";
    } else {
        // Text space runs up the page.
        ops.tenths(x - run.x).space().tenths(run.y - y) << " Td ";
    }
    run.x = x;
    run.y = y;
    if (missing) actualText(ops, text);
    ops.glyphString(glyphs_.data(), count) << " Tj";
    if (missing) ops << " EMC";
    ops.newline();
    return true;
}

bool PageEncoder::laidOutText(const Primitive& p, QStringView text, const TextStyle& style, const StyleFont& font) {
    // Passed on through text(), this makes encode() give up the page.
    if (!fallback_) return false;
    flush();
    const LaidOutText laid = fallback_->layout(text, style.font, font.pixelSize);
    const double boxWidth = p.width * pixelsPerUm_, boxHeight = p.height * pixelsPerUm_;
    double left = p.x * pixelsPerUm_;
    if (style.alignment == HAlign::Center) left += (boxWidth - laid.width) / 2;
    else if (style.alignment == HAlign::Right) left += boxWidth - laid.width;
    const double top = p.y * pixelsPerUm_;
    // Height counts here as well, since the line's height comes from Qt's layout and may exceed
    // the box.
    const bool clip = laid.width > boxWidth || laid.height > boxHeight;

    setFill(style.color);
    PdfBuffer& out = *out_;
    // One span covers the whole text, whatever fonts its runs use. It opens before q and closes
    // after Q, so the two pairs nest.
    actualText(out, text);
    out.newline();
    if (clip) {
        out << "q ";
        rectangle(out, p);
        out << " W n\n";
    }
    out << "BT\n";
    for (const LaidOutText::Run& run : laid.runs) {
        GlyphSet& used = glyphsOf(run.font);
        fontSize(out, run.font, run.pixelSize);
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            used.add(run.glyphs[i]);
            // Each glyph is placed by itself, because Qt's positions need not follow the widths
            // the font gives its glyphs.
            out << "1 0 0 -1 ";
            out.tenths(tenths(left + run.positions[i].x())).space().tenths(tenths(top + run.positions[i].y())) << " Tm ";
            out.glyphString(&run.glyphs[i], 1) << " Tj\n";
        }
    }
    out << "ET\n";
    if (clip) out << "Q\n";
    out << "EMC\n";
    return true;
}

void PageEncoder::actualText(PdfBuffer& out, QStringView text) {
    // Readers take the text from here rather than from glyphs no character gives.
    out << "/Span <</ActualText ";
    out.textString(text) << ">> BDC ";
}

// The page's unit is the micrometre, so the size is given in it: at 10 pixels per millimetre, 20
// pixels become 2000. The number after F is the index in EmbeddedFonts, which the page's resources
// must use too.
void PageEncoder::fontSize(PdfBuffer& out, int font, double pixelSize) {
    out << "/F";
    out.integer(font).space().number(pixelSize * umPerPixel_, 3) << " Tf ";
}

void PageEncoder::flush() {
    // Styles go out in the order their first text came, each as one text object. Emptying the run
    // makes its next text start with an absolute position again.
    for (const std::uint16_t style : runOrder_) {
        Run& run = runs_[style];
        const StyleFont& font = styles_.at(style);
        setFill(resources_->textStyleAt(style).color);
        PdfBuffer& out = *out_;
        out << "BT ";
        fontSize(out, font.font, font.pixelSize);
        out.newline() << run.operators.data() << "ET\n";
        run.operators.clear();
    }
    runOrder_.clear();
}

void PageEncoder::setFill(QRgb rgba) {
    // Colour operators carry no opacity, so it is kept apart and set through a named graphics
    // state. The name holds the value, as in /a128, and the value is marked in `use` so that the
    // resources can define it.
    const QRgb rgb = rgba & 0xffffff;
    if (!fillSet_ || fill_ != rgb) {
        color(*out_, rgb, "rg");
        fill_ = rgb;
        fillSet_ = true;
    }
    const int alpha = qAlpha(rgba);
    if (alpha != fillAlpha_) {
        *out_ << "/a";
        out_->integer(alpha) << " gs\n";
        use_->fillAlphas.set(static_cast<std::size_t>(alpha));
        fillAlpha_ = alpha;
    }
}

// At 10 pixels per millimetre a pixel is 100 micrometres: a pen of 50 is written as width 0, one
// of 150 as 150.
void PageEncoder::setPen(const PaintStyle& style) {
    // Thinner than a device pixel: the thinnest line the device draws (width 0), as Qt's
    // cosmetic pen gives.
    const double width = style.penWidth * pixelsPerUm_ < 1.0 ? 0.0 : style.penWidth;
    if (width != lineWidth_) {
        out_->number(width, 3) << " w\n";
        lineWidth_ = width;
    }
    const QRgb rgb = style.pen & 0xffffff;
    if (!strokeSet_ || stroke_ != rgb) {
        color(*out_, rgb, "RG");
        stroke_ = rgb;
        strokeSet_ = true;
    }
    const int alpha = qAlpha(style.pen);
    if (alpha != strokeAlpha_) {
        *out_ << "/A";
        out_->integer(alpha) << " gs\n";
        use_->strokeAlphas.set(static_cast<std::size_t>(alpha));
        strokeAlpha_ = alpha;
    }
}

void PageEncoder::line(const Primitive& p) {
    const PaintStyle& style = resources_->paintStyleAt(p.style);
    if (!style.hasPen()) return;
    setPen(style);
    // Lines do not flush, so text already waiting is drawn over them.
    segment(*out_, p.x, p.y, p.x + p.width, p.y + p.height);
}

void PageEncoder::box(const Primitive& p) {
    const PaintStyle& style = resources_->paintStyleAt(p.style);
    PdfBuffer& out = *out_;
    if (style.hasFill()) {
        // Waiting text came before this fill and must lie under it. A box with only an outline
        // leaves the text waiting.
        flush();
        setFill(style.fill);
        rectangle(out, p);
        out << " f\n";
    }
    if (!style.hasPen() || p.sides == 0) return;
    setPen(style);
    // A whole rectangle is one closed path with mitred corners; separate sides meet through their
    // square caps, which reach half a pen width past each end.
    if (p.sides == AllSides) {
        rectangle(out, p);
        out << " S\n";
        return;
    }
    const Micrometres right = p.x + p.width, bottom = p.y + p.height;
    if (p.sides & SideLeft) segment(out, p.x, p.y, p.x, bottom);
    if (p.sides & SideTop) segment(out, p.x, p.y, right, p.y);
    if (p.sides & SideRight) segment(out, right, p.y, right, bottom);
    if (p.sides & SideBottom) segment(out, p.x, bottom, right, bottom);
}

void PageEncoder::image(const Primitive& p) {
    // A null picture is neither drawn nor listed for the resources.
    if (resources_->pictureAt(p.style).isNull()) return;
    flush();
    if (std::find(use_->pictures.begin(), use_->pictures.end(), p.style) == use_->pictures.end()) use_->pictures.push_back(p.style);
    // The picture's unit square, first row at the top.
    PdfBuffer& out = *out_;
    out << "q ";
    out.integer(p.width) << " 0 0 ";
    // The unit square has y up, the page y down, hence the negative height. For a picture 2000
    // high at y 500 the offset is 2500: its top edge lands at 500, its bottom edge at 2500.
    out.integer(-p.height).space().integer(p.x).space().integer(p.y + p.height) << " cm /I";
    out.integer(p.style) << " Do Q\n";
}

}  // namespace r14::report::pdf
