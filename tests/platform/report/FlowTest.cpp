/*
 * Checks how generate lays out a report: hidden regions closing their gaps, memos wrapping and
 * stretching, bands following their content, and what each kind of object prints. Every test
 * builds a Report, sets it up completely, generates a PageDocument and looks up the printed
 * primitives by object name. Expected positions add the page margin of 6.35 mm to the place in the
 * band. Values known in advance are compared in millimetres, while those that depend on a font are
 * worked out in micrometres from FontMeasure, so the tests hold whichever font stands in for
 * Arial.
 */
#include <gtest/gtest.h>

#include "support/ReportPages.h"
#include "platform/report/Generator.h"
#include "platform/report/TextMetrics.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Measures with the same class the expected text widths come from, so no line height is written
// down as a number.
Micrometres lineHeightOf(const Font& font) { return FontMeasure(font).lineHeight(); }

}  // namespace

TEST(Flow, AHiddenRegionClosesItsGapAndObjectsBelowMoveUpUnlessItKeepsItsPlace) {
    struct Case {
        bool shown;
        bool closesGap;
        double below;   // top of what stands below the region
        double height;  // of the band
    };
    // Only a region that is both hidden and closing its gap changes anything: its 10 mm are taken
    // from the label below, 15 - 10 = 5, and from the band, 20 - 10 = 10.
    const Case cases[] = {{true, true, 15, 20}, {false, true, 5, 10}, {true, false, 15, 20}, {false, false, 15, 20}};
    for (const auto& [shown, closesGap, below, height] : cases) {
        SCOPED_TRACE(testing::Message() << shown << closesGap);
        Report report("ppRelatorio");
        Band& header = report.pageHeader();
        header.setHeightMm(20);
        // Without this mode the header would not be asked to shrink, and the summary could not
        // show the closed gap.
        header.setHeightMode(Band::HeightMode::FollowsContent);
        header.add<Label>("ppAntes", "antes").setBoxMm(0, 0, 50, 5);
        auto& region = header.add<Region>("ppRegionDataAbate");
        region.setBoxMm(0, 5, 100, 10);
        region.add<Label>("ppLabelDataInicial", "01/03/2024").setBoxMm(30, 2, 30, 5);
        header.add<Label>("ppDepois", "depois").setBoxMm(0, 15, 50, 5);
        header.add<Label>("ppAoLado", "ao lado").setBoxMm(120, 6, 50, 4);  // beside the region: does not move
        report.summary().setHeightMm(5);
        // The summary comes straight after the header, as there are no detail rows, so the top of
        // this label gives the header's printed height.
        report.summary().add<Label>("ppResumo", "fim").setBoxMm(0, 0, 50, 5);
        region.setVisible(shown);
        region.setClosesGapWhenHidden(closesGap);

        const PageDocument document = generate(report);
        const double top = 6.35;
        EXPECT_EQ(textsOf(document, u"ppLabelDataInicial").size(), shown ? 1u : 0u);
        // A region's content is placed relative to the region: 5 mm for the region plus 2 mm for
        // the label.
        if (shown) EXPECT_NEAR(findText(document, u"ppLabelDataInicial", u"01/03/2024").yMm(), top + 7, 1e-9);
        EXPECT_NEAR(findText(document, u"ppDepois", u"depois").yMm(), top + below, 1e-9);
        EXPECT_NEAR(findText(document, u"ppAoLado", u"ao lado").yMm(), top + 6, 1e-9);
        // The band follows its content.
        EXPECT_NEAR(findText(document, u"ppResumo", u"fim").yMm(), top + height, 1e-9);
    }
}

TEST(Flow, TwoHiddenRegionsOneAboveTheOtherCloseBothGaps) {
    Report report("ppRelatorio");
    Band& header = report.pageHeader();
    header.setHeightMm(30);
    auto& first = header.add<Region>("ppRegion1");
    first.setBoxMm(0, 0, 100, 8);
    first.add<Label>("ppDentro1", "um").setBoxMm(0, 0, 10, 5);
    auto& second = header.add<Region>("ppRegion2");
    second.setBoxMm(0, 10, 100, 8);
    second.add<Label>("ppDentro2", "dois").setBoxMm(0, 0, 10, 5);
    header.add<Label>("ppDepois", "depois").setBoxMm(0, 20, 50, 5);
    first.setVisible(false);
    second.setVisible(false);
    const PageDocument document = generate(report);
    // Each hidden region takes away its own 8 mm, 16 in all. The 2 mm spaces below each region
    // belong to neither and remain, so the label ends up 4 mm below the top of the band.
    EXPECT_NEAR(findText(document, u"ppDepois", u"depois").yMm(), 6.35 + 20 - 16, 1e-9);
    EXPECT_TRUE(textsOf(document, u"ppDentro1").empty());
    EXPECT_TRUE(textsOf(document, u"ppDentro2").empty());
}

