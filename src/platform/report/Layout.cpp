/*
 * Compiles a report model once, then lays out each band print as positioned primitives.
 * CompiledReport::compile first builds the object trees and their accumulators, then binds fields
 * to columns, since binding writes into those accumulators. BandLayouter::layout handles a
 * container in passes: measure the objects, resolve vertical shifts and height, then emit
 * primitives. Regions and sub-reports are laid out while their parent is measured, into scratch
 * buffers that emission later copies into the parent. Measurements, scratch buffers and memo lines
 * live in members shared by all nesting levels, so an inner layout must leave the entries of outer
 * ones intact.
 */
#include "platform/report/Layout.h"

#include <algorithm>

#include "platform/db/Dataset.h"

namespace r14::report::detail {

namespace {

// Tells whether an object's printed height may differ from its design height and so move what lies
// below it. A memo counts only while it stretches; this is asked again at each measure, so a
// changed setting takes effect on the next print.
bool isFlowKind(const ReportObject& object) {
    switch (object.kind()) {
        case ReportObject::Kind::Region:
        case ReportObject::Kind::SubReport: return true;
        case ReportObject::Kind::Memo:
        case ReportObject::Kind::DataMemo: return static_cast<const MemoBase&>(object).stretches();
        default: return false;
    }
}

// The kinds printed as a single line of text. measure casts to TextObject on the strength of this
// answer, so a kind added here must derive from it.
bool isTextKind(ReportObject::Kind kind) {
    switch (kind) {
        case ReportObject::Kind::Label:
        case ReportObject::Kind::DataField:
        case ReportObject::Kind::CalcValue:
        case ReportObject::Kind::SystemVariable: return true;
        default: return false;
    }
}

// An unset QColor still reports opaque black from rgba(), so it is mapped to 0, which is fully
// transparent.
QRgb rgbaOf(const QColor& color) { return color.isValid() ? color.rgba() : 0u; }

// Builds one CompiledObject per model object, in the same order, and descends into regions. All
// levels share one flat list of accumulators. The compiled objects keep plain pointers into the
// model, so the report must outlive them.
void compileObjects(Report& report, PageResources& resources, const std::vector<std::unique_ptr<ReportObject>>& objects,
                    std::vector<CompiledObject>& out, bool& hasFlow, std::vector<Accumulator>& accumulators) {
    out.reserve(objects.size());
    for (const auto& owned : objects) {
        ReportObject& object = *owned;
        CompiledObject c;
        c.object = &object;
        c.name = resources.objectName(object.name());
        // Every memo counts here, stretching or not, whereas isFlowKind looks at the setting on
        // each print.
        hasFlow |= object.kind() == ReportObject::Kind::Region || object.kind() == ReportObject::Kind::SubReport ||
                   object.kind() == ReportObject::Kind::Memo || object.kind() == ReportObject::Kind::DataMemo;
        if (object.kind() == ReportObject::Kind::CalcValue) {
            auto& calc = static_cast<CalcValue&>(object);
            Accumulator accumulator;
            accumulator.function = calc.function();
            if (const Group* group = calc.resetGroup()) {
                const auto& groups = report.groups();
                // Groups are compared by address. The accumulator keeps only the level number,
                // which would otherwise pass for a level of this report even when the group
                // belongs to another one.
                const bool ours = std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g.get() == group; });
                if (!ours)
                    throw ReportError(QStringLiteral("O total %1 zera num grupo que não é do relatório %2").arg(calc.name(), report.name()));
                accumulator.resetLevel = group->level();
            }
            // An index is kept instead of a pointer because the vector may reallocate as later
            // totals are added.
            c.accumulator = static_cast<int>(accumulators.size());
            accumulators.push_back(accumulator);
        }
        if (object.kind() == ReportObject::Kind::Region) {
            // The inner flag is dropped: the region itself has already set hasFlow for its band.
            bool innerFlow = false;
            compileObjects(report, resources, static_cast<Region&>(object).objects(), c.children, innerFlow, accumulators);
        }
        out.push_back(std::move(c));
    }
}

