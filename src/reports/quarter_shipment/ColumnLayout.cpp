/*
 * Two independent passes set the report's objects, found by name, in inches. For the detail table,
 * headingFrames() turns the reference width and the switches into one span per column, and the
 * headings, cells, values and weight subtotals are all placed from those spans, which keeps them
 * aligned. For the legend only widths are set, so its objects stay where the design put them. The
 * column index constants must agree with the order of kDetailColumns.
 */
#include "reports/quarter_shipment/ColumnLayout.h"

#include <array>
#include <tuple>

#include "reports/quarter_shipment/ReportColumns.h"

namespace r14::reports {

namespace {

using report::ReportObject;
using namespace columns;

// Inches, the report's own unit: the layout is computed and set in it.
constexpr double kFrameOverlap = 0.0104;   // neighbouring frames share their border
// A text starts 0.0313 inside its frame and is narrower by twice that, leaving equal margins. For
// a frame of width 0 this gives -0.0626.
constexpr double kLabelInset = 0.0313;
constexpr double kLabelNarrowing = 0.0626;

// Used only while weights are shown; the two cells then take 1.1563 inches together, whatever the
// width of the quarter's box.
constexpr double kLegendPiecesCell = 0.5;
constexpr double kLegendWeightsCell = 0.6563;
constexpr double kLegendPiecesCaption = 0.4168;
constexpr double kLegendWeightsCaption = 0.6042;

// The grand total is not listed: it is shown or hidden but never moved.
constexpr std::array<QStringView, 4> kWeightSubtotals{u"ppcalccamaProdutoPeso", u"ppcalccamaNfPeso", u"ppcalccamaDataPeso",
                                                      u"ppcalccamaFamiliaPeso"};
constexpr std::array<QStringView, 4> kWeightSubtotalUnits{u"pplblcamaProdutoPeso", u"pplblcamaNfPeso", u"pplblcamaDataPeso",
                                                          u"pplblcamaFamiliaPeso"};

struct Span {
    double left = 0;
    double width = 0;
};

// Hands out a changeable object even from a const report, which is why place() can take one.
ReportObject& object(const report::Report& relatorio, QStringView name) {
    return relatorio.object<ReportObject>(name.toString());
}

void place(const report::Report& relatorio, QStringView name, Span span) {
    ReportObject& target = object(relatorio, name);
    target.setLeftInches(span.left);
    target.setWidthInches(span.width);
}

// Heading frames, left to right. The freed share of the columns switched off is divided equally
// among those shown, and the last one shown takes what is left up to the reference width.
std::array<Span, kDetailColumns.size()> headingFrames(double referenceWidth, const ColumnSwitches& switches) {
    // Starts from all columns and takes away those switched off. If ten columns lose two with
    // shares 0.10 and 0.06, the eight left gain 0.02 each, and the shares still add up to the same
    // sum.
    int shownCount = static_cast<int>(kDetailColumns.size());
    double freed = 0;
    for (const DetailColumn& column : kDetailColumns) {
        if (switches.shows(column.shownBy)) continue;
        freed += column.baseShare;
        --shownCount;
    }
    std::array<Span, kDetailColumns.size()> frames;
    double left = 0;
    for (std::size_t i = 0; i < kDetailColumns.size(); ++i) {
        const DetailColumn& column = kDetailColumns[i];
        // The division is reached only for a shown column, so shownCount is at least 1 there.
        const double share = switches.shows(column.shownBy) ? column.baseShare + freed / shownCount : 0.0;
        frames[i] = Span{left, referenceWidth * share};
        // After a frame at 0 with width 1.0 the next starts at 0.9896. If that one is switched
        // off, the one after it starts at 0.9792: each hidden column still moves the chain one
        // overlap to the left.
        left = frames[i].left + frames[i].width - kFrameOverlap;
    }
    // Overrides the share worked out above, absorbing the accumulated overlaps. It counts on
    // Habilitação being the last column shown whenever Conforme Para is off.
    Span& last = frames[switches.conformePara ? kConformeParaColumn : kHabilitacaoColumn];
    // Ends one overlap short of the reference: with a width of 7.5 and a left of 6.5 the column
    // gets 0.9896.
    last.width = referenceWidth - last.left - kFrameOverlap;
    return frames;
}

}  // namespace

void ajustaColunasRelatorio(report::Report& relatorio, const ColumnSwitches& switches) {
    // The one measure taken from the report here; the frames are computed from it and the switches
    // alone.
    const double referenceWidth = report::toInches(object(relatorio, u"ppShapeFiltro").width());
    const auto frames = headingFrames(referenceWidth, switches);

    for (std::size_t i = 0; i < kDetailColumns.size(); ++i) {
        const DetailColumn& column = kDetailColumns[i];
        const Span label{frames[i].left + kLabelInset, frames[i].width - kLabelNarrowing};
        place(relatorio, column.headingFrame, frames[i]);
        place(relatorio, column.headingLabel, label);
        // Columns without a second heading line have an empty name here, which must not be looked
        // up.
        if (!column.secondHeadingLabel.isEmpty()) place(relatorio, column.secondHeadingLabel, label);
        place(relatorio, column.detailFrame, frames[i]);
        place(relatorio, column.value, label);
    }

    // Fetched as a DataMemo because stretching is set too; the kConformeParaColumn entry must
    // therefore name a memo. Both settings are written on every run, so an earlier run's choice
    // does not linger.
    auto& conformePara = relatorio.object<report::DataMemo>(kDetailColumns[kConformeParaColumn].value.toString());
    conformePara.setVisible(switches.conformePara);
    conformePara.setStretch(switches.conformePara);

    // The same span as the Peso value in the detail rows, so subtotals stand exactly under the
    // weights they add up.
    const Span weightLabel{frames[kPesoColumn].left + kLabelInset, frames[kPesoColumn].width - kLabelNarrowing};
    for (QStringView subtotal : kWeightSubtotals) place(relatorio, subtotal, weightLabel);
    for (QStringView unit : kWeightSubtotalUnits) {
        ReportObject& kg = object(relatorio, unit);
        // The caption keeps its design width and starts at the Sif column's left edge. As it does
        // not shrink with the Peso column, it has to be hidden explicitly.
        kg.setLeftInches(frames[kSifColumn].left);
        kg.setVisible(switches.peso);
    }
    object(relatorio, u"pplblcamaTotalPeso").setVisible(switches.peso);
    object(relatorio, u"ppcalccamaTotalPeso").setVisible(switches.peso);
}

void ajustaColunasLegenda(report::Report& relatorio, bool exibirPeso) {
    auto setWidth = [&](QStringView name, double inches) { object(relatorio, name).setWidthInches(inches); };
    for (const LegendQuarter& quarter : kLegendQuarters) {
        // With a box 1.2 wide, the cells are 0.5 and 0.6563 when weights are shown, and 1.2 and 0
        // when they are not; the captions follow the same pattern from the quarter caption's
        // width.
        const double boxWidth = report::toInches(object(relatorio, quarter.box).width());
        const double captionWidth = report::toInches(object(relatorio, quarter.quarterCaption).width());
        const double piecesCell = exibirPeso ? kLegendPiecesCell : boxWidth;
        const double weightsCell = exibirPeso ? kLegendWeightsCell : 0.0;
        const double piecesCaption = exibirPeso ? kLegendPiecesCaption : captionWidth;
        const double weightsCaption = exibirPeso ? kLegendWeightsCaption : 0.0;
        // Pairs each sub-column with its two widths: the heading, detail and total cells get the
        // first, the texts inside them the second. Both are set whether or not weights are shown,
        // which undoes the previous run's widths.
        for (const auto& [sub, cell, caption] : {std::tuple{&quarter.pieces, piecesCell, piecesCaption},
                                                 std::tuple{&quarter.weights, weightsCell, weightsCaption}}) {
            for (QStringView name : {sub->headingCell, sub->detailCell, sub->totalCell}) setWidth(name, cell);
            for (QStringView name : {sub->caption, sub->value, sub->total}) setWidth(name, caption);
        }
    }
}

}  // namespace r14::reports
