#include "platform/report/Generator.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "platform/report/Layout.h"
#include "platform/report/TextMetrics.h"

namespace r14::report {

namespace {

using detail::CompiledBand;
using detail::CompiledReport;
using detail::LaidOut;
using detail::PrintState;

enum class Role { Title, Detail, Summary, GroupHeader, GroupFooter };

// What one generation shares between the report and its sub-reports.
class Engine : public detail::SubReportRunner {
public:
    Engine(PageResources& sharedResources, const GenerateOptions& generateOptions, QDateTime moment)
        : resources(sharedResources), options(generateOptions), printMoment(std::move(moment)), layouter(resources, measurer, *this) {}

    void runBlock(CompiledReport& sub, const PrintState& state, LaidOut& out) override;

    PageResources& resources;
    const GenerateOptions& options;
    const QDateTime printMoment;
    TextMeasurer measurer;
    detail::BandLayouter layouter;
};

// One walk over a report's rows, onto pages (the main report) or into one block (a sub-report).
class Traversal {
public:
    // Paged.
    Traversal(Engine& engine, CompiledReport& report, PageDocument& document)
        : engine_(engine), report_(report), model_(*report.report), document_(&document) {}
    // One block, inside a band printed on `parentPage`.
    Traversal(Engine& engine, CompiledReport& report, const PrintState& parent, LaidOut& block)
        : engine_(engine), report_(report), model_(*report.report), block_(&block), parentPage_(parent.page), measuring_(parent.measuring) {}

    // False when cancelled.
    bool run();

private:
    bool paged() const { return document_ != nullptr; }
    int pageNumber() const { return paged() ? document_->pageCount() : parentPage_; }
    int groupCount() const { return static_cast<int>(report_.breakColumns.size()); }
    Group& group(int level) const { return *model_.groups()[static_cast<std::size_t>(level)]; }

    int breakLevel(int previous, int row) const;
    bool sameValue(int level, int a, int b) const;
    void accumulate(int row);
    void resetTotals(int level);

    void openGroups(int level, int row);
    void closeGroups(int level);

    // Runs the band's event and lays it out; false when it prints nothing.
    bool layoutBand(CompiledBand& band, int row, bool measuring, LaidOut& out);
    void printBand(CompiledBand& band, Role role, int level);
    void place(LaidOut& laid, Role role, int level, bool keepTogether);
    void placeBreaking(LaidOut& laid, Role role, int level);
    void repeatHeadings(const LaidOut& laid, Micrometres from);
    enum class Cut { BetweenObjects, ThroughFrames };
    Micrometres cutAbove(const LaidOut& laid, Micrometres from, Micrometres to, Cut rule);
    void copyToPage(const LaidOut& laid, Micrometres top, Micrometres from = 0,
              Micrometres to = std::numeric_limits<Micrometres>::max());

    Micrometres measureGroup(int level, int row, Micrometres stopAbove);
    Micrometres emptyPageSpace() const { return limit_ - pageBodyTop_; }
    bool pageHasBody() const { return cursor_ > bodyStart_; }
    void startPage(int orphanLevel);
    void finishPage();
    void newPage(Role role, int level);
    void resolvePageTotals();

    Engine& engine_;
    CompiledReport& report_;
    Report& model_;
    const db::Dataset* data_ = nullptr;
    int rows_ = 0;
    int currentRow_ = -1;
    int activeDepth_ = 0;  // groups whose header printed and footer not yet

    PageDocument* document_ = nullptr;
    Page* page_ = nullptr;
    Micrometres cursor_ = 0;
    Micrometres limit_ = 0;         // where the page footer begins
    Micrometres pageBodyTop_ = 0;   // below the page header
    Micrometres bodyStart_ = 0;     // below the page header and the reprinted group headers
    LaidOut band_;
    LaidOut pageBand_;
    LaidOut footer_;
    LaidOut measure_;
    struct PendingTotal {
        int page;
        std::uint32_t primitive;
        QString prefix;
    };
    std::vector<PendingTotal> pendingTotals_;