// Declared ahead because compile calls it before its definition. Unnamed namespace blocks in one
// source file are the same namespace, so the later definition matches this declaration.
void bindAll(CompiledReport& compiled, std::vector<CompiledObject>& objects);

}  // namespace

// Both bases must be read before anything is appended, since they translate the other layout's
// indexes. With 10 characters and 3 primitives already here, the other's primitive 0 with text
// offset 4 becomes primitive 3 with offset 14. Title and height are not carried over; the caller
// deals with them.
void LaidOut::append(const LaidOut& other, Micrometres dx, Micrometres dy) {
    const auto textBase = static_cast<std::uint32_t>(texts.size());
    const auto primitiveBase = static_cast<std::uint32_t>(primitives.size());
    texts.append(other.texts);
    primitives.reserve(primitives.size() + other.primitives.size());
    for (Primitive p : other.primitives) {
        p.x += dx;
        p.y += dy;
        if (p.kind == PrimitiveKind::Text) p.textOffset += textBase;
        primitives.push_back(p);
    }
    for (const PendingTotal& pending : other.pendingTotals) pendingTotals.push_back({pending.primitive + primitiveBase, pending.prefix});
    // The indexes stay ascending, because those already present refer to primitives below
    // primitiveBase.
    for (const std::uint32_t index : other.breakable) breakable.push_back(index + primitiveBase);
    for (const Span& span : other.keptTogether) keptTogether.push_back({span.top + dy, span.bottom + dy});
    for (const Heading& heading : other.headings)
        headings.push_back({{heading.span.top + dy, heading.span.bottom + dy}, heading.until + dy});
}

// ---- Compilation ----

std::unique_ptr<CompiledReport> CompiledReport::compile(Report& report, PageResources& resources) {
    auto compiled = std::make_unique<CompiledReport>();
    compiled->report = &report;
    auto band = [&](Band& source, CompiledBand& target) {
        target.band = &source;
        compileObjects(report, resources, source.objects(), target.objects, target.hasFlow, compiled->accumulators);
    };
    band(report.title(), compiled->title);
    band(report.pageHeader(), compiled->pageHeader);
    band(report.detail(), compiled->detail);
    band(report.summary(), compiled->summary);
    band(report.pageFooter(), compiled->pageFooter);
    const auto& groups = report.groups();
    // Headers, footers, breakColumns and breakTypes all share the index of the group in
    // report.groups().
    compiled->groupHeaders.resize(groups.size());
    compiled->groupFooters.resize(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        band(groups[i]->header(), compiled->groupHeaders[i]);
        band(groups[i]->footer(), compiled->groupFooters[i]);
    }

    // Fields: every one must exist in the pipeline.
    const Pipeline& pipeline = report.pipeline();
    for (const auto& group : groups) {
        const int column = pipeline.column(group->breakField());
        compiled->breakColumns.push_back(column);
        compiled->breakTypes.push_back(pipeline.dataset()->field(column).type);
    }
    // Pointers are listed because an initializer list copies its elements, and a compiled band
    // cannot be copied: its objects may own a compiled sub-report.
    for (CompiledBand* b : {&compiled->title, &compiled->pageHeader, &compiled->detail, &compiled->summary, &compiled->pageFooter})
        bindAll(*compiled, b->objects);
    for (auto& b : compiled->groupHeaders) bindAll(*compiled, b.objects);
    for (auto& b : compiled->groupFooters) bindAll(*compiled, b.objects);
    return compiled;
}

