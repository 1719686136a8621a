/*
 * Builds the report's object tree: bands, the texts, fields, frames and lines on them, the groups
 * with their totals, and the legend as a nested report. Small helpers create an object in a
 * container, place it in millimetres and give it font and alignment; one builder per band or group
 * calls them, and createQuarterShipmentReport runs the builders and finishes with the column
 * layout. Builders for the table leave left and width at 0, so that last step is needed before the
 * tree is usable. The object names are a contract: the run finds labels, regions and bands by them
 * to fill, move or hide them.
 */
#include "reports/quarter_shipment/QuarterShipmentReport.h"

#include "reports/quarter_shipment/ColumnLayout.h"
#include "reports/quarter_shipment/ReportColumns.h"

namespace r14::reports {

namespace {

using namespace report;
using namespace columns;

// Places in millimetres, as the design gives them.
constexpr double kWidth = 197.3;  // printable width of A4 with 6.35 mm margins
// Box heights for one line of Arial at 8, 9 and 10 points. They also serve to centre text in a
// band or row, so a changed font size needs its height changed too.
constexpr double kTextHeight8 = 3.4;
constexpr double kTextHeight9 = 3.7;
constexpr double kTextHeight10 = 4.2;

const QColor kLightGrey(239, 239, 239);
const QColor kCodeBoxGrey(238, 238, 238);
const QColor kSilver(192, 192, 192);

Font arial(double points, bool bold = false, bool italic = false) { return Font{QStringLiteral("Arial"), points, bold, italic}; }

// Left and top count from the container the object is added to, not from the page: inside a
// region, top 0 is the region's own upper edge.
struct Box {
    double left, top, width, height;
};

// Hands back the object in its own type, so a caller can go on with calls that only that type has,
// such as setStretch or setNumberFormat.
template <class T>
T& placed(T& object, Box box) {
    object.setBoxMm(box.left, box.top, box.width, box.height);
    return object;
}

// Common last step of label, dataField and total: the object already sits in its container and
// gets box, font and alignment here.
template <class T>
T& styled(T& object, Box box, const Font& font, HAlign alignment) {
    placed(object, box);
    object.setFont(font);
    object.setAlignment(alignment);
    return object;
}

// Name and text are both views of the same type, so swapping them compiles. The name comes first;
// it is what the run looks the label up by.
Label& label(ObjectContainer& in, QStringView name, QStringView text, Box box, const Font& font, HAlign alignment = HAlign::Left) {
    return styled(in.add<Label>(name.toString(), text.toString()), box, font, alignment);
}

DataField& dataField(ObjectContainer& in, QStringView name, QStringView field, Box box, const Font& font,
                     HAlign alignment = HAlign::Left) {
    return styled(in.add<DataField>(name.toString(), field.toString()), box, font, alignment);
}

// An aggregate over the rows of the report that holds the container. Without a later resetOn it
// runs over the whole report, as the grand total and the legend's totals do. Right-aligned unless
// told otherwise, so that digits line up above each other.
CalcValue& total(ObjectContainer& in, QStringView name, CalcValue::Function function, QStringView field, Box box, const Font& font,
                 HAlign alignment = HAlign::Right) {
    return styled(in.add<CalcValue>(name.toString(), function, field.toString()), box, font, alignment);
}

// A rectangle with a thin border and no fill.
Shape& frame(ObjectContainer& in, QStringView name, Box box) { return placed(in.add<Shape>(name.toString()), box); }

// A filled rectangle without border.
Shape& bar(ObjectContainer& in, QStringView name, Box box, const QColor& fill) {
    Shape& shape = placed(in.add<Shape>(name.toString()), box);
    shape.setFill(fill);
    shape.setPenWidth(0);
    return shape;
}

// The position picks the side of the box the line is drawn on. Footers therefore pass a box as
// large as the band with Line::Top, and edgeLines uses boxes 1 mm wide whose outer side is the
// edge of the print.
Line& line(ObjectContainer& in, QStringView name, Line::Position position, Box box) {
    return placed(in.add<Line>(name.toString(), position), box);
}

// Vertical lines along both edges of the printable width, as tall as the band.
void edgeLines(ObjectContainer& in, QStringView leftName, QStringView rightName, double height) {
    // Stretching with the parent keeps the edges closed when the band or region becomes taller
    // than designed.
    line(in, leftName, Line::Left, {0, 0, 1, height}).setStretchWithParent(true);
    line(in, rightName, Line::Right, {kWidth - 1, 0, 1, height}).setStretchWithParent(true);
}

// ---- Page header ----

struct FilterLine {
    // The caption pair comes first, then the value object's name, then its field. A line with a
    // field prints from the row; one without gets a label that starts out showing its own name.
    QStringView caption;
    QStringView captionText;
    QStringView value;
    QStringView field;  // empty: a label the run fills
    double top;
};

// Captions end at 1.0 + 33.5 = 34.5 mm and values start at 36.0 mm, a gap of 1.5 mm. The date
// regions start at left 0, so these same places line up inside them too.
constexpr double kFilterCaptionLeft = 1.0;
constexpr double kFilterCaptionWidth = 33.5;  // right-aligned, ending at 34.5 mm
constexpr double kFilterValueLeft = 36.0;
constexpr double kFilterValueWidth = 106.4;

// Takes any container, so it serves the header band as well as the date regions, where top is 0.
Label& filterCaption(ObjectContainer& in, QStringView name, QStringView text, double top) {
    return label(in, name, text, {kFilterCaptionLeft, top, kFilterCaptionWidth, kTextHeight8}, arial(8, true), HAlign::Right);
}

void buildPageHeader(Band& header) {
    header.setName(QStringLiteral("ppHeaderBand1"));
    header.setHeightMm(50.01);
    // The filter frame ends at 17.2 + 32.2 = 49.4 mm, which leaves 50.01 - 49.4 = 0.61 mm below
    // it. A change to the frame's top or height has to be repeated in this sum.
    header.setHeightMode(Band::HeightMode::FollowsContent);
    // Under the filter frame, whichever date regions print.
    header.setBottomOffset(fromMm(50.01 - (17.2 + 32.2)));

    // Starts without a picture; the run sets the company logo by this name before the first print.
    placed(header.add<Image>(QStringLiteral("ppImage1")), {0, 0, 48.95, 16.40});
    label(header, u"ppLabel1", u"Mapeamento Expedição Quartos", {90.0, 11.6, 104.7, 5.8}, arial(14, true), HAlign::Right);
    frame(header, u"ppShapeFiltro", {0, 17.2, kWidth, 32.2});

    // The value labels carry their own names until the run and the page header's event fill them.
    const FilterLine lines[] = {
        {u"ppLabel5", u"Linha Produção:", u"ppDBText6", u"LINHA_PRODUCAO", 19.6},
        {u"ppLabel6", u"Família:", u"ppLbFamilia", {}, 24.1},
        {u"ppLabel51", u"Habilitação:", u"ppLbProcedencia", {}, 28.6},
        {u"ppLabel52", u"Romaneio:", u"ppLbRomaneio", {}, 32.8},
        {u"ppLabel119", u"Pedido:", u"ppLbPedidoRel", {}, 37.0},
    };
    // These five lines stop above 40.7 mm, where the first date region begins. A further line
    // would need the regions and the frame moved down.
    for (const FilterLine& filter : lines) {
        filterCaption(header, filter.caption, filter.captionText, filter.top);
        const Box valueBox{kFilterValueLeft, filter.top, kFilterValueWidth, kTextHeight8};
        // Only LINHA_PRODUCAO has a field and follows the data; the other four become labels whose
        // texts the run sets before the page header prints.
        if (filter.field.isEmpty()) label(header, filter.value, filter.value, valueBox, arial(8));
        else dataField(header, filter.value, filter.field, valueBox, arial(8));
    }

    // Each date region keeps its own line: a hidden one leaves it empty and moves nothing.
    auto& abate = placed(header.add<Region>(QStringLiteral("ppRegionDataAbate")), {0, 40.7, 143.0, 4.2});
    abate.setClosesGapWhenHidden(false);
    filterCaption(abate, u"ppLabel7", u"Data do Abate:", 0);
    // The slaughter period takes two labels with a fixed "a" between them, filled separately by
    // the run.
    label(abate, u"ppLabelDataInicial", u"ppLabelDataInicial", {kFilterValueLeft, 0, 20.0, kTextHeight8}, arial(8));
    label(abate, u"ppLabel8", u"a", {56.5, 0, 3.0, kTextHeight8}, arial(8), HAlign::Center);
    label(abate, u"ppLabelDataFinal", u"ppLabelDataFinal", {60.0, 0, 20.0, kTextHeight8}, arial(8));

    // Starts where the slaughter region ends, 40.7 + 4.2 = 44.9 mm, and ends at 49.1 mm, just
    // inside the frame's bottom at 49.4 mm.
    auto& carregamento = placed(header.add<Region>(QStringLiteral("ppRegionDataCarregamento")), {0, 44.9, 143.0, 4.2});
    carregamento.setClosesGapWhenHidden(false);
    filterCaption(carregamento, u"ppLabel9", u"Carregamento:", 0);
    // One label holds the whole loading period: the run joins both moments with " a " itself,
    // hence the full value width.
    label(carregamento, u"ppLblCarregaIniFimRel", u"ppLblCarregaIniFimRel", {kFilterValueLeft, 0, kFilterValueWidth, kTextHeight8},
          arial(8));

    bar(header, u"ppShape31", {186.5, 34.1, 10.6, 6.35}, kCodeBoxGrey);
    label(header, u"ppLabel25", u"R14", {186.5, 35.0, 10.6, 4.5}, arial(11, true), HAlign::Center);
    dataField(header, u"ppDBText21", u"SIF", {104.4, 36.2, 80.0, kTextHeight8}, arial(8, false, true), HAlign::Right)
        .setAutoSize(true);
}

// ---- Totals ----

// A line of totals: caption, piece count, "Peças", weight and "kg". The weight and its "kg" of
// the group footers are placed under the weight column by the column layout.
struct Totals {
    // The six texts have one type and are filled by position, so a swapped pair compiles and shows
    // up only in print or in a failed lookup by name.
    QStringView caption;
    QStringView captionText;
    QStringView count;
    QStringView pieces;
    QStringView weight;
    QStringView unit;
    // Kept last with defaults so that the group footers can leave them out; only the grand total
    // sets others.
    double countLeft = 24.6;
    double countWidth = 16.1;
};

// The line reads from left to right without overlap: caption to 22.5 mm, count from 24.6 to 40.7,
// "Peças" from 41.8, weight from 154.8 to 183.4 and "kg" from 183.9 mm.
constexpr double kTotalCaptionLeft = 0.8;
constexpr double kTotalCaptionWidth = 21.7;  // right-aligned, ending at 22.5 mm
constexpr double kPiecesLeft = 41.8;
constexpr double kWeightTotalLeft = 154.8;
constexpr double kWeightTotalWidth = 28.6;
constexpr double kUnitLeft = 183.9;
constexpr double kUnitWidth = 3.7;

void addTotals(ObjectContainer& in, const Totals& totals, double bandHeight, const Group* resetOn) {
    const double top = (bandHeight - kTextHeight9) / 2;
    const Font font = arial(9, true);
    label(in, totals.caption, totals.captionText, {kTotalCaptionLeft, top, kTotalCaptionWidth, kTextHeight9}, font, HAlign::Right);
    // Counts rows, one per piece, while the weight below sums PESO over the same rows.
    auto& count = total(in, totals.count, CalcValue::Count, u"SEQUENCIA_ABATE", {totals.countLeft, top, totals.countWidth, kTextHeight9}, font);
    label(in, totals.pieces, u"Peças", {kPiecesLeft, top, 12.0, kTextHeight9}, font);
    auto& weight = total(in, totals.weight, CalcValue::Sum, u"PESO", {kWeightTotalLeft, top, kWeightTotalWidth, kTextHeight9}, font);
    weight.setNumberFormat(NumberFormat::weight());
    label(in, totals.unit, u"kg", {kUnitLeft, top, kUnitWidth, kTextHeight9}, font);
    // A group footer passes its own group, so count and weight start again at zero with each new
    // group. Null means no reset, and the values run through the whole report.
    if (resetOn) {
        count.resetOn(*resetOn);
        weight.resetOn(*resetOn);
    }
}

// Family and date footers: framed across the full width.
void framedTotalsFooter(Group& group, QStringView frameName, const Totals& totals) {
    // The height stands three times here, for band, frame and centring, and the three must stay
    // equal.
    Band& footer = group.footer();
    footer.setHeightMm(4.50);
    frame(footer, frameName, {0, 0, kWidth, 4.50});
    addTotals(footer, totals, 4.50, &group);
}

// Invoice and product footers: a line at the top and lines along both edges.
void ruledTotalsFooter(Group& group, QStringView topLine, QStringView leftLine, QStringView rightLine, const Totals& totals) {
    Band& footer = group.footer();
    footer.setHeightMm(4.76);
    // The box is as tall as the band, but only its top side is drawn. With the two edge lines this
    // leaves the footer open at the bottom.
    line(footer, topLine, Line::Top, {0, 0, kWidth, 4.76});
    edgeLines(footer, leftLine, rightLine, 4.76);
    addTotals(footer, totals, 4.76, &group);
}

// Group ppGroupN with its bands ppGroupHeaderBandN and ppGroupFooterBandN.
Group& addGroup(Report& relatorio, QStringView number, QStringView breakField) {
    // The number is only part of the names and says nothing of the nesting: the groups are added
    // as 5, 2, 1, 3, 4. Renumbering breaks lookups such as ppGroupFooterBand3, the invoice footer
    // that the run shows only when breaking by order.
    Group& group = relatorio.addGroup(QStringLiteral("ppGroup") + number.toString(), breakField.toString());
    group.header().setName(QStringLiteral("ppGroupHeaderBand") + number.toString());
    group.footer().setName(QStringLiteral("ppGroupFooterBand") + number.toString());
    return group;
}

// ---- Groups ----

void buildFamilyGroup(Report& relatorio) {
    Group& family = addGroup(relatorio, u"5", u"GRUPO");
    // Shares its height and line style with no footer: the header has edge lines and a bottom
    // line, while the footer is a closed frame.
    family.setKeepTogether(true);
    Band& header = family.header();
    header.setHeightMm(5.03);
    dataField(header, u"ppDBText1", u"GRUPO", {2.1, 0.4, 180.2, kTextHeight10}, arial(10, true));
    edgeLines(header, u"ppLine1", u"ppLine2", 5.03);
    line(header, u"ppLine3", Line::Bottom, {0, 0, kWidth, 5.03});
    framedTotalsFooter(family, u"ppShape1",
                       {u"ppLabel10", u"Total Família", u"ppDBCalc1", u"ppLabel11", u"ppcalccamaFamiliaPeso", u"pplblcamaFamiliaPeso"});
}

void buildDateGroup(Report& relatorio) {
    Group& date = addGroup(relatorio, u"2", u"DATA_SAIDA");
    // Each shipping date opens on a page of its own.
    date.setStartsNewPage(true);
    Band& header = date.header();
    header.setHeightMm(8.73);
    const Font font = arial(10, true);
    label(header, u"ppLabel12", u"Data Expedição:", {1.0, 0.2, 29.0, kTextHeight10}, font, HAlign::Right);
    dataField(header, u"ppDBText2", u"DATA_SAIDA", {30.2, 0.2, 40.0, kTextHeight10}, font);
    label(header, u"ppLabel13", u"Rastreabilidade:", {1.0, 4.4, 29.0, kTextHeight10}, font, HAlign::Right);
    dataField(header, u"ppDBText3", u"RASTREABILIDADE", {30.2, 4.4, 60.0, kTextHeight10}, font);
    edgeLines(header, u"ppLine4", u"ppLine5", 8.73);
    framedTotalsFooter(date, u"ppShape2",
                       {u"ppLabel14", u"Total Data", u"ppDBCalc6", u"ppLabel15", u"ppcalccamaDataPeso", u"pplblcamaDataPeso"});
}

// This group prints almost nothing itself. The order's texts stand in the invoice header, because
// they share that band with the column headings and are switched together with them.
void buildOrderGroup(Report& relatorio) {
    Group& order = addGroup(relatorio, u"1", u"SEQUENCIAL_PEDIDO");
    Band& header = order.header();
    header.setHeightMm(4.76);
    bar(header, u"ppShape3", {0, 0, kWidth, 4.76}, kLightGrey);
    // Hidden for good: nothing in the run shows this header again.
    header.setVisible(false);
    Band& footer = order.footer();
    // The footer is just a rule, as thick as the band is high, that closes each order.
    footer.setHeightMm(0.27);
    line(footer, u"ppLine6", Line::Top, {0, 0, kWidth, 0.27}).setWeight(fromMm(0.27));
}

// The order line: printed only when breaking by order (the report's event hides it otherwise).
void buildOrderLine(Band& header) {
    // The region as a whole is what the run hides by name, taking the bar, edges and texts with
    // it. It is 7.61 mm tall while the bar ends at 6.79 mm, the place where the headings start.
    auto& region = placed(header.add<Region>(QStringLiteral("ppRegion1")), {0, 0, kWidth, 7.61});
    bar(region, u"ppShape4", {0, 0, kWidth, 6.79}, kLightGrey);
    edgeLines(region, u"ppLine7", u"ppLine8", 6.79);
    const Font font = arial(9, true);
    const double top = 1.5;
    label(region, u"ppLabel16", u"Pedido:", {1.0, top, 13.0, kTextHeight9}, font, HAlign::Right);
    dataField(region, u"ppDBText5", u"NUMERO_PEDIDO", {14.5, top, 28.0, kTextHeight9}, font);
    label(region, u"ppLabel17", u"NF:", {44.0, top, 8.0, kTextHeight9}, font, HAlign::Right);
    dataField(region, u"ppDBText7", u"NOTA_SAIDA", {52.5, top, 28.0, kTextHeight9}, font);
    label(region, u"ppLabel18", u"Cliente:", {82.0, top, 15.2, kTextHeight9}, font, HAlign::Right);
    dataField(region, u"ppDBText8", u"CLIENTE", {97.7, top, 99.2, kTextHeight9}, font);
}

// Top of the column headings in the invoice header when the order line prints.
constexpr double kHeadingsBelowOrderLine = 6.79;
// The sum of the two below, 0.36 + 8.73 = 9.09 mm, so the heading cells end exactly at the
// region's bottom.
constexpr double kHeadingsHeight = 9.09;
constexpr double kHeadingCellTop = 0.36;
constexpr double kHeadingCellHeight = 8.73;

// The column headings; their places and widths come from the column layout.
void buildColumnHeadings(Band& header) {
    // The run moves this region by name before printing: to 0.2673 inches, which is 6.79 mm, under
    // the order line, or to 0 when that line is hidden. A new height for the order line must be
    // changed in both places.
    auto& region = placed(header.add<Region>(QStringLiteral("ppRegion2")), {0, kHeadingsBelowOrderLine, kWidth, kHeadingsHeight});
    const Font font = arial(9, true);
    // Gives 0.36 + (8.73 - 3.7) / 2 = 2.875 mm for a single line. Two lines start higher, at 0.36
    // + (8.73 - 7.4) / 2 = 1.025 mm, with the second at 4.725 mm.
    const double oneLineTop = kHeadingCellTop + (kHeadingCellHeight - kTextHeight9) / 2;
    const double twoLinesTop = kHeadingCellTop + (kHeadingCellHeight - 2 * kTextHeight9) / 2;
    for (const DetailColumn& column : kDetailColumns) {
        // Left and width stay 0 here: the column layout finds frame and labels by their names and
        // sets both for the columns that are shown.
        frame(region, column.headingFrame, {0, kHeadingCellTop, 0, kHeadingCellHeight});
        if (column.secondHeadingLabel.isEmpty()) {
            label(region, column.headingLabel, column.heading, {0, oneLineTop, 0, kTextHeight9}, font, HAlign::Center);
        } else {
            label(region, column.headingLabel, column.heading, {0, twoLinesTop, 0, kTextHeight9}, font, HAlign::Center);
            label(region, column.secondHeadingLabel, column.secondHeading, {0, twoLinesTop + kTextHeight9, 0, kTextHeight9}, font,
                  HAlign::Center);
        }
    }
}

void buildInvoiceGroup(Report& relatorio) {
    Group& invoice = addGroup(relatorio, u"3", u"NOTA_SAIDA");
    Band& header = invoice.header();
    header.setHeightMm(16.40);
    header.setHeightMode(Band::HeightMode::FollowsContent);
    // Leaves 16.40 - (6.79 + 9.09) = 0.52 mm between the headings and what follows. As an offset
    // from the content it remains the same when the order line is hidden and the headings move up.
    header.setBottomOffset(fromMm(16.40 - (kHeadingsBelowOrderLine + kHeadingsHeight)));
    buildOrderLine(header);
    buildColumnHeadings(header);
    ruledTotalsFooter(invoice, u"ppLine9", u"ppLine10", u"ppLine11",
                      {u"ppLabel20", u"Total NF", u"ppDBCalc2", u"ppLabel21", u"ppcalccamaNfPeso", u"pplblcamaNfPeso"});
}

void buildProductGroup(Report& relatorio) {
    Group& product = addGroup(relatorio, u"4", u"CODIGO_PRODUTO");
    Band& header = product.header();
    header.setHeightMm(4.76);
    frame(header, u"ppShape5", {0, 0, kWidth, 4.76});
    const Font font = arial(9, true, true);
    // Centres the line in the band: (4.76 - 3.7) / 2 = 0.53 mm.
    const double top = (4.76 - kTextHeight9) / 2;
    label(header, u"ppLabel22", u"Produto:", {1.0, top, 16.8, kTextHeight9}, font, HAlign::Right);
    dataField(header, u"ppDBText9", u"CODIGO_PRODUTO", {18.3, top, 16.6, kTextHeight9}, font, HAlign::Right);
    dataField(header, u"ppDBText10", u"DESCRICAO_PRODUTO", {36.8, top, 133.6, kTextHeight9}, font);
    ruledTotalsFooter(product, u"ppLine12", u"ppLine13", u"ppLine14",
                      {u"ppLabel23", u"Total Produto", u"ppDBCalc9", u"ppLabel24", u"ppcalccamaProdutoPeso", u"pplblcamaProdutoPeso"});
}

// ---- Detail ----

constexpr double kDetailHeight = 3.44;

// Makes one frame and one value object per entry of kDetailColumns, the same table the headings
// come from, so heading and value of a column stay paired. As with the headings, the horizontal
// places are left to the column layout.
void buildDetail(Band& detail) {
    detail.setName(QStringLiteral("ppDetailBand1"));
    detail.setHeightMm(kDetailHeight);
    // A wrapped memo can need more than one line. The band then grows with it, and the frames,
    // stretching with the band, keep the borders of the row at equal height.
    detail.setHeightMode(Band::HeightMode::FollowsContent);
    const Box valueBox{0, 0.1, 0, 3.2};
    for (const DetailColumn& column : kDetailColumns) {
        frame(detail, column.detailFrame, {0, 0, 0, kDetailHeight}).setStretchWithParent(true);
        // The kinds differ in object and format only. There is no default branch, so a new kind
        // would print an empty frame until it gets a case here.
        switch (column.kind) {
            case ValueKind::Field:
                dataField(detail, column.value, column.field, valueBox, arial(8), HAlign::Center);
                break;
            case ValueKind::Weight:
                dataField(detail, column.value, column.field, valueBox, arial(8), HAlign::Center).setNumberFormat(NumberFormat::weight());
                break;
            case ValueKind::Memo: {
                auto& memo = styled(detail.add<DataMemo>(column.value.toString(), column.field.toString()), valueBox, arial(8), HAlign::Center);
                // Lets a long value without spaces break inside the column instead of needing a
                // blank to wrap at.
                memo.setWrapAtAnyCharacter(true);
                break;
            }
        }
    }
}

// ---- Legend ----

constexpr double kLegendRow = 16.67 / 3;
constexpr double kPiecesCaptionInset = 1.06;
constexpr double kWeightsCaptionInset = 0.66;

// Tells the two sub-columns apart by address, not by content. The sub-column must therefore be the
// member of this very quarter: with a copy, pieces would be taken for weights. The loops below
// keep to this by using references and pointers.
double captionInset(const LegendSubColumn& sub, const LegendQuarter& quarter) {
    return &sub == &quarter.pieces ? kPiecesCaptionInset : kWeightsCaptionInset;
}

void buildLegendTitle(Band& title) {
    title.setName(QStringLiteral("ppTitleBand1"));
    title.setHeightMm(3 * kLegendRow);
    bar(title, u"ppShape9", {0, 0, kWidth, kLegendRow}, kSilver);
    label(title, u"ppLabel29", u"Legenda", {0, (kLegendRow - kTextHeight10) / 2, kWidth, kTextHeight10}, arial(10, true), HAlign::Center);

    bar(title, u"ppShape10", {0, kLegendRow, kWidth, kLegendRow}, kSilver);
    for (const LegendQuarter& quarter : kLegendQuarters) {
        // The quarter's box has the colour of the bar beneath it, so only its border stands out.
        frame(title, quarter.box, {quarter.boxLeftMm, kLegendRow, quarter.boxWidthMm, kLegendRow}).setFill(kSilver);
        // Centres the caption's box in the quarter's box: half of the width left over goes to each
        // side.
        const double left = quarter.boxLeftMm + (quarter.boxWidthMm - quarter.captionWidthMm) / 2;
        label(title, quarter.quarterCaption, quarter.title, {left, kLegendRow + (kLegendRow - kTextHeight9) / 2, quarter.captionWidthMm, kTextHeight9},
              arial(9, true), HAlign::Center);
    }

    const double top = 2 * kLegendRow;
    const double textTop = top + (kLegendRow - kTextHeight8) / 2;
    frame(title, u"ppreclblcamalegHabilitacao", {0, top, 65.1, kLegendRow}).setFill(Qt::white);
    label(title, u"pplblcamalegHabilitacao", u"Habilitação", {1.0, textTop, 63.0, kTextHeight8}, arial(8));
    // Starts where the first column ends and ends at 65.1 + 18.0 = 83.1 mm. The detail row uses
    // the same two places, so they have to change together.
    frame(title, u"ppreclblcamalegStatus", {65.1, top, 18.0, kLegendRow}).setFill(Qt::white);
    label(title, u"pplblcamalegStatus", u"Status", {65.6, textTop, 17.0, kTextHeight8}, arial(8), HAlign::Center);
    for (const LegendQuarter& quarter : kLegendQuarters) {
        for (const LegendSubColumn* sub : {&quarter.pieces, &quarter.weights}) {
            const double inset = captionInset(*sub, quarter);
            frame(title, sub->headingCell, {sub->designLeftMm, top, sub->designWidthMm, kLegendRow}).setFill(Qt::white);
            // The inset is taken off on both sides, so the text stays centred in its cell and
            // clear of the borders.
            label(title, sub->caption, sub == &quarter.pieces ? u"Peças" : u"Pesos (kg)",
                  {sub->designLeftMm + inset, textTop, sub->designWidthMm - 2 * inset, kTextHeight8}, arial(8), HAlign::Center);
        }
    }
}

// Used for detail rows and totals alike, so both show a sub-column the same way, pieces in the
// plain format and weights in the weight format. Whether a zero prints or stays blank is decided
// per quarter.
NumberFormat legendFormat(const LegendSubColumn& sub, const LegendQuarter& quarter) {
    NumberFormat format = &sub == &quarter.pieces ? NumberFormat() : NumberFormat::weight();
    format.setBlankWhenZero(quarter.blankWhenZero);
    return format;
}

void buildLegendDetail(Band& detail) {
    constexpr double height = 4.76;
    const double textTop = (height - kTextHeight8) / 2;
    detail.setName(QStringLiteral("ppDetailBand2"));
    detail.setHeightMm(height);
    // One frame covers both text columns, and the line at 65.1 mm divides them; the title builds
    // the same two cells from separate frames.
    frame(detail, u"pprecdbtcamalegHabilitacao", {0, 0, 83.1, height});
    line(detail, u"ppLine15", Line::Left, {65.1, 0, 1, height});
    dataField(detail, u"ppdbtcamalegHabilitacao", u"DESCRICAO_DESTINO", {1.0, textTop, 63.5, kTextHeight8}, arial(8));
    dataField(detail, u"ppdbtcamalegStatus", u"RESULTADO_CLASSIFICACAO", {65.6, textTop, 17.0, kTextHeight8}, arial(8), HAlign::Center);
    for (const LegendQuarter& quarter : kLegendQuarters) {
        for (const LegendSubColumn* sub : {&quarter.pieces, &quarter.weights}) {
            const double inset = captionInset(*sub, quarter);
            frame(detail, sub->detailCell, {sub->designLeftMm, 0, sub->designWidthMm, height});
            dataField(detail, sub->value, sub->field, {sub->designLeftMm + inset, textTop, sub->designWidthMm - 2 * inset, kTextHeight8},
                      arial(8), HAlign::Center)
                .setNumberFormat(legendFormat(*sub, quarter));
        }
    }
}

void buildLegendSummary(Band& summary) {
    constexpr double height = 6.35;
    const double textTop = (height - kTextHeight8) / 2;
    summary.setName(QStringLiteral("ppSummaryBand2"));
    summary.setHeightMm(height);
    frame(summary, u"ppShape11", {0, 0, kWidth, height});
    for (const LegendQuarter& quarter : kLegendQuarters) {
        for (const LegendSubColumn* sub : {&quarter.pieces, &quarter.weights}) {
            const double inset = captionInset(*sub, quarter);
            frame(summary, sub->totalCell, {sub->designLeftMm, 0, sub->designWidthMm, height});
            // Sums the same field the detail row prints, over all rows of the legend, since no
            // reset is set.
            total(summary, sub->total, CalcValue::Sum, sub->field,
                  {sub->designLeftMm + inset, textTop, sub->designWidthMm - 2 * inset, kTextHeight8}, arial(8), HAlign::Center)
                .setNumberFormat(legendFormat(*sub, quarter));
        }
    }
}

void buildLegend(SubReport& legend) {
    Report& child = legend.report();
    // The legend has a pipeline of its own, apart from the report's, and the run attaches the
    // legend rows to it.
    child.pipeline().setName(QStringLiteral("ppBDEPipeline2"));
    buildLegendTitle(child.title());
    buildLegendDetail(child.detail());
    buildLegendSummary(child.summary());
}

// ---- Summary ----

void buildObservation(Band& summary, double top) {
    constexpr double height = 9.6;
    // The run fills the memo and hides this region when the observation holds only blanks.
    auto& region = placed(summary.add<Region>(QStringLiteral("ppRegionObservacao")), {0, top, kWidth, height});
    // The memo below may grow beyond its 3.6 mm; the frame stretches with the region so that it
    // still encloses the text.
    frame(region, u"ppShape7", {0, 0, kWidth, height}).setStretchWithParent(true);
    // Set in by 0.3 mm on each side so the fill does not cover the frame's border.
    bar(region, u"ppShape8", {0.3, 0.3, kWidth - 0.6, 4.6}, kLightGrey);
    label(region, u"ppLabel28", u"Observação", {1.9, 0.75, 60.0, kTextHeight9}, arial(9, true));
    auto& memo = styled(region.add<Memo>(QStringLiteral("ppMemoObservacao")), {1.9, 5.2, 193.5, 3.6}, arial(8), HAlign::Left);
    memo.setStretch(true);
}

// Follows the last group footers in the room left on their page (the engine's summary does not
// keep together): the grand total, then the legend, kept together, and the observation after it.
void buildSummary(Band& summary) {
    summary.setName(QStringLiteral("ppSummaryBand1"));
    summary.setHeightMm(35.45);
    summary.setHeightMode(Band::HeightMode::FollowsContent);
    constexpr double barHeight = 5.56;
    frame(summary, u"ppShape6", {0, 0, kWidth, barHeight});
    Totals grand{u"ppLabel26", u"Total Geral", u"ppDBCalc3", u"ppLabel27", u"ppcalccamaTotalPeso", u"pplblcamaTotalPeso"};
    // The count reaches 24.1 + 17.2 = 41.3 mm here, against 40.7 mm in the group footers, which
    // leaves 0.5 mm before "Peças".
    grand.countLeft = 24.1;
    grand.countWidth = 17.2;
    addTotals(summary, grand, barHeight, nullptr);

    constexpr double legendTop = 5.8;
    constexpr double legendHeight = 5.08;  // grows with the legend's rows
    // The run reaches the legend's report through this name. It hides the sub-report when the
    // legend is switched off or has no rows.
    auto& legend = placed(summary.add<SubReport>(QStringLiteral("ppSubReportLegenda")), {0, legendTop, kWidth, legendHeight});
    legend.setKeepTogether(true);
    // A legend longer than a page goes on under its title and captions again.
    legend.setRepeatsTitle(true);
    buildLegend(legend);
    // The designed top is 5.8 + 5.08 + 3.9 = 14.78 mm, that is, 3.9 mm below the legend at its
    // designed height.
    buildObservation(summary, legendTop + legendHeight + 3.9);
}

// ---- Page footer ----

void buildPageFooter(Band& footer) {
    footer.setName(QStringLiteral("ppFooterBand1"));
    footer.setHeightMm(3.70);
    line(footer, u"ppLine16", Line::Top, {0, 0, kWidth, 3.70});
    const double top = 0.3;
    label(footer, u"ppLabel2", u"CALVETRA Software", {0, top, 40.0, kTextHeight8}, arial(8));
    // The gap between the user and the page number holds the time of printing. The run hides both
    // its caption, ppLabel3, and its value, ppSystemVariable1, when the company's setting does not
    // ask for the emission date.
    label(footer, u"ppLabel4", u"Usuário:", {54.5, top, 10.5, kTextHeight8}, arial(8), HAlign::Right);
    dataField(footer, u"ppDBText4", u"USUARIO", {65.5, top, 46.4, kTextHeight8}, arial(8));
    label(footer, u"ppLabel3", u"Emissão:", {136.3, top, 11.7, kTextHeight8}, arial(8), HAlign::Right);
    styled(footer.add<SystemVariable>(QStringLiteral("ppSystemVariable1"), SystemVariable::PrintDateTime),
           {148.5, top, 22.2, kTextHeight8}, arial(8), HAlign::Left);
    auto& page = styled(footer.add<SystemVariable>(QStringLiteral("ppSystemVariable3"), SystemVariable::PageNumber),
                        {171.0, top, 16.6, kTextHeight8}, arial(8), HAlign::Right);
    // The caption belongs to the variable, so text and number are aligned to the right as one.
    page.setCaption(QStringLiteral("Página: "));
}

}  // namespace

std::unique_ptr<Report> createQuarterShipmentReport() {
    auto relatorio = std::make_unique<Report>(QStringLiteral("ppRelatorio"));
    PageSettings& page = relatorio->page();
    page.paperWidth = fromMm(210);
    page.paperHeight = fromMm(297);
    // 210 mm less twice 6.35 mm gives the 197.3 mm of kWidth, which is a separate constant: other
    // margins or paper need it changed as well.
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = fromMm(6.35);
    page.jobName = QStringLiteral("Report");
    relatorio->pipeline().setName(QStringLiteral("ppBDEPipeline1"));

    buildPageHeader(relatorio->pageHeader());
    // The groups go in from the outermost to the innermost, family, date, order, invoice, product,
    // so these calls must keep their order.
    buildFamilyGroup(*relatorio);
    buildDateGroup(*relatorio);
    buildOrderGroup(*relatorio);
    buildInvoiceGroup(*relatorio);
    buildProductGroup(*relatorio);
    buildDetail(relatorio->detail());
    buildSummary(relatorio->summary());
    buildPageFooter(relatorio->pageFooter());

    // Has to come after the builders, since it places objects they have created with zero width.
    // Default switches show every column; the run calls it again with the user's choice at each
    // fetch.
    ajustaColunasRelatorio(*relatorio, ColumnSwitches{});
    return relatorio;
}

}  // namespace r14::reports