TEST(Flow, MovingARegionMovesItsContentAndAShorterBandFollows) {
    // The column headings region placed at the top of its band when the order line is hidden.
    for (const bool orderLine : {true, false}) {
        Report report("ppRelatorio");
        Band& band = report.title();
        band.setHeightMm(16.40);
        band.setHeightMode(Band::HeightMode::FollowsContent);
        auto& order = band.add<Region>("ppRegion1");
        // The two regions overlap by design: this one ends at 7.61 mm, while the headings start at
        // 6.79 mm.
        order.setBoxMm(0, 0, 197.3, 7.61);
        order.add<Label>("ppLblPedido", "Pedido:").setBoxMm(1, 1, 20, 5);
        auto& headings = band.add<Region>("ppRegion2");
        headings.setBoxMm(0, 6.79, 197.3, 9.09);
        auto& cell = headings.add<Shape>("ppreclblcamaPeso");
        cell.setBoxMm(80, 0, 19, 8.73);
        headings.add<Label>("pplblcamaPeso", "Peso (kg)").setBoxMm(80.8, 2, 17.4, 4);
        report.summary().setHeightMm(5);
        report.summary().add<Label>("ppResumo", "fim").setBoxMm(0, 0, 20, 5);

        order.setVisible(orderLine);
        // Positions are kept in whole micrometres: 0.2673 inches are 6.78942 mm, stored as 6.789,
        // which is the value expected below. With the order line hidden the region is put at 0 and
        // must stay there, not be moved up once more.
        headings.setTopInches(orderLine ? 0.2673 : 0);
        const PageDocument document = generate(report);
        const double regionTop = orderLine ? 6.789 : 0;
        EXPECT_NEAR(findText(document, u"pplblcamaPeso", u"Peso (kg)").yMm(), 6.35 + regionTop + 2, 1e-9);
        const auto frame = findAll(document, u"ppreclblcamaPeso", PrimitiveKind::Box);
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_NEAR(frame[0].yMm(), 6.35 + regionTop, 1e-9);
        EXPECT_NEAR(frame[0].heightMm(), 8.73, 1e-9);
        // The band ends where the headings region ends and gives up its set 16.40 mm: 6.789 + 9.09
        // = 15.879 mm with the order line, 9.09 mm without it.
        EXPECT_NEAR(findText(document, u"ppResumo", u"fim").yMm(), 6.35 + regionTop + 9.09, 1e-9) << orderLine;
    }
}