namespace {

// Returns null for objects that read no field. A total with an empty field is among them, so its
// accumulator keeps column -1. The pointer refers into the object itself.
const QString* fieldOf(const ReportObject& object) {
    switch (object.kind()) {
        case ReportObject::Kind::DataField: return &static_cast<const DataField&>(object).field();
        case ReportObject::Kind::DataMemo: return &static_cast<const DataMemo&>(object).field();
        case ReportObject::Kind::CalcValue: {
            const QString& field = static_cast<const CalcValue&>(object).field();
            return field.isEmpty() ? nullptr : &field;
        }
        default: return nullptr;
    }
}

// Besides the column, this records the field name, which lets a print notice that the object now
// names another field. A total passes its column on to its accumulator, which must already exist.
void bindOne(CompiledReport& compiled, CompiledObject& c, const QString& field) {
    const Pipeline& pipeline = compiled.report->pipeline();
    c.column = pipeline.column(field);
    c.boundField = field;
    c.fieldType = pipeline.dataset()->field(c.column).type;
    if (c.accumulator >= 0) compiled.accumulators[static_cast<std::size_t>(c.accumulator)].column = c.column;
}

void bindAll(CompiledReport& compiled, std::vector<CompiledObject>& objects) {
    for (CompiledObject& c : objects) {
        if (const QString* field = fieldOf(*c.object)) bindOne(compiled, c, *field);
        if (!c.children.empty()) bindAll(compiled, c.children);
    }
}

}  // namespace

void BandLayouter::bind(CompiledReport& report, CompiledObject& c, const QString& field) { bindOne(report, c, field); }

// ---- Styles ----

std::uint16_t BandLayouter::textStyle(CompiledObject& c, const TextObject& object) {
    // The interned index is reused until font, alignment or colour differ from the last print. The
    // known flag is needed because a look equal to the default TextStyle would otherwise count as
    // interned with index 0.
    if (!c.textStyleKnown || c.textStyle.font != object.font() || c.textStyle.alignment != object.alignment() ||
        c.textStyle.color != rgbaOf(object.textColor())) {
        c.textStyle = TextStyle{object.font(), object.alignment(), rgbaOf(object.textColor())};
        c.textStyleIndex = resources_.textStyle(c.textStyle);
        c.textStyleKnown = true;
    }
    return c.textStyleIndex;
}

void BandLayouter::fitText(const TextObject& object, const QString& text, Primitive& p) {
    // A text wider than its box would be cut at its edges (a weight losing its leading digits).
    // A little wider (a caption a hair longer than its box) takes the room it needs beside the
    // box, where the alignment puts it, and prints where it would have; much wider, it prints in a
    // smaller size that fits, on the same baseline. A text that fits is untouched.
    FontMeasure& designed = measurer_.measure(object.font());
    const Micrometres width = designed.width(text);
    if (width <= p.width) return;
    constexpr Micrometres kGrowAtMost = 500;  // half a millimetre: too little to reach a neighbour's text
    if (width - p.width <= kGrowAtMost) {
        // For a box of 20000 and a text of 20300, more is 300: right alignment moves x left by
        // 300, centring by 150, and left alignment lets the text run out to the right.
        const Micrometres more = width - p.width;
        if (object.alignment() == HAlign::Right) p.x -= more;
        else if (object.alignment() == HAlign::Center) p.x -= more / 2;
        p.width = width;
        return;
    }
    constexpr double kStep = 0.25;
    constexpr double kSmallest = 4.0;
    // Works on a copy, so the object's own font stays as designed. The size drops by a quarter
    // point until the text fits or another step would go below 4 points, whichever comes first.
    Font font = object.font();
    while (font.pointSize - kStep >= kSmallest && measurer_.measure(font).width(text) > p.width) font.pointSize -= kStep;
    // Text is placed from the top of its box, so a smaller ascent would lift the baseline. With
    // ascents of 3000 and 2400 the top moves down by 600 and the height loses the same 600,
    // leaving the bottom edge in place.
    const Micrometres lower = designed.ascent() - measurer_.measure(font).ascent();
    p.y += lower;
    p.height = std::max<Micrometres>(0, p.height - lower);
    // Interned directly and not through textStyle, so the object's cached style remains the
    // full-size one for the next print.
    p.style = resources_.textStyle(TextStyle{font, object.alignment(), rgbaOf(object.textColor())});
}

std::uint16_t BandLayouter::paintStyle(CompiledObject& c, const PaintStyle& style) {
    if (!c.paintStyleKnown || !(c.paintStyle == style)) {
        c.paintStyle = style;
        c.paintStyleIndex = resources_.paintStyle(style);
        c.paintStyleKnown = true;
    }
    return c.paintStyleIndex;
}

