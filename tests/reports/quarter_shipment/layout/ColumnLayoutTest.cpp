// The optional-column layout of report R14 on the report model: places and widths of the detail
// table for the switches, and of the legend's piece and weight sub-columns.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <tuple>

#include "platform/report/ReportModel.h"
#include "reports/quarter_shipment/ColumnLayout.h"
#include "reports/quarter_shipment/QuarterShipmentReport.h"

using namespace r14::report;
using r14::reports::ajustaColunasLegenda;
using r14::reports::ajustaColunasRelatorio;
using r14::reports::ColumnSwitches;
using r14::reports::createQuarterShipmentReport;

namespace {

// The table's figures are rounded to hundredths; a few sit exactly on a rounding edge.
constexpr double kHalfHundredth = 0.005 + 1e-9;
// The width of the filter frame in an unchanged report, 197.3 mm. The layout reads it from that
// object, so this constant holds only as long as a test leaves ppShapeFiltro alone.
constexpr Micrometres kReferenceWidth = 197300;
// Neighbouring heading frames share a strip of about 0.264 mm. With all columns on, the first
// frame ends at 13.33 mm and the second starts at 13.06.
const Micrometres kOverlap = fromInches(0.0104);
// About 0.795 mm between the left edge of a heading frame and the left edge of its label.
const Micrometres kInset = fromInches(0.0313);
// Twice the inset, about 1.59 mm, so a label keeps the same gap on both sides. A frame of width 0
// therefore leaves its label at -1.59 mm.
const Micrometres kNarrowing = fromInches(0.0626);

// The objects that must move together for one column of the detail table. Objects are looked up by
// these strings, so irregular spellings such as ppdbtccamaSif have to stay as they are.
struct ColumnNames {
    const char* headingFrame;
    // Must not be empty: the last label is the one whose place and width the detail value has to
    // copy. The Horario/Expedicao column is the one with two labels.
    std::vector<const char*> headingLabels;
    const char* detailFrame;
    const char* value;
};

// The order is the table's order from left to right, and the index also selects the expected
// figures in Headings. Moving an entry means moving its figures in each layout case too.
const std::array<ColumnNames, 10> kColumns{{
    {"ppreclblcamaCamara", {"pplblcamaCamara"}, "pprecdbtcamaCamara", "ppdbtcamaCamara"},
    {"ppreclblcamaLote", {"pplblcamaLote"}, "pprecdbtcamaLote", "ppdbtcamaLote"},
    {"ppreclblcamaSequencial", {"pplblcamaSequencial"}, "pprecdbtcamaSequencial", "ppdbtcamaSequencial"},
    {"ppreclblcamaBanda", {"pplblcamaBanda"}, "pprecdbtcamaBanda", "ppdbtcamaBanda"},
    {"ppreclblcamaSisbov", {"pplblcamaSisbov"}, "pprecdbtcamaSisbov", "ppdbtcamaSisbov"},
    {"ppreclblcamaPeso", {"pplblcamaPeso"}, "pprecdbtcamaPeso", "ppdbtcamaPeso"},
    {"ppreclblcamaSif", {"pplblcamaSif"}, "pprecdbtcamaSif", "ppdbtccamaSif"},
    {"ppreclblcamaHorarioExpedicao", {"pplblcamaHorario", "pplblcamaExpedicao"}, "pprecdbtcamaExpedicao", "ppdbtcamaExpedicao"},
    {"ppreclblcamaHabilitacao", {"pplblcamaHabilitacao"}, "pprecdbtcamaHabilitacao", "ppdbtcamaHabilitacao"},
    {"ppreclblcamaComformePara", {"pplblcamaComformePara"}, "pprecdbtcamaComformePara", "ppdbtcamaComformePara"},
}};

// The weight subtotals of the four group levels, which take the place of the weight label. The
// grand total is left out because it does not move with the columns.
const char* const kWeightSubtotals[] = {"ppcalccamaProdutoPeso", "ppcalccamaNfPeso", "ppcalccamaDataPeso", "ppcalccamaFamiliaPeso"};
// The units beside those subtotals. They start where the SIF heading frame starts, since that
// column follows the weight.
const char* const kWeightUnits[] = {"pplblcamaProdutoPeso", "pplblcamaNfPeso", "pplblcamaDataPeso", "pplblcamaFamiliaPeso"};

// Measured from the report's left margin, not from the paper's edge, so the first column starts at
// 0.
struct Heading {
    double left, width;  // mm
};
using Headings = std::array<std::optional<Heading>, 10>;

// One combination of switches with the places it must give. The switches are positional: the two
// cases with a single column off show that the second is Conforme Para and the fourth Peso.
struct LayoutCase {
    const char* name;
    ColumnSwitches switches;
    Headings headings;  // nullopt: the column is switched off
};

// A column that is off still steps back by one overlap. With all off, the first frame shown
// therefore starts at -0.26 mm instead of 0. With only Peso off, Sisbov ends at 58.74 + 35.30 =
// 94.04 and Sif starts at 93.51, two overlaps back rather than one.
const LayoutCase kLayouts[] = {
    {"all on",
     {true, true, true, true},
     {Heading{0.00, 13.33}, Heading{13.06, 8.36}, Heading{21.16, 18.42}, Heading{39.32, 11.24}, Heading{50.30, 33.19},
      Heading{83.22, 18.99}, Heading{101.95, 8.10}, Heading{109.79, 21.69}, Heading{131.21, 18.82}, Heading{149.76, 47.27}}},
    {"all off",
     {false, false, false, false},
     {std::nullopt, Heading{-0.26, 24.78}, Heading{24.25, 34.84}, Heading{58.82, 27.65}, Heading{86.21, 49.60}, std::nullopt,
      Heading{135.28, 24.51}, std::nullopt, Heading{159.27, 37.77}, std::nullopt}},
    {"only Conforme Para off",
     {true, false, true, true},
     {Heading{0.00, 18.27}, Heading{18.01, 13.30}, Heading{31.04, 23.37}, Heading{54.14, 16.18}, Heading{70.06, 38.13},
      Heading{107.92, 23.94}, Heading{131.60, 13.04}, Heading{144.37, 26.63}, Heading{170.74, 26.30}, std::nullopt}},
    {"only Peso off",
     {true, true, true, false},
     {Heading{0.00, 15.44}, Heading{15.17, 10.47}, Heading{25.38, 20.53}, Heading{45.65, 13.35}, Heading{58.74, 35.30}, std::nullopt,
      Heading{93.51, 10.21}, Heading{103.45, 23.80}, Heading{126.99, 20.93}, Heading{147.65, 49.38}}},
};

// Looks objects up by their common base type, so frames, labels and values can be handled alike.
// The reference is not const although the report is, which lets a test resize an object through
// it.
ReportObject& objectOf(const Report& report, const char* name) { return report.object<ReportObject>(QString::fromUtf8(name)); }

// The state of every object that a layout may touch, by name, through the sub-report too.
struct ObjectState {
    // Compared exactly, in micrometres. Two layouts that differ by a single micrometre count as
    // different.
    BoxUm box;
    bool visible;
    bool stretchWithParent;
    // False for an object that is not a memo, so the field can be compared for objects of
    // different kinds.
    bool stretches;
    friend bool operator==(const ObjectState&, const ObjectState&) = default;
};
using Snapshot = std::map<QString, ObjectState>;

// Declared ahead because the two functions call each other: collect goes into a sub-report through
// collectReport, which calls collect again for its bands.
void collect(const std::vector<std::unique_ptr<ReportObject>>& objects, Snapshot& out, Snapshot& legend, bool inLegend);

// Walks the fixed bands and then the header and footer of each group. The order has no effect on
// the result, because the snapshots are maps keyed by object name.
void collectReport(const Report& report, Snapshot& out, Snapshot& legend, bool inLegend) {
    std::vector<const Band*> bands{&report.title(), &report.pageHeader(), &report.detail(), &report.summary(), &report.pageFooter()};
    for (const auto& group : report.groups()) {
        bands.push_back(&group->header());
        bands.push_back(&group->footer());
    }
    for (const Band* band : bands) collect(band->objects(), out, legend, inLegend);
}

// Records each object before going into it, so a region or sub-report is itself part of the
// snapshot. Names have to be unique within a snapshot: of two equal names, the later one would
// replace the earlier.
void collect(const std::vector<std::unique_ptr<ReportObject>>& objects, Snapshot& out, Snapshot& legend, bool inLegend) {
    for (const auto& object : objects) {
        const auto* memo = dynamic_cast<const MemoBase*>(object.get());
        (inLegend ? legend : out)[object->name()] =
            ObjectState{object->box(), object->isVisible(), object->stretchesWithParent(), memo && memo->stretches()};
        // Objects inside a region stay in the same snapshot as the region.
        if (const auto* region = dynamic_cast<const Region*>(object.get())) collect(region->objects(), out, legend, inLegend);
        // From here down everything counts as legend, while the sub-report object itself was
        // stored above with its parent's flag.
        if (const auto* sub = dynamic_cast<const SubReport*>(object.get())) collectReport(sub->report(), out, legend, true);
    }
}

// The main report's objects and the legend's, apart.
std::pair<Snapshot, Snapshot> snapshot(const Report& report) {
    Snapshot main, legend;
    collectReport(report, main, legend, false);
    return {main, legend};
}

// Bit 0 sets the first switch and bit 3 the fourth, so 0 is all off, 15 all on, and 5 turns on the
// first and third. Counting from 0 to 15 gives each combination once.
ColumnSwitches switchesFrom(int bits) { return ColumnSwitches{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}; }

}  // namespace