TEST(Flow, AStretchingMemoGrowsEveryFrameOfItsLine) {
    const QString longText = QStringLiteral("Conforme para UE, Chile, Rússia, China, Arábia Saudita, Egito e Hong Kong");
    // The three rows cover a text that wraps, one that fits on a line and a null. The dataset is
    // declared before the report so that it outlives the pipeline holding a pointer to it.
    auto data = makeDataset({"LOTE", "STATUS"}, {{1, longText}, {2, "UE"}, {3, QVariant()}});
    Report report("ppRelatorio");
    report.pipeline().setName("ppBDEPipeline1");
    report.pipeline().setDataset(data.get());
    Band& detail = report.detail();
    detail.setHeightMm(3.44);
    detail.setHeightMode(Band::HeightMode::FollowsContent);
    const char* frames[] = {"pprecdbtcamaLote", "pprecdbtcamaSisbov", "pprecdbtcamaComformePara"};
    const double lefts[] = {0, 20, 40};
    for (int i = 0; i < 3; ++i) {
        auto& frame = detail.add<Shape>(frames[i]);
        frame.setBoxMm(lefts[i], 0, 20.264, 3.44);
        // The frames have no content that could make them grow; they take the height the band
        // reaches once the memo has been stretched.
        frame.setStretchWithParent(true);
    }
    auto& lot = detail.add<DataField>("ppdbtcamaLote", "LOTE");
    lot.setBoxMm(0.8, 0.1, 18.4, 3.2);
    lot.setAlignment(HAlign::Center);
    lot.setFont("Arial", 8);
    auto& status = detail.add<DataMemo>("ppdbtcamaComformePara", "STATUS");
    status.setBoxMm(40.8, 0.1, 18.4, 3.2);
    status.setFont("Arial", 8);
    status.setAlignment(HAlign::Center);
    status.setStretch(true);
    status.setWrapAtAnyCharacter(true);

    const PageDocument document = generate(report);
    const auto statusLines = textsOf(document, u"ppdbtcamaComformePara");
    const auto lots = textsOf(document, u"ppdbtcamaLote");
    ASSERT_EQ(lots.size(), 3u);
    const Micrometres lineHeight = lineHeightOf(status.font());
    // The first line's text wraps to several lines that give back the whole text.
    int firstRowLines = 0;
    QString joined;
    for (const Found& f : statusLines) {
        // Lot and memo have the same top, 0.1 mm, in their row, so memo lines above the second lot
        // belong to the first row.
        if (f.primitive->y < lots[1].primitive->y) {
            joined += f.text;
            ++firstRowLines;
        }
    }
    EXPECT_EQ(statusLines.size(), static_cast<std::size_t>(firstRowLines + 1));  // "UE"; no line for the null
    ASSERT_GT(firstRowLines, 2);
    // A space at a wrap may be dropped from the printed lines, so both texts are compared without
    // spaces. The copy is needed because remove changes the string it is called on.
    EXPECT_EQ(joined.remove(' '), QString(longText).remove(' '));
    // The grown band ends at the memo's last line. The 0.14 mm between the memo's designed bottom,
    // 3.3 mm, and the band's 3.44 mm is not added.
    const Micrometres firstHeight = fromMm(0.1) + firstRowLines * lineHeight;

    // Every frame of the first line is as high as the grown line; the next line starts below it.
    for (const char* name : frames) {
        const auto boxes = findAll(document, QString::fromUtf8(name), PrimitiveKind::Box);
        ASSERT_EQ(boxes.size(), 3u) << name;
        EXPECT_EQ(boxes[0].primitive->height, firstHeight) << name;
        // Rows follow each other without a gap: the second frame starts exactly where the first
        // one ends.
        EXPECT_EQ(boxes[1].primitive->y, boxes[0].primitive->y + firstHeight) << name;
        EXPECT_NEAR(boxes[1].heightMm(), 3.44, 1e-9) << name;  // one short line: the band's own height
        EXPECT_NEAR(boxes[2].heightMm(), 3.44, 1e-9) << name;
    }
    EXPECT_EQ(lots[1].primitive->y, lots[0].primitive->y + firstHeight);
    EXPECT_EQ(lots[1].text, "2");
}

TEST(Flow, MemoLinesWrapAtSpacesOrAtAnyCharacterAndKeepEmptyLines) {
    struct Case {
        const char* what;
        QString text;
        bool anywhere;
        double widthMm;
        QStringList expected;
    };
    // Widths from the font itself: "abcd" fits in the narrow box, "abcde" does not.
    const Font font{"Arial", 10};
    FontMeasure measure(font);
    // The extra 0.05 mm keeps rounding from pushing out the last letter, yet is far too little for
    // one more.
    const double four = toMm(measure.width(u"abcd")) + 0.05;
    const double words = toMm(measure.width(u"um dois")) + 0.05;
    // At the width of "abcd", ten letters without a space break as 4 + 4 + 2 in either mode. With
    // "ab cdab cd" the second line takes "dab" and the space after it, which is then dropped.
    // Spaces at the start of a paragraph are kept, as in "  dois", and "\r\n" counts as one break,
    // not two.
    const Case cases[] = {
        {"any character", "abcdabcdab", true, four, {"abcd", "abcd", "ab"}},
        {"a long word breaks at a character", "abcdabcdab", false, four, {"abcd", "abcd", "ab"}},
        {"any character, spaces included", "ab cdab cd", true, four, {"ab c", "dab", "cd"}},
        {"at spaces", "um dois tres quatro", false, words, {"um dois", "tres", "quatro"}},
        {"empty lines kept", "um\n\n  dois", false, 100, {"um", "", "  dois"}},
        {"line breaks of every kind", "a\r\nb\rc", false, 100, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        Report report("r");
        report.summary().setHeightMm(5);
        report.summary().setHeightMode(Band::HeightMode::FollowsContent);
        auto& memo = report.summary().add<Memo>("ppMemoObservacao");
        memo.setFont(font);
        memo.setBoxMm(0, 0, c.widthMm, 4);
        memo.setStretch(true);
        memo.setWrapAtAnyCharacter(c.anywhere);
        memo.setText(c.text);
        const PageDocument document = generate(report);
        const auto lines = textsOf(document, u"ppMemoObservacao");
        QStringList texts;
        for (const Found& f : lines) texts << f.text;
        EXPECT_EQ(texts, c.expected) << c.what;
        // Empty lines are printed as texts of their own, so the distance from one entry to the
        // next is one line height there too.
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].primitive->y - lines[i - 1].primitive->y, measure.lineHeight()) << c.what;
    }
}