// Hands out the next buffer of a stack, emptied, and returns its index. Buffers are reused between
// prints; layoutContainer gives them back by resetting scratchTop_. Each is allocated separately,
// so references to one survive growth of the vector.
int BandLayouter::takeScratch() {
    if (scratchTop_ == scratch_.size()) scratch_.push_back(std::make_unique<LaidOut>());
    scratch_[scratchTop_]->clear();
    return static_cast<int>(scratchTop_++);
}

// ---- Texts ----

QString BandLayouter::textOf(CompiledReport& report, CompiledObject& c, const PrintState& state, bool& pendingTotal) {
    const Report& model = *report.report;
    switch (c.object->kind()) {
        case ReportObject::Kind::Label: return static_cast<const Label&>(*c.object).text();
        case ReportObject::Kind::DataField: {
            const auto& field = static_cast<const DataField&>(*c.object);
            // The model may name another field than at compile time, so the column is looked up
            // again when the names differ.
            if (c.boundField != field.field()) bind(report, c, field.field());
            const db::Dataset* data = model.pipeline().dataset();
            // A missing row, a missing dataset or a null value prints as empty text, not as zero.
            if (state.row < 0 || !data || state.row >= data->rowCount() || data->isNull(state.row, c.column)) return {};
            if (c.fieldType == db::FieldType::DateTimeStamp)
                return field.dateFormat().format(data->asDateTime(state.row, c.column));
            // Tested before the general numeric case, so integer columns are never read through
            // asDouble.
            if (db::isInteger(c.fieldType)) return field.numberFormat().format(data->asInteger(state.row, c.column), model.separators());
            if (db::isNumeric(c.fieldType)) return field.numberFormat().format(data->asDouble(state.row, c.column), model.separators());
            if (c.fieldType == db::FieldType::Blob) return {};
            return data->asString(state.row, c.column);
        }
        case ReportObject::Kind::CalcValue: {
            const auto& calc = static_cast<const CalcValue&>(*c.object);
            // Totals are only read here and must be up to date before the band is laid out. Every
            // function other than Count prints the sum.
            const Accumulator& total = report.accumulators[static_cast<std::size_t>(c.accumulator)];
            if (calc.function() == CalcValue::Count) return calc.numberFormat().format(total.count, model.separators());
            return calc.numberFormat().format(total.sum, model.separators());
        }
        case ReportObject::Kind::SystemVariable: {
            const auto& variable = static_cast<const SystemVariable&>(*c.object);
            switch (variable.variable()) {
                case SystemVariable::PageNumber: return variable.caption() + QString::number(state.page);
                case SystemVariable::PageOfTotal:
                    // Only the part before the total is returned, such as the caption followed by
                    // "3 de ". The flag makes emitObject record the primitive in pendingTotals
                    // with this prefix.
                    pendingTotal = true;
                    return variable.caption() + QString::number(state.page) + QStringLiteral(" de ");
                case SystemVariable::PrintDate:
                case SystemVariable::PrintDateTime:
                case SystemVariable::PrintTime: return variable.caption() + variable.dateFormat().format(state.printMoment);
            }
            return {};
        }
        default: return {};
    }
}

// ---- Layout ----

void BandLayouter::layout(CompiledReport& report, CompiledBand& band, const PrintState& state, LaidOut& out) {
    out.clear();
    // Only the outermost layout may empty the line store. A sub-report's bands are laid out while
    // the enclosing band still holds indexes into spans_ for memos it has yet to emit.
    if (depth_ == 0) spans_.clear();
    ++depth_;
    // A destructor lowers the depth so that it is also restored when an exception, such as a
    // ReportError from binding, leaves the layout.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    const Band& model = *band.band;
    const Sizing sizing = model.heightMode() == Band::HeightMode::FollowsContent ? Sizing::FollowsContent : Sizing::Fixed;
    out.height = layoutContainer(report, band.objects, model.height(), sizing, model.bottomOffset(), state, out);
}