// Each case lays out a new report, so no figure can come from the case before. Frames are compared
// with the table of figures; labels, values, subtotals and units are then compared with those
// frames, which keeps the table down to one place and width per column.
TEST(ColumnLayout, TheFourLayoutsOfTheDesignAndTheObjectsThatFollowTheHeadings) {
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        auto report = createQuarterShipmentReport();
        ajustaColunasRelatorio(*report, layout.switches);
        const ColumnSwitches& on = layout.switches;

        // Ends up as the rightmost column that is switched on, since kColumns runs from left to
        // right. With Conforme Para off it is Habilitacao.
        const ReportObject* lastShown = nullptr;
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            const ColumnNames& column = kColumns[i];
            SCOPED_TRACE(column.headingFrame);
            const ReportObject& frame = objectOf(*report, column.headingFrame);
            if (const auto& expected = layout.headings[i]) {
                EXPECT_NEAR(toMm(frame.left()), expected->left, kHalfHundredth);
                EXPECT_NEAR(toMm(frame.width()), expected->width, kHalfHundredth);
                lastShown = &frame;
            } else {
                // A switched-off column is collapsed, not hidden; its left edge is still used for
                // the label and detail checks below.
                EXPECT_EQ(frame.width(), 0);
            }
            // Labels inside their frame (a switched-off one gets a negative width); values and
            // detail frames under the headings.
            for (const char* labelName : column.headingLabels) {
                const ReportObject& label = objectOf(*report, labelName);
                // One micrometre of play, since the inset and the frame's edge are rounded
                // separately. The exact comparisons further down are between objects that must
                // carry the same numbers.
                EXPECT_NEAR(label.left(), frame.left() + kInset, 1) << labelName;
                EXPECT_NEAR(label.width(), frame.width() - kNarrowing, 1) << labelName;
            }
            const ReportObject& lastLabel = objectOf(*report, column.headingLabels.back());
            const ReportObject& detailFrame = objectOf(*report, column.detailFrame);
            EXPECT_EQ(detailFrame.left(), frame.left());
            EXPECT_EQ(detailFrame.width(), frame.width());
            const ReportObject& value = objectOf(*report, column.value);
            EXPECT_EQ(value.left(), lastLabel.left());
            EXPECT_EQ(value.width(), lastLabel.width());
        }
        // The last column shown ends one overlap short of the reference width.
        ASSERT_NE(lastShown, nullptr);
        // With all columns on, 149.76 + 47.27 = 197.03 mm, against 197300 - 264 = 197036
        // micrometres.
        EXPECT_NEAR(lastShown->box().right(), kReferenceWidth - kOverlap, 1);

        const auto& conformePara = report->object<DataMemo>("ppdbtcamaComformePara");
        EXPECT_EQ(conformePara.isVisible(), on.conformePara);
        // Stretching goes off together with visibility, so a long text in a switched-off column
        // cannot make the detail line taller.
        EXPECT_EQ(conformePara.stretches(), on.conformePara);
        EXPECT_TRUE(conformePara.wrapsAtAnyCharacter());

        const ReportObject& weightLabel = objectOf(*report, "pplblcamaPeso");
        for (const char* name : kWeightSubtotals) {
            const ReportObject& subtotal = objectOf(*report, name);
            EXPECT_EQ(subtotal.left(), weightLabel.left()) << name;
            EXPECT_EQ(subtotal.width(), weightLabel.width()) << name;
            // The subtotals stay visible even without weights. They vanish from the page through
            // the negative width they copy from the weight label, whereas the units below are
            // hidden by their visibility.
            EXPECT_TRUE(subtotal.isVisible()) << name;
        }
        for (const char* name : kWeightUnits) {
            const ReportObject& unit = objectOf(*report, name);
            EXPECT_EQ(unit.left(), objectOf(*report, "ppreclblcamaSif").left()) << name;
            EXPECT_EQ(unit.isVisible(), on.peso) << name;
        }
        // The grand weight total keeps its place and only shows or hides.
        const ReportObject& grandWeight = objectOf(*report, "ppcalccamaTotalPeso");
        const ReportObject& grandUnit = objectOf(*report, "pplblcamaTotalPeso");
        EXPECT_EQ(grandWeight.isVisible(), on.peso);
        EXPECT_EQ(grandUnit.isVisible(), on.peso);
        // Fixed figures in all four cases: the total runs from 154.8 to 183.4 mm and its unit from
        // 183.9 to 187.6, whatever the columns do.
        EXPECT_NEAR(toMm(grandWeight.left()), 154.8, 1e-9);
        EXPECT_NEAR(toMm(grandWeight.box().right()), 183.4, 1e-9);
        EXPECT_NEAR(toMm(grandUnit.left()), 183.9, 1e-9);
        EXPECT_NEAR(toMm(grandUnit.box().right()), 187.6, 1e-9);
    }
}