    LaidOut* block_ = nullptr;
    int parentPage_ = 0;
    bool measuring_ = false;  // a block laid out while its parent band is only measured
};

// Which primitives of a layout are frames that may be cut between pages.
std::vector<bool> breakableFlags(const LaidOut& laid) {
    std::vector<bool> flags(laid.primitives.size(), false);
    for (const std::uint32_t index : laid.breakable) flags[index] = true;
    return flags;
}

void Engine::runBlock(CompiledReport& sub, const PrintState& state, LaidOut& out) {
    out.clear();
    Traversal(*this, sub, state, out).run();
}

// ---- Rows and groups ----

bool Traversal::sameValue(int level, int a, int b) const {
    const int column = report_.breakColumns[static_cast<std::size_t>(level)];
    const bool nullA = data_->isNull(a, column), nullB = data_->isNull(b, column);
    if (nullA || nullB) return nullA == nullB;
    const db::FieldType type = report_.breakTypes[static_cast<std::size_t>(level)];
    if (db::isNumeric(type) || type == db::FieldType::DateTimeStamp) return data_->asDouble(a, column) == data_->asDouble(b, column);
    return data_->asString(a, column) == data_->asString(b, column);
}

int Traversal::breakLevel(int previous, int row) const {
    for (int level = 0; level < groupCount(); ++level)
        if (!sameValue(level, previous, row)) return level;
    return groupCount();
}

void Traversal::accumulate(int row) {
    for (detail::Accumulator& total : report_.accumulators) {
        ++total.count;
        if (total.function == CalcValue::Sum && total.column >= 0 && !data_->isNull(row, total.column))
            total.sum += data_->asDouble(row, total.column);
    }
}

void Traversal::resetTotals(int level) {
    for (detail::Accumulator& total : report_.accumulators) {
        if (total.resetLevel >= 0 && total.resetLevel >= level) {
            total.count = 0;
            total.sum = 0;
        }
    }
}

void Traversal::openGroups(int level, int row) {
    for (int g = level; g < groupCount(); ++g) {
        if (paged() && group(g).keepsTogether() && pageHasBody()) {
            const Micrometres space = emptyPageSpace();
            const Micrometres height = measureGroup(g, row, space);
            if (height > limit_ - cursor_ && height <= space) newPage(Role::GroupHeader, g);
        }
        printBand(report_.groupHeaders[static_cast<std::size_t>(g)], Role::GroupHeader, g);
        activeDepth_ = g + 1;
    }
}

void Traversal::closeGroups(int level) {
    for (int g = groupCount() - 1; g >= level; --g) {
        activeDepth_ = g + 1;
        printBand(report_.groupFooters[static_cast<std::size_t>(g)], Role::GroupFooter, g);
        activeDepth_ = g;
    }
}

// Height of a group from its header to its footer, as it would print from `row` on; stops counting
// once above `stopAbove`, and is "too tall" when an inner group would start a new page.
Micrometres Traversal::measureGroup(int level, int row, Micrometres stopAbove) {
    constexpr Micrometres tooTall = std::numeric_limits<Micrometres>::max() / 2;
    Micrometres total = 0;
    auto add = [&](CompiledBand& band, int atRow) {
        if (layoutBand(band, atRow, true, measure_)) total += measure_.height;
    };
    const int n = groupCount();
    for (int g = level; g < n; ++g) add(report_.groupHeaders[static_cast<std::size_t>(g)], row);
    int last = row;
    for (int r = row; r < rows_; ++r) {
        if (r > row) {
            const int breaks = breakLevel(r - 1, r);
            if (breaks <= level) break;
            if (breaks < n) {
                for (int g = n - 1; g >= breaks; --g) add(report_.groupFooters[static_cast<std::size_t>(g)], r - 1);
                for (int g = breaks; g < n; ++g) {
                    if (group(g).startsNewPage()) return tooTall;
                    add(report_.groupHeaders[static_cast<std::size_t>(g)], r);
                }
            }
        }
        add(report_.detail, r);
        last = r;
        if (total > stopAbove) return total;
    }
    for (int g = n - 1; g >= level; --g) add(report_.groupFooters[static_cast<std::size_t>(g)], last);
    return total;
}

// ---- Bands ----

bool Traversal::layoutBand(CompiledBand& compiled, int row, bool measuring, LaidOut& out) {
    Band& band = *compiled.band;
    if (band.beforePrint()) {
        PrintContext context{model_, &band, pageNumber(), row, measuring};
        band.beforePrint()(context);
    }
    if (!band.isVisible()) return false;
    PrintState state{pageNumber(), row, measuring, engine_.printMoment};
    engine_.layouter.layout(report_, compiled, state, out);
    return !out.isEmpty();
}

void Traversal::printBand(CompiledBand& band, Role role, int level) {
    if (!layoutBand(band, currentRow_, measuring_, band_)) return;
    place(band_, role, level, band.band->keepsTogether());
}

void Traversal::place(LaidOut& laid, Role role, int level, bool keepTogether) {
    if (!paged()) {
        if (role == Role::Title) block_->title = LaidOut::Span{cursor_, cursor_ + laid.height};
        block_->append(laid, 0, cursor_);
        cursor_ += laid.height;
        return;
    }
    if (cursor_ + laid.height <= limit_) {
        copyToPage(laid, cursor_);
        cursor_ += laid.height;
        return;
    }
    if (!keepTogether || laid.height > emptyPageSpace()) {
        placeBreaking(laid, role, level);
        return;
    }
    newPage(role, level);
    copyToPage(laid, cursor_);
    cursor_ += laid.height;
}

// What fits in the room left on each page, the rest at the top of the next one. Each cut is the
// lowest place that keeps objects whole (Band::keepsTogether); on a page of its own, a part that
// cannot be cut so is cut through frames, and last through anything. The blank between two
// objects cut apart is left behind.
void Traversal::placeBreaking(LaidOut& laid, Role role, int level) {
    Micrometres from = 0;
    while (laid.height - from > limit_ - cursor_) {
        if (limit_ <= cursor_ && !pageHasBody()) break;  // no room at all under the page header
        const Micrometres to = from + std::max<Micrometres>(0, limit_ - cursor_);
        Micrometres cut = cutAbove(laid, from, to, Cut::BetweenObjects);
        if (cut <= from) {
            if (pageHasBody()) {
                newPage(role, level);
                repeatHeadings(laid, from);
                continue;
            }
            cut = cutAbove(laid, from, to, Cut::ThroughFrames);
            if (cut <= from) cut = to;
        }
        copyToPage(laid, cursor_ - from, from, cut);
        cursor_ += cut - from;
        // The next page begins with what is left, not with the blank above it; when nothing but
        // blank and the ends of growing frames is left, the band ends here.
        from = laid.height;
        bool anythingLeft = false;
        const std::vector<bool> breakable = breakableFlags(laid);
        for (std::size_t i = 0; i < laid.primitives.size(); ++i) {
            const Primitive& p = laid.primitives[i];
            if (p.y < cut && p.y + p.height <= cut) continue;
            from = std::min(from, std::max(p.y, cut));
            anythingLeft |= !breakable[i];
        }
        for (const LaidOut::Span& span : laid.keptTogether)
            if (span.bottom > cut) from = std::min(from, std::max(span.top, cut));
        if (!anythingLeft) {
            cursor_ = limit_;
            return;
        }
        newPage(role, level);
        repeatHeadings(laid, from);
    }
    copyToPage(laid, cursor_ - from, from);
    cursor_ += laid.height - from;
}

// At the top of a page a band continues on from `from`: the headings of what continues there.
void Traversal::repeatHeadings(const LaidOut& laid, Micrometres from) {
    for (const LaidOut::Heading& heading : laid.headings) {
        if (from < heading.span.bottom || from >= heading.until) continue;
        copyToPage(laid, cursor_ - heading.span.top, heading.span.top, heading.span.bottom);
        cursor_ += heading.span.bottom - heading.span.top;
    }
    // A heading is not body: a page that holds only a heading still takes a part cut anywhere.
    bodyStart_ = cursor_;
}

// The lowest place between `from` (excluded) and `to` where the band can be cut with something of
// it above the cut; `from` when there is none. BetweenObjects keeps whole every primitive but the
// frames that grow with their content (cut only below something they hold), and the kept-together
// sub-reports that fit on a page; ThroughFrames keeps whole only texts and pictures.
Micrometres Traversal::cutAbove(const LaidOut& laid, Micrometres from, Micrometres to, Cut rule) {
    std::vector<LaidOut::Span> whole, frames;
    std::vector<Micrometres> solidTops;  // of what is not a growing frame, from `from` down
    const std::vector<bool> breakableOnes = breakableFlags(laid);
    for (std::size_t i = 0; i < laid.primitives.size(); ++i) {
        const Primitive& p = laid.primitives[i];
        const bool breakable = breakableOnes[i];
        if (!breakable && p.y >= from) solidTops.push_back(p.y);
        if (p.height <= 0 || p.y + p.height <= from || p.y >= to) continue;
        const bool content = p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::Image;
        if (content || (rule == Cut::BetweenObjects && !breakable)) whole.push_back({p.y, p.y + p.height});
        else if (rule == Cut::BetweenObjects && p.y > from) frames.push_back({p.y, p.y + p.height});
    }
    if (rule == Cut::BetweenObjects)
        for (const LaidOut::Span& span : laid.keptTogether)
            if (span.bottom - span.top <= emptyPageSpace() && span.bottom > from && span.top < to) whole.push_back(span);
    std::sort(solidTops.begin(), solidTops.end());
    auto somethingBetween = [&](Micrometres top, Micrometres cut) {
        const auto first = std::lower_bound(solidTops.begin(), solidTops.end(), top);
        return first != solidTops.end() && *first < cut;
    };

    std::vector<Micrometres> candidates{to};
    for (const auto* spans : {&whole, &frames})
        for (const LaidOut::Span& span : *spans)
            if (span.top > from && span.top < to) candidates.push_back(span.top);
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (const Micrometres cut : candidates) {
        if (cut <= from) continue;
        auto through = [cut](const LaidOut::Span& s) { return s.top < cut && cut < s.bottom; };
        if (std::any_of(whole.begin(), whole.end(), through)) continue;
        // A frame cut with nothing of what it holds above the cut would leave a sliver behind.
        if (std::any_of(frames.begin(), frames.end(), [&](const LaidOut::Span& f) { return through(f) && !somethingBetween(f.top, cut); }))
            continue;
        return somethingBetween(from, cut) ? cut : from;
    }
    return from;
}

// Copies the part of a layout between `from` and `to` (band coordinates) onto the page, the band's
// top at `top`. Texts and pictures go with the part they start in; lines and boxes are clipped.
void Traversal::copyToPage(const LaidOut& laid, Micrometres top, Micrometres from, Micrometres to) {
    const Micrometres left = model_.page().marginLeft;
    const bool whole = from == 0 && to == std::numeric_limits<Micrometres>::max();
    std::vector<std::uint32_t> placedIndex;
    if (!laid.pendingTotals.empty()) placedIndex.assign(laid.primitives.size(), std::numeric_limits<std::uint32_t>::max());
    for (std::size_t i = 0; i < laid.primitives.size(); ++i) {
        Primitive p = laid.primitives[i];
        if (!whole) {
            if (p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::Image || p.height == 0) {
                if (p.y < from || p.y >= to) continue;
            } else {
                const Micrometres bottom = p.y + p.height;
                if (bottom <= from || p.y >= to) continue;
                const Micrometres clippedTop = std::max(p.y, from);
                const Micrometres clippedBottom = std::min(bottom, to);
                p.y = clippedTop;
                p.height = clippedBottom - clippedTop;
            }
        }
        p.x += left;
        p.y += top;
        if (!placedIndex.empty()) placedIndex[i] = static_cast<std::uint32_t>(page_->primitives().size());
        if (p.kind == PrimitiveKind::Text) page_->addText(p, laid.text(p));
        else page_->add(p);
    }
    for (const LaidOut::PendingTotal& pending : laid.pendingTotals) {
        const std::uint32_t index = placedIndex[pending.primitive];
        if (index != std::numeric_limits<std::uint32_t>::max())
            pendingTotals_.push_back({document_->pageCount() - 1, index, pending.prefix});
    }
}

// ---- Pages ----

void Traversal::startPage(int orphanLevel) {
    const PageSettings& settings = model_.page();
    std::size_t reservePrimitives = 1024, reserveText = 8192;
    if (page_) {
        reservePrimitives = page_->primitives().size() + 32;
        reserveText = page_->textBufferSize() + 512;
    }
    page_ = &document_->addPage(settings.paperWidth, settings.paperHeight);
    page_->reserve(reservePrimitives, reserveText);
    cursor_ = settings.marginTop;

    // The header's event runs first: it may change what the footer shows.
    const bool header = layoutBand(report_.pageHeader, currentRow_, false, pageBand_);
    footer_.clear();
    layoutBand(report_.pageFooter, currentRow_, false, footer_);
    limit_ = settings.paperHeight - settings.marginBottom - footer_.height;
    if (header) {
        copyToPage(pageBand_, cursor_);
        cursor_ += pageBand_.height;
    }
    pageBodyTop_ = cursor_;
    for (int g = 0; g < activeDepth_; ++g) {
        if (!group(g).reprintsHeader() && g != orphanLevel) continue;
        if (!layoutBand(report_.groupHeaders[static_cast<std::size_t>(g)], currentRow_, false, pageBand_)) continue;
        copyToPage(pageBand_, cursor_);
        cursor_ += pageBand_.height;
    }
    bodyStart_ = cursor_;
}

void Traversal::finishPage() {
    if (!footer_.isEmpty()) copyToPage(footer_, limit_);
    page_->squeeze();
    if (engine_.options.pageFinished) engine_.options.pageFinished(*document_, document_->pageCount() - 1);
}

void Traversal::newPage(Role role, int level) {
    finishPage();
    startPage(role == Role::GroupFooter ? level : -1);
}

void Traversal::resolvePageTotals() {
    const QString total = QString::number(document_->pageCount());
    for (const PendingTotal& pending : pendingTotals_) document_->page(pending.page).setText(pending.primitive, pending.prefix + total);
}

// ---- The walk ----

bool Traversal::run() {
    data_ = model_.pipeline().dataset();
    rows_ = model_.pipeline().rowCount();
    for (detail::Accumulator& total : report_.accumulators) total.count = 0, total.sum = 0;
    currentRow_ = rows_ > 0 ? 0 : -1;
    if (!paged() && model_.beforePrint()) {
        PrintContext context{model_, nullptr, parentPage_, currentRow_, measuring_};
        model_.beforePrint()(context);
    }
    if (paged()) startPage(-1);
    printBand(report_.title, Role::Title, -1);

    const auto& options = engine_.options;
    const int every = std::max(1, options.progressInterval);
    bool cancelled = false;
    const int n = groupCount();
    for (int row = 0; row < rows_; ++row) {
        const int level = row == 0 ? 0 : breakLevel(row - 1, row);
        if (level < n) {
            if (row > 0) {
                currentRow_ = row - 1;
                closeGroups(level);
                resetTotals(level);
            }
            currentRow_ = row;
            if (paged() && row > 0 && pageHasBody()) {
                bool wantsNewPage = false;
                for (int g = level; g < n; ++g) wantsNewPage |= group(g).startsNewPage();
                if (wantsNewPage) newPage(Role::GroupHeader, level);
            }
            openGroups(level, row);
        }
        currentRow_ = row;
        accumulate(row);
        printBand(report_.detail, Role::Detail, n);
        if (paged() && options.progress && (row + 1) % every == 0 && row + 1 < rows_ && !options.progress(row + 1, rows_)) {
            cancelled = true;
            break;
        }
    }
    if (!cancelled) {
        if (rows_ > 0 && n > 0) {
            currentRow_ = rows_ - 1;
            closeGroups(0);
        }
        printBand(report_.summary, Role::Summary, -1);
    }

    if (paged()) {
        finishPage();
        resolvePageTotals();
        if (!cancelled && options.progress) options.progress(rows_, rows_);
    } else {
        block_->height = cursor_;
    }
    return !cancelled;
}

}  // namespace

void Generator::generate(PageDocument& document, const GenerateOptions& options) {
    document.clear();
    document.setTitle(report_.name());
    document.setJobName(report_.page().jobName);
    if (report_.beforePrint()) {
        PrintContext context{report_, nullptr, 0, report_.pipeline().rowCount() > 0 ? 0 : -1, false};
        report_.beforePrint()(context);
    }
    const QDateTime moment = options.printMoment.isValid() ? options.printMoment : QDateTime::currentDateTime();
    Engine engine(document.resources(), options, moment);
    auto compiled = CompiledReport::compile(report_, document.resources());
    const bool finished = Traversal(engine, *compiled, document).run();
    document.setCancelled(!finished);
    document.setComplete(finished);
}

PageDocument Generator::generate(const GenerateOptions& options) {
    PageDocument document;
    generate(document, options);
    return document;
}

}  // namespace r14::report