// Works out what an object prints and how much room it takes, without its final top, which depends
// on its neighbours. Regions and sub-reports are fully laid out here, because their height is
// known only afterwards.
void BandLayouter::measure(CompiledReport& report, CompiledObject& c, const PrintState& state, Measured& m) {
    ReportObject& object = *c.object;
    const BoxUm& box = object.box();
    m = Measured{};
    m.left = box.left;
    m.width = box.width;
    m.height = box.height;
    const bool flowKind = isFlowKind(object);
    if (!object.isVisible()) {
        // A hidden object normally leaves its gap. Only a flow object set to close the gap joins
        // the flow, and then only to pull up what lies below it.
        m.flow = m.collapses = flowKind && object.closesGapWhenHidden();
        return;
    }
    m.printed = true;
    m.flow = flowKind;
    const auto kind = object.kind();
    if (isTextKind(kind)) {
        m.text = textOf(report, c, state, m.pendingTotal);
        const auto& text = static_cast<const TextObject&>(object);
        if (text.autoSize()) {
            const Micrometres width = measurer_.measure(text.font()).width(m.text);
            // The text keeps the edge its alignment fixes. For a box from 1000 to 6000 and a text
            // of 2000, left becomes 4000 when right-aligned and 2500 when centred.
            if (text.alignment() == HAlign::Right) m.left = box.right() - width;
            else if (text.alignment() == HAlign::Center) m.left = box.left + (box.width - width) / 2;
            m.width = width;
        }
        return;
    }
    switch (kind) {
        case ReportObject::Kind::Memo:
        case ReportObject::Kind::DataMemo: {
            const auto& memo = static_cast<const MemoBase&>(object);
            if (kind == ReportObject::Kind::Memo) {
                m.text = static_cast<const Memo&>(object).lines().join(QLatin1Char('\n'));
            } else {
                const auto& dataMemo = static_cast<const DataMemo&>(object);
                if (c.boundField != dataMemo.field()) bind(report, c, dataMemo.field());
                const db::Dataset* data = report.report->pipeline().dataset();
                if (state.row >= 0 && data && state.row < data->rowCount()) m.text = data->asString(state.row, c.column);
                // The pair must be replaced first. Replacing lone carriage returns first would
                // turn each "\r\n" into two breaks and print an extra blank line.
                m.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                m.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            }
            FontMeasure& font = measurer_.measure(memo.font());
            m.firstSpan = spans_.size();
            // A view into m.text, so the text must not change from here on. The stored spans are
            // offsets into it and are read again at emission.
            const QStringView all(m.text);
            qsizetype start = 0;
            while (true) {
                qsizetype end = all.indexOf(QLatin1Char('\n'), start);
                if (end < 0) end = all.size();
                const QStringView line = all.mid(start, end - start);
                const std::size_t before = spans_.size();
                if (memo.wordWrap()) {
                    font.wrap(line, box.width, memo.wrapsAtAnyCharacter(), spans_);
                } else {
                    spans_.push_back({0, line.size()});
                }
                // Spans come relative to their own line and are moved to offsets in the whole
                // text. In "ab\ncde" the second line starts at 3, so its span {0, 3} becomes {3,
                // 3}.
                for (std::size_t i = before; i < spans_.size(); ++i) spans_[i].start += start;
                if (end >= all.size()) break;
                start = end + 1;
            }
            // A memo without text prints no line.
            if (m.text.isEmpty()) spans_.resize(m.firstSpan);
            m.spanCount = spans_.size() - m.firstSpan;
            const Micrometres lineHeight = font.lineHeight();
            if (memo.stretches()) {
                // The design height is a minimum: with a box of 10000 and lines of 4000, two lines
                // leave it at 10000 and three raise it to 12000.
                m.height = std::max<Micrometres>(box.height, static_cast<Micrometres>(m.spanCount) * lineHeight);
            } else {
                // A memo that does not stretch prints whole lines only: 10000 / 4000 gives 2 and
                // further lines are dropped. One line is allowed even in a lower box, and a zero
                // line height skips the division.
                const auto fitting = static_cast<std::size_t>(lineHeight > 0 ? std::max<Micrometres>(1, box.height / lineHeight) : 1);
                m.spanCount = std::min(m.spanCount, fitting);
            }
            return;
        }
        case ReportObject::Kind::Region: {
            // Taken before the content is laid out, so that the inner container's buffers lie
            // above this one and their release leaves it alone.
            m.buffer = takeScratch();
            LaidOut& content = *scratch_[static_cast<std::size_t>(m.buffer)];
            m.height = layoutContainer(report, c.children, box.height, Sizing::Region, 0, state, content);
            return;
        }
        case ReportObject::Kind::SubReport: {
            auto& sub = static_cast<SubReport&>(object);
            // An empty sub-report behaves like a hidden object, including the choice between
            // closing its gap and leaving it.
            if (sub.report().pipeline().rowCount() == 0 && !sub.printWhenEmpty()) {
                m.printed = false;
                m.flow = m.collapses = sub.closesGapWhenHidden();
                return;
            }
            // Compiled once and kept with the object, so later prints reuse the bindings and
            // interned styles.
            if (!c.subReport) c.subReport = CompiledReport::compile(sub.report(), resources_);
            m.buffer = takeScratch();
            LaidOut& content = *scratch_[static_cast<std::size_t>(m.buffer)];
            subReports_.runBlock(*c.subReport, state, content);
            m.height = content.height;
            return;
        }
        default: return;
    }
}