TEST(ColumnLayout, TheReferenceWidthIsTheFilterFrames) {
    // A narrower frame narrows the table: it still ends one overlap short of it.
    auto report = createQuarterShipmentReport();
    // Has to come before the layout, which works from the frame's width at the time of the call.
    objectOf(*report, "ppShapeFiltro").setWidthMm(150);
    ajustaColunasRelatorio(*report, ColumnSwitches{true, true, true, true});
    EXPECT_NEAR(objectOf(*report, "ppreclblcamaComformePara").box().right(), 150000 - kOverlap, 1);
    // The first column takes a fixed share of the reference width: 150 mm gives 10.13 mm, and the
    // usual 197.3 mm gives 13.33.
    EXPECT_NEAR(toMm(objectOf(*report, "ppreclblcamaCamara").width()), 150 * 0.0675550255, 0.001);
}

// The legend has four pairs of a pieces and a weight sub-column. Without weights the weight half
// drops to width 0 and the pieces half widens into its room, from 12.70 mm to nearly 29.
TEST(ColumnLayout, LegendSubColumnsWithAndWithoutWeights) {
    struct SubColumn {
        const char* headingCell;
        const char* caption;
        const char* detailCell;
        const char* value;
        const char* totalCell;
        const char* total;
        // Cells are the boxes of heading, detail and total; captions are the texts inside them and
        // are narrower. Unlike the labels of the main table, a caption in a collapsed cell gets 0,
        // not a negative width.
        double withWeightsCell, withWeightsCaption, withoutWeightsCell, withoutWeightsCaption;  // mm
    };
    const SubColumn subColumns[] = {
        {"ppreclblcamalegPecaTra", "pplblcamalegPecaTra", "pprecdbtcamalegPecaTra", "ppdbtcamalegPecaTra", "ppreccalccamalegPecaTra",
         "ppcalccamalegPecaTra", 12.70, 10.59, 28.92, 26.47},
        {"ppreclblcamalegTraseiro", "pplblcamalegTraseiro", "pprecdbtcamalegTraseiro", "ppdbtcamalegTraseiro",
         "ppreccalccamalegTraseiro", "ppcalccamalegTraseiro", 16.67, 15.35, 0, 0},
        {"ppreclblcamalegPecaDia", "pplblcamalegPecaDia", "pprecdbtcamalegPecaDia", "ppdbtcamalegPecaDia", "ppreccalccamalegPecaDia",
         "ppcalccamalegPecaDia", 12.70, 10.59, 28.66, 25.67},
        {"ppreclblcamalegdianteiro", "pplblcamalegDianteiro", "pprecdbtcamalegdianteiro", "ppdbtcamalegdianteiro",
         "ppreccalccamalegdianteiro", "ppcalccamalegdianteiro", 16.67, 15.35, 0, 0},
        {"ppreclblcamalegPecaAgulha", "pplblcamalegPecaAgulha", "pprecdbtcamalegPecaAgulha", "ppdbtcamalegPecaAgulha",
         "ppreccalccamalegPecaAgulha", "ppcalccamalegPecaAgulha", 12.70, 10.59, 28.84, 25.40},
        {"ppreclblcamalegAgulha", "pplblcamalegAgulha", "pprecdbtcamalegAgulha", "ppdbtcamalegAgulha", "ppreccalccamalegAgulha",
         "ppcalccamalegAgulha", 16.67, 15.35, 0, 0},
        {"ppreclblcamalegPecasTotal", "pplblcamalegPesoTotal", "pprecdbtcamalegPecasTotal", "ppdbtcamalegPecasTotal",
         "ppreccalccamalegPecasTotal", "ppcalccamalegPecasTotal", 12.70, 10.59, 28.76, 25.66},
        {"ppreclblcamalegGeral", "pplblcamalegTotal", "pprecdbtcamalegGeral", "ppdbtcamalegGeral", "ppreccalccamalegGeral",
         "ppcalccamalegGeral", 16.67, 15.35, 0, 0},
    };
    for (const bool weights : {true, false}) {
        SCOPED_TRACE(weights ? "with weights" : "without weights");
        auto report = createQuarterShipmentReport();
        // Taken before the layout runs, to prove afterwards that no left edge has moved.
        std::map<QString, Micrometres> leftBefore;
        for (const SubColumn& sub : subColumns)
            for (const char* name : {sub.headingCell, sub.caption, sub.detailCell, sub.value, sub.totalCell, sub.total})
                leftBefore[name] = objectOf(*report, name).left();

        ajustaColunasLegenda(*report, weights);
        for (const SubColumn& sub : subColumns) {
            SCOPED_TRACE(sub.headingCell);
            const double cell = weights ? sub.withWeightsCell : sub.withoutWeightsCell;
            const double caption = weights ? sub.withWeightsCaption : sub.withoutWeightsCaption;
            for (const char* name : {sub.headingCell, sub.detailCell, sub.totalCell})
                EXPECT_NEAR(toMm(objectOf(*report, name).width()), cell, kHalfHundredth) << name;
            // The value and the total share their caption's width, so the three texts of a
            // sub-column stay aligned.
            for (const char* name : {sub.caption, sub.value, sub.total})
                EXPECT_NEAR(toMm(objectOf(*report, name).width()), caption, kHalfHundredth) << name;
        }
        // Only widths change.
        for (const auto& [name, left] : leftBefore) EXPECT_EQ(report->object<ReportObject>(name).left(), left) << name.toStdString();
    }
}