TEST(Flow, AMemoThatDoesNotStretchPrintsOnlyTheLinesThatFit) {
    Report report("r");
    report.summary().setHeightMm(20);
    auto& memo = report.summary().add<Memo>("ppMemo", QStringList{"1", "2", "3", "4", "5"});
    memo.setFont("Arial", 10);
    const Micrometres line = lineHeightOf(memo.font());
    // Room for two and a half lines: the half line is not used, so the third text is left out
    // whole instead of being cut.
    memo.setBox({0, 0, fromMm(50), 2 * line + line / 2});
    const PageDocument document = generate(report);
    EXPECT_EQ(textList(document, u"ppMemo"), (QStringList{"1", "2"}));
}

TEST(Flow, ARegionGrowsWithItsMemoAndPushesWhatIsBelow) {
    Report report("r");
    Band& summary = report.summary();
    summary.setHeightMm(30);
    summary.setHeightMode(Band::HeightMode::FollowsContent);
    auto& region = summary.add<Region>("ppRegionObservacao");
    region.setBoxMm(0, 5, 197.3, 12);
    auto& frame = region.add<Shape>("ppShapeObservacao");
    frame.setBoxMm(0, 0, 197.3, 12);
    // The frame starts out as high as the region, 12 mm, and has to follow it when the memo makes
    // it grow.
    frame.setStretchWithParent(true);
    auto& memo = region.add<Memo>("ppMemoObservacao");
    memo.setBoxMm(2, 5, 193.5, 4);
    memo.setFont("Arial", 8);
    memo.setStretch(true);
    memo.setLines({"um", "dois", "tres", "quatro", "cinco", "seis"});
    summary.add<Label>("ppAbaixo", "abaixo").setBoxMm(0, 20, 50, 5);

    const PageDocument document = generate(report);
    // Unlike a band that follows its content, the region keeps the space designed under its memo:
    // 12 - (5 + 4) = 3 mm.
    const Micrometres grown = fromMm(5) + 6 * lineHeightOf(memo.font()) + fromMm(3);  // memo top, lines, the 3 mm under it
    const auto box = findAll(document, u"ppShapeObservacao", PrimitiveKind::Box);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].primitive->height, grown);
    // The label moves down by exactly what the region gained, grown - 12 mm, so it stays 3 mm
    // below the region's bottom as designed.
    EXPECT_EQ(textsOf(document, u"ppAbaixo")[0].primitive->y, fromMm(6.35 + 20) + grown - fromMm(12));
}

TEST(Flow, RightAlignedAutoSizedTextsKeepTheirRightEdge) {
    Report report("r");
    report.pageHeader().setHeightMm(10);
    auto& sif = report.pageHeader().add<Label>("ppDBText21", "SIF 1234");
    sif.setBoxMm(100, 0, 78.05, 4);
    sif.setAlignment(HAlign::Right);
    // Auto size narrows the box to the text. With right alignment the left edge has to move, while
    // the right one stays at 100 + 78.05 = 178.05 mm from the margin.
    sif.setAutoSize(true);
    sif.setFont("Arial", 8, false, true);
    const PageDocument document = generate(report);
    const Found found = findText(document, u"ppDBText21", u"SIF 1234");
    ASSERT_TRUE(found);
    EXPECT_EQ(found.primitive->x + found.primitive->width, fromMm(6.35 + 178.05));
    // The width is that of the text in the label's own font, italic included, not the 78.05 mm of
    // the box.
    EXPECT_EQ(found.primitive->width, FontMeasure(sif.font()).width(u"SIF 1234"));
    EXPECT_LT(found.widthMm(), 20);
}