Micrometres BandLayouter::layoutContainer(CompiledReport& report, std::vector<CompiledObject>& objects, Micrometres designHeight,
                                          Sizing sizing, Micrometres bottomOffset, const PrintState& state, LaidOut& out) {
    const std::size_t savedScratch = scratchTop_;
    const std::size_t base = measured_.size();
    const std::size_t count = objects.size();
    // Nested containers push their entries above these. A deque is needed: growing it at the end
    // keeps the reference held by measure valid, which a vector would not.
    measured_.resize(base + count);
    bool anyFlow = false;
    for (std::size_t i = 0; i < count; ++i) {
        measure(report, objects[i], state, measured_[base + i]);
        anyFlow |= measured_[base + i].flow;
    }

    // Vertical flow: changes of flow objects, applied to everything that starts below them.
    shifts_.clear();
    // Sums the changes recorded at or above a design position. An object starting exactly at a
    // changed bottom edge moves; one beside the changed object, starting higher, stays.
    auto shiftAt = [this](Micrometres y) {
        Micrometres shift = 0;
        for (const auto& [at, change] : shifts_)
            if (at <= y) shift += change;
        return shift;
    };
    if (anyFlow) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < count; ++i)
            if (measured_[base + i].flow) order.push_back(i);
        // Design order by bottom edge ensures that every change at or above an object's top is
        // recorded before that object is placed.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return objects[a].object->box().bottom() < objects[b].object->box().bottom();
        });
        for (std::size_t k = 0; k < order.size();) {
            const Micrometres designBottom = objects[order[k]].object->box().bottom();
            // Where the bottom edge lands through earlier changes alone. Only the difference from
            // it is recorded, so growth side by side is not counted twice. If a memo from 0 to
            // 1000 prints 1600 high, 600 is recorded at 1000. A neighbour from 500 to 2000 then
            // has a mapped bottom of 2600; printing 2500 high it ends at 3000 and adds only 400.
            const Micrometres mappedBottom = designBottom + shiftAt(designBottom);
            bool any = false;
            Micrometres change = 0;
            for (; k < order.size() && objects[order[k]].object->box().bottom() == designBottom; ++k) {
                Measured& m = measured_[base + order[k]];
                const Micrometres designTop = objects[order[k]].object->box().top;
                m.top = designTop + shiftAt(designTop);
                // Printed objects never pull others up, even when shorter than designed. A
                // collapsed one from 1000 to 2000 gives -1000, its whole height.
                const Micrometres candidate =
                    m.collapses ? m.top - mappedBottom : std::max<Micrometres>(0, m.top + m.height - mappedBottom);
                // Objects sharing a bottom edge act as one, and the largest change wins: a
                // collapsed object at -1000 beside a printed one at 0 moves nothing. The flag lets
                // the first candidate be negative, which a maximum starting from 0 would lose.
                change = any ? std::max(change, candidate) : candidate;
                any = true;
            }
            if (change != 0) shifts_.emplace_back(designBottom, change);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Measured& m = measured_[base + i];
        if (!m.flow || !anyFlow) {
            const Micrometres designTop = objects[i].object->box().top;
            m.top = designTop + shiftAt(designTop);
        }
    }

    // Height of the container.
    Micrometres height = designHeight;
    if (sizing != Sizing::Fixed) {
        Micrometres lowest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Measured& m = measured_[base + i];
            if (m.printed) lowest = std::max(lowest, m.top + m.height);
        }
        // A band may end up lower than designed, and with nothing printed it is just the bottom
        // offset. A region instead follows the shifts at its bottom edge but still encloses its
        // lowest content.
        if (sizing == Sizing::FollowsContent) height = lowest + bottomOffset;
        else height = std::max(designHeight + shiftAt(designHeight), lowest);
    }
    // Known only once all tops are final, which is why emission is a separate pass. It is negative
    // when the container shrank.
    const Micrometres growth = height - designHeight;

    for (std::size_t i = 0; i < count; ++i) {
        Measured& m = measured_[base + i];
        if (!m.printed) continue;
        if (objects[i].object->stretchesWithParent()) m.height = std::max<Micrometres>(0, m.height + growth);
        emitObject(objects[i], m, out);
    }
    // Released only after emission, which still reads the measurements and the scratch buffers.
    measured_.resize(base);
    scratchTop_ = savedScratch;
    return height;
}