TEST(ColumnLayout, ALayoutDependsOnlyOnTheSwitchesOfItsOwnRun) {
    // Every combination laid out over every other, and over itself, equals a fresh layout; the
    // main table ignores the legend's switch and the legend ignores the column switches.
    for (int to = 0; to < 16; ++to) {
        // One reference for each of the 32 targets: 16 column combinations, with and without
        // weights. Each is then reached from 16 starting layouts, 512 runs in all.
        for (const bool toWeights : {true, false}) {
            auto fresh = createQuarterShipmentReport();
            ajustaColunasRelatorio(*fresh, switchesFrom(to));
            ajustaColunasLegenda(*fresh, toWeights);
            const auto [freshMain, freshLegend] = snapshot(*fresh);

            for (int from = 0; from < 16; ++from) {
                SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << (toWeights ? " with" : " without") << " weights");
                auto report = createQuarterShipmentReport();
                ajustaColunasRelatorio(*report, switchesFrom(from));
                // The legend first gets the opposite setting, so the second call has to bring back
                // widths that were really changed, such as 0 back to 16.67 mm.
                ajustaColunasLegenda(*report, !toWeights);
                ajustaColunasRelatorio(*report, switchesFrom(to));
                // Taken between the two calls, so that a change made by the legend's layout to the
                // main table shows up on its own.
                const auto mainBeforeLegend = snapshot(*report).first;
                ajustaColunasLegenda(*report, toWeights);
                const auto [main, legend] = snapshot(*report);
                EXPECT_TRUE(main == freshMain);
                EXPECT_TRUE(legend == freshLegend);
                EXPECT_TRUE(main == mainBeforeLegend);
            }
        }
    }
    // The legend is the same whatever the columns are.
    auto allOff = createQuarterShipmentReport();
    auto allOn = createQuarterShipmentReport();
    ajustaColunasRelatorio(*allOff, switchesFrom(0));
    ajustaColunasRelatorio(*allOn, switchesFrom(15));
    EXPECT_TRUE(snapshot(*allOff).second == snapshot(*allOn).second);
    // Shows that the snapshots can tell two layouts apart; without it the equalities above could
    // hold for snapshots that miss the changes.
    EXPECT_FALSE(snapshot(*allOff).first == snapshot(*allOn).first);
}

// Ties the places set when the report is built to those the layout computes, exact to the
// micrometre. A changed width in one of the two has to be matched in the other. The legend's half
// of the snapshot is not compared.
TEST(ColumnLayout, TheReportIsBuiltWithEveryColumnShown) {
    auto built = createQuarterShipmentReport();
    auto laidOut = createQuarterShipmentReport();
    ajustaColunasRelatorio(*laidOut, ColumnSwitches{true, true, true, true});
    EXPECT_TRUE(snapshot(*built).first == snapshot(*laidOut).first);
}