TEST(Flow, AnImageIsScaledToFitItsBoxKeepingItsAspectRatio) {
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Report report("r");
    report.pageHeader().setHeightMm(50);
    auto& image = report.pageHeader().add<Image>("ppImage1");
    image.setBoxMm(0, 0, 40, 40);
    image.setPicture(logo);
    const PageDocument document = generate(report);
    const auto printed = findAll(document, u"ppImage1", PrimitiveKind::Image);
    ASSERT_EQ(printed.size(), 1u);
    // The picture is twice as wide as high, so the 40 mm width is the limit and the height becomes
    // 20 mm. The 20 mm left over are shared equally above and below, which puts the top 10 mm
    // down.
    EXPECT_NEAR(printed[0].xMm(), 6.35, 1e-9);
    EXPECT_NEAR(printed[0].widthMm(), 40, 1e-9);
    EXPECT_NEAR(printed[0].heightMm(), 20, 1e-9);
    EXPECT_NEAR(printed[0].yMm(), 6.35 + 10, 1e-9);
    // For an image the style field is the index of its picture in the document's resources. The
    // picture is kept at its own 200 by 100 pixels; only the printed box is scaled.
    EXPECT_EQ(document.resources().pictureAt(printed[0].primitive->style).size(), logo.size());

    // A null picture prints no primitive at all. The same report can be changed and generated
    // again.
    image.setPicture(QImage());
    EXPECT_TRUE(findAll(generate(report), u"ppImage1").empty());
}

TEST(Flow, ShapesLinesAndFramesPrintTheirColoursAndSides) {
    Report report("r");
    Band& header = report.pageHeader();
    header.setHeightMm(20);
    auto& box = header.add<Shape>("ppShape31");
    box.setBoxMm(186.5 - 6.35, 10, 10.6, 6.35);
    box.setFill(QColor(238, 238, 238));
    // Width 0 means no outline here, unlike in QPen, where it stands for a line one pixel wide.
    box.setPenWidth(0);
    auto& line = header.add<Line>("ppLine1", Line::Bottom);
    line.setBoxMm(0, 10, 197.3, 5);
    auto& framed = header.add<Label>("ppLabel25", "R14");
    framed.setBoxMm(0, 0, 20, 5);
    Frame frame;
    frame.left = frame.bottom = true;
    framed.setFrame(frame);

    const PageDocument document = generate(report);
    const auto shape = findAll(document, u"ppShape31");
    ASSERT_EQ(shape.size(), 1u);
    const PaintStyle& fill = document.resources().paintStyleAt(shape[0].primitive->style);
    EXPECT_EQ(fill.fill, QColor(238, 238, 238).rgba());
    EXPECT_FALSE(fill.hasPen());
    const auto lines = findAll(document, u"ppLine1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].primitive->kind, PrimitiveKind::Line);
    // A bottom line runs along the lower edge of its box, 10 + 5 = 15 mm, and has no height of its
    // own.
    EXPECT_NEAR(lines[0].yMm(), 6.35 + 15, 1e-9);
    EXPECT_EQ(lines[0].primitive->height, 0);
    EXPECT_NEAR(lines[0].widthMm(), 197.3, 1e-9);
    // The label prints its text as well, so the search is limited to boxes. The two sides share
    // one box whose mask names them, rather than being two lines.
    const auto frames = findAll(document, u"ppLabel25", PrimitiveKind::Box);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].primitive->sides, SideLeft | SideBottom);
}

TEST(Flow, ObjectsWithoutWidthPrintNothing) {
    // A switched-off column: frames of width 0, labels of negative width.
    Report report("r");
    Band& header = report.pageHeader();
    header.setHeightMm(10);
    header.add<Shape>("ppreclblcamaCamara").setBoxInches(0, 0, 0, 0.34);
    // The text is inset by 0.0313 inches on both sides of its column, so a column of width 0
    // leaves 0 - 2 * 0.0313 = -0.0626. Negative widths must therefore be accepted and print
    // nothing.
    header.add<Label>("pplblcamaCamara", "Câmara").setBoxInches(0.0313, 0.1, -0.0626, 0.15);
    header.add<Line>("ppLinhaVazia", Line::Top).setBoxMm(0, 0, 0, 5);
    // A left line is drawn along the height of its box, so width 0 is normal for it and it must
    // still print. The top line before it needs the width for its length and vanishes, although
    // its box is 5 mm high.
    header.add<Line>("ppLinhaVertical", Line::Left).setBoxMm(10, 0, 0, 5);
    const PageDocument document = generate(report);
    EXPECT_TRUE(findAll(document, u"ppreclblcamaCamara").empty());
    EXPECT_TRUE(findAll(document, u"pplblcamaCamara").empty());
    EXPECT_TRUE(findAll(document, u"ppLinhaVazia").empty());
    EXPECT_EQ(findAll(document, u"ppLinhaVertical").size(), 1u);
}