void BandLayouter::emitObject(CompiledObject& c, Measured& m, LaidOut& out) {
    ReportObject& object = *c.object;
    // A box without width prints nothing (a column switched off); lines and regions are exempt.
    const auto kind = object.kind();
    if (m.width <= 0 && kind != ReportObject::Kind::Line && kind != ReportObject::Kind::Region && kind != ReportObject::Kind::SubReport)
        return;
    Primitive p;
    p.object = c.name;
    p.x = m.left;
    p.y = m.top;
    p.width = m.width;
    p.height = m.height;

    // Pushes the frame and background as their own primitive ahead of the content. Without a frame
    // but with a background, the box has no sides and a pen width of 0.
    auto boxBehindText = [&](const Frame& frame, const QColor& background, bool grows) {
        if (!frame.any() && !background.isValid()) return;
        if (grows) out.markNextBreakable();
        Primitive box = p;
        box.kind = PrimitiveKind::Box;
        box.sides = static_cast<std::uint8_t>((frame.left ? SideLeft : 0) | (frame.top ? SideTop : 0) |
                                              (frame.right ? SideRight : 0) | (frame.bottom ? SideBottom : 0));
        box.style = paintStyle(c, PaintStyle{rgbaOf(frame.color), frame.any() ? frame.width : 0, rgbaOf(background)});
        out.primitives.push_back(box);
    };

    switch (object.kind()) {
        case ReportObject::Kind::Label:
        case ReportObject::Kind::DataField:
        case ReportObject::Kind::CalcValue:
        case ReportObject::Kind::SystemVariable: {
            const auto& text = static_cast<const TextObject&>(object);
            boxBehindText(text.frame(), text.background(), object.stretchesWithParent());
            p.kind = PrimitiveKind::Text;
            p.style = textStyle(c, text);
            // A total known only at the end is not measured yet: it keeps its box.
            if (m.pendingTotal) out.pendingTotals.push_back({static_cast<std::uint32_t>(out.primitives.size()), m.text});
            else fitText(text, m.text, p);
            // Must directly follow the lines above: a pending total was recorded under the index
            // this call is about to fill.
            out.addText(p, m.text);
            return;
        }
        case ReportObject::Kind::Memo:
        case ReportObject::Kind::DataMemo: {
            const auto& memo = static_cast<const MemoBase&>(object);
            boxBehindText(memo.frame(), memo.background(), memo.stretches() || object.stretchesWithParent());
            const Micrometres lineHeight = measurer_.measure(memo.font()).lineHeight();
            Primitive line = p;
            line.kind = PrimitiveKind::Text;
            line.style = textStyle(c, memo);
            line.height = lineHeight;
            const QStringView all(m.text);
            for (std::size_t i = 0; i < m.spanCount; ++i) {
                const TextSpan& span = spans_[m.firstSpan + i];
                // Lines are stacked from the memo's final top, so shifts from the flow apply to
                // all of them.
                line.y = m.top + static_cast<Micrometres>(i) * lineHeight;
                out.addText(line, all.mid(span.start, span.length));
            }
            return;
        }
        case ReportObject::Kind::Shape: {
            const auto& shape = static_cast<const Shape&>(object);
            const PaintStyle style{rgbaOf(shape.penColor()), shape.penWidth(), rgbaOf(shape.fill())};
            if (!style.hasPen() && !style.hasFill()) return;
            p.kind = PrimitiveKind::Box;
            p.sides = style.hasPen() ? AllSides : 0;
            p.style = paintStyle(c, style);
            if (object.stretchesWithParent()) out.markNextBreakable();
            out.primitives.push_back(p);
            return;
        }
        case ReportObject::Kind::Line: {
            const auto& line = static_cast<const Line&>(object);
            p.kind = PrimitiveKind::Line;
            p.style = paintStyle(c, PaintStyle{rgbaOf(line.color()), line.weight(), 0});
            switch (line.position()) {
                case Line::Top: p.height = 0; break;
                // The height already includes growth with the parent, so a bottom line follows the
                // grown edge: top 1000 and height 3600 put it at 4600.
                case Line::Bottom: p.y += m.height; p.height = 0; break;
                case Line::Left: p.width = 0; break;
                case Line::Right: p.x += m.width; p.width = 0; break;
            }
            if (p.width <= 0 && p.height <= 0) return;  // no length
            // Marked only after the early return, since the mark names the next primitive pushed.
            if (object.stretchesWithParent()) out.markNextBreakable();
            out.primitives.push_back(p);
            return;
        }
        case ReportObject::Kind::Image: {
            const QImage& picture = static_cast<const Image&>(object).picture();
            if (picture.isNull() || m.width <= 0 || m.height <= 0) return;
            // Qt's cache key identifies the image contents, so a picture is handed to the
            // resources again only when it has changed since this object last printed.
            if (c.pictureKey != picture.cacheKey()) {
                c.pictureKey = picture.cacheKey();
                c.pictureIndex = resources_.picture(picture);
            }
            // Scaled to fit the box, aspect ratio kept, centred.
            const double scale = std::min(static_cast<double>(m.width) / picture.width(), static_cast<double>(m.height) / picture.height());
            // An 800 by 400 picture in a box of 40000 by 30000 gets the smaller scale, 50, and so
            // measures 40000 by 20000; centring moves it down by 5000.
            const auto width = static_cast<Micrometres>(picture.width() * scale);
            const auto height = static_cast<Micrometres>(picture.height() * scale);
            p.kind = PrimitiveKind::Image;
            p.style = c.pictureIndex;
            p.x += (m.width - width) / 2;
            p.y += (m.height - height) / 2;
            p.width = width;
            p.height = height;
            out.primitives.push_back(p);
            return;
        }
        case ReportObject::Kind::Region: {
            const auto& region = static_cast<const Region&>(object);
            boxBehindText(region.frame(), region.fill(), true);
            // The content was laid out from the region's own corner, so it is moved to the final
            // position here, after the region's box.
            out.append(*scratch_[static_cast<std::size_t>(m.buffer)], m.left, m.top);
            return;
        }
        case ReportObject::Kind::SubReport:
        {
            const LaidOut& block = *scratch_[static_cast<std::size_t>(m.buffer)];
            const auto& sub = static_cast<const SubReport&>(object);
            out.append(block, m.left, m.top);
            // Spans are relative to this container; if it is itself nested, append moves them
            // again.
            if (sub.keepsTogether()) out.keptTogether.push_back({m.top, m.top + m.height});
            // The block has a title span only if its title band printed. Repetition ends at the
            // bottom of the sub-report, so what follows it in the band does not bring the title
            // back.
            if (sub.repeatsTitle() && block.title)
                out.headings.push_back({{m.top + block.title->top, m.top + block.title->bottom}, m.top + m.height});
            return;
        }
    }
}

}  // namespace r14::report::detail
