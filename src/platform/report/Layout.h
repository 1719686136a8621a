#pragma once
// Inside of the generator: a report compiled for one generation (fields bound to columns, styles
// interned, totals given their accumulators) and the layout of one band print into primitives.
// Not part of the engine's public interface.

#include <QDateTime>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/PageModel.h"
#include "platform/report/ReportModel.h"
#include "platform/report/TextMetrics.h"

namespace r14::report::detail {

// A band print laid out: primitives relative to the band's top left corner (the left margin).
struct LaidOut {
    // A "Página X de Y" text whose total is known only at the end.
    struct PendingTotal {
        std::uint32_t primitive;
        QString prefix;  // everything before the total
    };

    // A stretch of the band (top, bottom) that is not cut between pages.
    struct Span {
        Micrometres top;
        Micrometres bottom;
    };

    std::vector<Primitive> primitives;
    QString texts;
    std::vector<PendingTotal> pendingTotals;
    // Boxes and lines that grow with what they frame (indexes into primitives, ascending): a page
    // break may cut them. Every other primitive is cut only when nothing else is possible.
    std::vector<std::uint32_t> breakable;
    // Sub-reports that keep together.
    std::vector<Span> keptTogether;
    // A stretch printed again at the top of every page the band continues on, while what
    // continues starts above `until`: the title of a sub-report that repeats it.
    struct Heading {
        Span span;
        Micrometres until;
    };
    std::vector<Heading> headings;
    // A sub-report's block: where its title band lies in it, when it printed one.
    std::optional<Span> title;
    Micrometres height = 0;

    void clear() {
        primitives.clear();
        texts.resize(0);
        pendingTotals.clear();
        breakable.clear();
        keptTogether.clear();
        headings.clear();
        title.reset();
        height = 0;
    }
    void markNextBreakable() { breakable.push_back(static_cast<std::uint32_t>(primitives.size())); }
    bool isEmpty() const { return height <= 0 && primitives.empty(); }
    QStringView text(const Primitive& p) const { return QStringView(texts).mid(p.textOffset, p.textLength); }
    void addText(Primitive p, QStringView text) {
        p.textOffset = static_cast<std::uint32_t>(texts.size());
        p.textLength = static_cast<std::uint32_t>(text.size());
        texts.append(text);
        primitives.push_back(p);
    }
    // Copies another layout into this one, moved by (dx, dy).
    void append(const LaidOut& other, Micrometres dx, Micrometres dy);
};

// A running count or sum.
struct Accumulator {
    CalcValue::Function function = CalcValue::Count;
    int column = -1;
    int resetLevel = -1;  // level of the group that resets it; -1 never
    double sum = 0;
    qint64 count = 0;
};

struct CompiledReport;

struct CompiledObject {
    ReportObject* object = nullptr;
    std::uint32_t name = 0;
    // Styles as last interned, re-interned when the object's look changed.
    TextStyle textStyle;
    std::uint16_t textStyleIndex = 0;
    bool textStyleKnown = false;
    PaintStyle paintStyle;
    std::uint16_t paintStyleIndex = 0;
    bool paintStyleKnown = false;
    qint64 pictureKey = -1;
    std::uint16_t pictureIndex = 0;
    // Data-aware objects: the column their field names.
    QString boundField;
    int column = -1;
    db::FieldType fieldType = db::FieldType::String;
    int accumulator = -1;
    std::vector<CompiledObject> children;        // regions
    std::unique_ptr<CompiledReport> subReport;   // sub-reports, compiled on first print
};

struct CompiledBand {
    Band* band = nullptr;
    std::vector<CompiledObject> objects;
    bool hasFlow = false;  // holds regions, stretching memos or sub-reports
};

struct CompiledReport {
    Report* report = nullptr;
    CompiledBand title, pageHeader, detail, summary, pageFooter;
    std::vector<CompiledBand> groupHeaders;
    std::vector<CompiledBand> groupFooters;
    std::vector<int> breakColumns;
    std::vector<db::FieldType> breakTypes;
    std::vector<Accumulator> accumulators;

    // Binds every field to its pipeline column (a ReportError names a missing one) and gives every
    // total its accumulator. Sub-reports are compiled when they first print.
    static std::unique_ptr<CompiledReport> compile(Report& report, PageResources& resources);
};

// What a band print depends on besides the model.
struct PrintState {
    int page = 0;
    int row = -1;
    bool measuring = false;
    QDateTime printMoment;
};

// Runs a sub-report as one block (implemented by the generator).
class SubReportRunner {
public:
    virtual ~SubReportRunner() = default;
    // Lays the whole sub-report out into `out` (its height included).
    virtual void runBlock(CompiledReport& sub, const PrintState& state, LaidOut& out) = 0;
};

class BandLayouter {
public:
    BandLayouter(PageResources& resources, TextMeasurer& measurer, SubReportRunner& subReports)
        : resources_(resources), measurer_(measurer), subReports_(subReports) {}

    // Lays out one print of a band (its before-print event has run already).
    void layout(CompiledReport& report, CompiledBand& band, const PrintState& state, LaidOut& out);

private:
    // How one object of a container prints this time.
    struct Measured {
        bool printed = false;
        bool flow = false;       // takes part in the vertical flow
        bool collapses = false;  // a hidden flow object: gives up its height
        Micrometres top = 0;
        Micrometres height = 0;
        Micrometres left = 0;
        Micrometres width = 0;
        int buffer = -1;         // regions and sub-reports: their content
        std::size_t firstSpan = 0;  // memos: their lines in spans_
        std::size_t spanCount = 0;
        bool pendingTotal = false;
        QString text;
    };
    enum class Sizing { Fixed, FollowsContent, Region };

    Micrometres layoutContainer(CompiledReport& report, std::vector<CompiledObject>& objects, Micrometres designHeight,
                                Sizing sizing, Micrometres bottomOffset, const PrintState& state, LaidOut& out);
    void measure(CompiledReport& report, CompiledObject& c, const PrintState& state, Measured& m);
    void emitObject(CompiledObject& c, Measured& m, LaidOut& out);
    QString textOf(CompiledReport& report, CompiledObject& c, const PrintState& state, bool& pendingTotal);
    std::uint16_t textStyle(CompiledObject& c, const TextObject& object);
    void fitText(const TextObject& object, const QString& text, Primitive& p);
    std::uint16_t paintStyle(CompiledObject& c, const PaintStyle& style);
    void bind(CompiledReport& report, CompiledObject& c, const QString& field);
    int takeScratch();

    PageResources& resources_;
    TextMeasurer& measurer_;
    SubReportRunner& subReports_;
    std::vector<std::unique_ptr<LaidOut>> scratch_;  // content of nested regions and sub-reports
    std::size_t scratchTop_ = 0;
    int depth_ = 0;  // layouts in progress (a sub-report lays its bands out inside a band)
    std::deque<Measured> measured_;                  // stack of the containers being laid out
    std::vector<TextSpan> spans_;
    std::vector<std::pair<Micrometres, Micrometres>> shifts_;  // flow events: (design y, change)
};

}  // namespace r14::report::detail
