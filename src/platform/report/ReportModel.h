#pragma once
// The report model: a report with its page, its data pipeline, its bands and groups, and the named
// objects printed in the bands. Everything here is plain description; the Generator turns it into
// pages.
//
// Places and sizes are whole micrometres (Units.h). An object's place is relative to the band it
// stands in, or to the region that holds it. Setters taking inches or millimetres convert once.
//
// Building a report:
//
//     Report report("ppRelatorio");
//     report.pipeline().setName("ppBDEPipeline1");
//     report.pipeline().setDataset(rows.get());
//     Band& detail = report.detail();
//     detail.setHeightMm(3.44);
//     auto& weight = detail.add<DataField>("ppdbtcamaPeso", "PESO");
//     weight.setBoxMm(80, 0, 19, 3.44);
//     weight.setNumberFormat(NumberFormat::weight());
//     Group& family = report.addGroup("ppGroup5", "GRUPO");
//     family.footer().add<CalcValue>("ppDBCalc1", CalcValue::Sum, "PESO").resetOn(family);
//     auto& headings = family.header().add<Region>("ppRegion2");   // regions take no owner argument
//     headings.add<Label>("pplblcamaPeso", "Peso (kg)");
//     report.object<Label>("ppLbFamilia").setText(...);
//
// Texts print at the top of their box, aligned left, centred or right within it, cut at its sides.
//
// Vertical flow inside a band or a region: an object keeps its place unless a flow object (a
// region, a stretching memo, a sub-report) ends above its top; it then moves down by how much that
// object grew, or up by the whole height of a flow object that does not print (a hidden region, a
// hidden or empty sub-report, a hidden stretching memo) unless that one keeps its place
// (ReportObject::closesGapWhenHidden). Side by side flow objects ending at the
// same height move what is below them by the largest change. A band whose height follows its
// content (Band::HeightMode) then ends under its lowest printed object; objects that stretch with
// their parent (cell frames) take the band's final height.
//
// Before-print events (Report::setBeforePrint, Band::setBeforePrint) run before the report and
// before every print of a band, and may change texts, visibility and places; the engine reads the
// objects after the event.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/report/DisplayFormat.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Units.h"

namespace r14::report {

class Band;
class Group;
class Report;

enum class HAlign : unsigned char { Left, Center, Right };

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const Font&, const Font&) = default;
};

// Lines along the sides of an object's box.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    QColor color = Qt::black;
    Micrometres width = fromInches(1.0 / 96.0);  // one screen pixel, a thin printed line

    static Frame all() { return Frame{true, true, true, true}; }
    bool any() const { return left || top || right || bottom; }
    friend bool operator==(const Frame&, const Frame&) = default;
};

// What a before-print event sees: the report being printed, the band about to print (none for the
// report's own event), the page being filled and the current row of the report's pipeline. Events
// may change the texts, visibility and places of objects; the band is laid out after the event.
struct PrintContext {
    Report& report;
    Band* band = nullptr;
    int page = 0;               // 1-based page being filled; 0 before the first page
    int row = -1;               // current row of report.pipeline(); -1 when there is none
    bool measuring = false;     // the engine is only measuring (keep together); the band prints later

    // Values of the current row by field name; null / empty without a current row.
    QVariant value(QStringView field) const;
    QString text(QStringView field) const;
};
using BeforePrint = std::function<void(PrintContext&)>;

// ---- Objects ----

class ReportObject {
public:
    enum class Kind : unsigned char { Label, DataField, CalcValue, SystemVariable, Memo, DataMemo, Shape, Line, Region, Image, SubReport };

    virtual ~ReportObject() = default;
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    const QString& name() const { return name_; }
    Kind kind() const { return kind_; }

    const BoxUm& box() const { return box_; }
    Micrometres left() const { return box_.left; }
    Micrometres top() const { return box_.top; }
    Micrometres width() const { return box_.width; }
    Micrometres height() const { return box_.height; }
    void setBox(BoxUm box) { box_ = box; }
    void setLeft(Micrometres value) { box_.left = value; }
    void setTop(Micrometres value) { box_.top = value; }
    void setWidth(Micrometres value) { box_.width = value; }
    void setHeight(Micrometres value) { box_.height = value; }
    void setBoxMm(double left, double top, double width, double height);
    void setBoxInches(double left, double top, double width, double height);
    void setLeftMm(double value) { box_.left = fromMm(value); }
    void setTopMm(double value) { box_.top = fromMm(value); }
    void setWidthMm(double value) { box_.width = fromMm(value); }
    void setHeightMm(double value) { box_.height = fromMm(value); }
    void setLeftInches(double value) { box_.left = fromInches(value); }
    void setTopInches(double value) { box_.top = fromInches(value); }
    void setWidthInches(double value) { box_.width = fromInches(value); }
    void setHeightInches(double value) { box_.height = fromInches(value); }

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Grows with the band or region it stands in, keeping its distance to the bottom (cell frames
    // of a detail line, vertical lines at the edges of a band).
    bool stretchesWithParent() const { return stretchWithParent_; }
    void setStretchWithParent(bool stretch) { stretchWithParent_ = stretch; }

    // Flow objects (regions, sub-reports, stretching memos): one that does not print gives up its
    // height and what stands below it moves up (on by default). Off, it leaves its place empty
    // and nothing moves.
    bool closesGapWhenHidden() const { return closeGap_; }
    void setClosesGapWhenHidden(bool close) { closeGap_ = close; }

protected:
    ReportObject(Kind kind, QString name) : name_(std::move(name)), kind_(kind) {}

private:
    QString name_;
    Kind kind_;
    BoxUm box_;
    bool visible_ = true;
    bool stretchWithParent_ = false;
    bool closeGap_ = true;
};

// Anything that prints a text in a box.
class TextObject : public ReportObject {
public:
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    void setFont(const QString& family, double pointSize, bool bold = false, bool italic = false) {
        font_ = Font{family, pointSize, bold, italic};
    }
    HAlign alignment() const { return alignment_; }
    void setAlignment(HAlign alignment) { alignment_ = alignment; }
    const QColor& textColor() const { return textColor_; }
    void setTextColor(QColor color) { textColor_ = color; }
    // Invalid colour: transparent.
    const QColor& background() const { return background_; }
    void setBackground(QColor color) { background_ = color; }
    const Frame& frame() const { return frame_; }
    void setFrame(Frame frame) { frame_ = frame; }
    // Width follows the text: a right-aligned text keeps its right edge, a centred one its centre,
    // a left-aligned one its left edge.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }

protected:
    using ReportObject::ReportObject;

private:
    Font font_;
    HAlign alignment_ = HAlign::Left;
    QColor textColor_ = Qt::black;
    QColor background_;
    Frame frame_;
    bool autoSize_ = false;
};

class Label : public TextObject {
public:
    explicit Label(QString name, QString text = {}) : TextObject(Kind::Label, std::move(name)), text_(std::move(text)) {}
    const QString& text() const { return text_; }
    void setText(QString text) { text_ = std::move(text); }

private:
    QString text_;
};

// A column of the current row. Numbers print in numberFormat() (plain by default), date-times in
// dateFormat() ("dd/mm/yyyy" by default), texts as they are.
class DataField : public TextObject {
public:
    DataField(QString name, QString field) : TextObject(Kind::DataField, std::move(name)), field_(std::move(field)) {}
    const QString& field() const { return field_; }
    void setField(QString field) { field_ = std::move(field); }
    const NumberFormat& numberFormat() const { return numberFormat_; }
    void setNumberFormat(NumberFormat format) { numberFormat_ = std::move(format); }
    const DateFormat& dateFormat() const { return dateFormat_; }
    void setDateFormat(DateFormat format) { dateFormat_ = std::move(format); }

private:
    QString field_;
    NumberFormat numberFormat_;
    DateFormat dateFormat_;
};

// A running count of rows or sum of a column over the rows printed since its reset group last
// began (over the whole report when it has none).
class CalcValue : public TextObject {
public:
    enum Function : unsigned char { Count, Sum };

    CalcValue(QString name, Function function, QString field)
        : TextObject(Kind::CalcValue, std::move(name)), function_(function), field_(std::move(field)) {
        setAlignment(HAlign::Right);
    }
    Function function() const { return function_; }
    void setFunction(Function function) { function_ = function; }
    const QString& field() const { return field_; }
    void setField(QString field) { field_ = std::move(field); }
    // The group whose every new value starts the total again; nullptr: never.
    const Group* resetGroup() const { return resetGroup_; }
    CalcValue& resetOn(const Group& group) {
        resetGroup_ = &group;
        return *this;
    }
    CalcValue& resetNever() {
        resetGroup_ = nullptr;
        return *this;
    }
    const NumberFormat& numberFormat() const { return numberFormat_; }
    void setNumberFormat(NumberFormat format) { numberFormat_ = std::move(format); }

private:
    Function function_;
    QString field_;
    const Group* resetGroup_ = nullptr;
    NumberFormat numberFormat_;
};

// Values the engine knows at print time, after an optional caption:
// PageNumber "Página: 1", PageOfTotal "Página 1 de 12", PrintDate / PrintDateTime / PrintTime of the
// moment the generation started, in dateFormat().
class SystemVariable : public TextObject {
public:
    enum Variable : unsigned char { PageNumber, PageOfTotal, PrintDate, PrintDateTime, PrintTime };

    SystemVariable(QString name, Variable variable);
    Variable variable() const { return variable_; }
    void setVariable(Variable variable);
    const QString& caption() const { return caption_; }
    void setCaption(QString caption) { caption_ = std::move(caption); }
    const DateFormat& dateFormat() const { return dateFormat_; }
    void setDateFormat(DateFormat format) { dateFormat_ = std::move(format); }

private:
    Variable variable_;
    QString caption_;
    DateFormat dateFormat_;
};

// Text of several lines. With stretch on, the box grows downward to show every line and takes its
// band (or region) with it; off, the lines that do not fit are not printed. Empty lines are kept.
class MemoBase : public TextObject {
public:
    bool stretches() const { return stretch_; }
    void setStretch(bool stretch) { stretch_ = stretch; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap) { wordWrap_ = wrap; }
    // Lines break at the last character that fits, not at a space.
    bool wrapsAtAnyCharacter() const { return wrapAnywhere_; }
    void setWrapAtAnyCharacter(bool anywhere) { wrapAnywhere_ = anywhere; }

protected:
    using TextObject::TextObject;

private:
    bool stretch_ = false;
    bool wordWrap_ = true;
    bool wrapAnywhere_ = false;
};

class Memo : public MemoBase {
public:
    explicit Memo(QString name, QStringList lines = {}) : MemoBase(Kind::Memo, std::move(name)), lines_(std::move(lines)) {}
    const QStringList& lines() const { return lines_; }
    void setLines(QStringList lines) { lines_ = std::move(lines); }
    // Splits at line breaks ("\r\n", "\n" or "\r").
    void setText(const QString& text);

private:
    QStringList lines_;
};

// The text of a column of the current row, as a memo.
class DataMemo : public MemoBase {
public:
    DataMemo(QString name, QString field) : MemoBase(Kind::DataMemo, std::move(name)), field_(std::move(field)) {}
    const QString& field() const { return field_; }
    void setField(QString field) { field_ = std::move(field); }

private:
    QString field_;
};

class Shape : public ReportObject {
public:
    explicit Shape(QString name) : ReportObject(Kind::Shape, std::move(name)) {}
    // Invalid colour: not filled.
    const QColor& fill() const { return fill_; }
    void setFill(QColor color) { fill_ = color; }
    const QColor& penColor() const { return penColor_; }
    void setPenColor(QColor color) { penColor_ = color; }
    // 0: no border.
    Micrometres penWidth() const { return penWidth_; }
    void setPenWidth(Micrometres width) { penWidth_ = width; }

private:
    QColor fill_;
    QColor penColor_ = Qt::black;
    Micrometres penWidth_ = fromInches(1.0 / 96.0);
};

// A straight line along one side of its box (a horizontal line at the top or bottom, a vertical
// one at the left or right).
class Line : public ReportObject {
public:
    enum Position : unsigned char { Top, Bottom, Left, Right };

    explicit Line(QString name, Position position = Top) : ReportObject(Kind::Line, std::move(name)), position_(position) {}
    Position position() const { return position_; }
    void setPosition(Position position) { position_ = position; }
    const QColor& color() const { return color_; }
    void setColor(QColor color) { color_ = color; }
    Micrometres weight() const { return weight_; }
    void setWeight(Micrometres weight) { weight_ = weight; }

private:
    Position position_;
    QColor color_ = Qt::black;
    Micrometres weight_ = fromInches(1.0 / 96.0);
};

// A picture scaled to fit its box, keeping its aspect ratio, centred.
class Image : public ReportObject {
public:
    explicit Image(QString name) : ReportObject(Kind::Image, std::move(name)) {}
    const QImage& picture() const { return picture_; }
    void setPicture(QImage picture) { picture_ = std::move(picture); }
    // Free integer for the application (for example, "the picture was already loaded").
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

private:
    QImage picture_;
    int tag_ = 0;
};

// ---- Containers ----

// Holds objects in print order (later objects print over earlier ones). Names are unique within a
// report, sub-reports included.
class ObjectContainer {
public:
    ObjectContainer(const ObjectContainer&) = delete;
    ObjectContainer& operator=(const ObjectContainer&) = delete;

    template <class T, class... Args>
    T& add(Args&&... args) {
        std::unique_ptr<T> object;
        if constexpr (std::is_constructible_v<T, Report&, Args...>)
            object = std::make_unique<T>(*owner_, std::forward<Args>(args)...);
        else
            object = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *object;
        adopt(std::move(object));
        return added;
    }
    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return objects_; }

protected:
    explicit ObjectContainer(Report& owner) : owner_(&owner) {}
    ~ObjectContainer() = default;
    Report& owner() const { return *owner_; }

private:
    void adopt(std::unique_ptr<ReportObject> object);

    Report* owner_;
    std::vector<std::unique_ptr<ReportObject>> objects_;
};

// A container object. Its children are placed relative to the region's box. Hiding a region hides
// its children and closes its vertical gap; a visible region grows to hold its children.
class Region : public ReportObject, public ObjectContainer {
public:
    Region(Report& owner, QString name) : ReportObject(Kind::Region, std::move(name)), ObjectContainer(owner) {}
    const Frame& frame() const { return frame_; }
    void setFrame(Frame frame) { frame_ = frame; }
    const QColor& fill() const { return fill_; }
    void setFill(QColor color) { fill_ = color; }

private:
    Frame frame_;
    QColor fill_;
};

enum class BandKind : unsigned char { Title, PageHeader, Detail, Summary, PageFooter, GroupHeader, GroupFooter };

class Band : public ObjectContainer {
public:
    // Fixed: the band prints at height(). FollowsContent: it prints as high as the lowest printed
    // object reaches plus bottomOffset(), growing and shrinking with what it prints.
    enum class HeightMode : unsigned char { Fixed, FollowsContent };

    Band(Report& owner, BandKind kind, QString name, Group* group = nullptr)
        : ObjectContainer(owner), kind_(kind), name_(std::move(name)), group_(group), keepTogether_(kind != BandKind::Summary) {}

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    void setName(QString name) { name_ = std::move(name); }
    Group* group() const { return group_; }
    Report& report() const { return owner(); }

    Micrometres height() const { return height_; }
    void setHeight(Micrometres height) { height_ = height; }
    void setHeightMm(double height) { height_ = fromMm(height); }
    void setHeightInches(double height) { height_ = fromInches(height); }
    HeightMode heightMode() const { return heightMode_; }
    void setHeightMode(HeightMode mode) { heightMode_ = mode; }
    Micrometres bottomOffset() const { return bottomOffset_; }
    void setBottomOffset(Micrometres offset) { bottomOffset_ = offset; }

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // On (every band but the summary): a print that does not fit in the room left on the page
    // moves whole to the next page, and only one taller than a page is cut. Off (the summary,
    // which follows the last group footers directly): what fits prints in the room left and the
    // rest goes on at the top of the next page. A band is cut between its objects, never through a
    // text, a picture, a box or a line of fixed height, nor through a sub-report that keeps
    // together; when nothing else is possible, through boxes and lines, and last through anything.
    bool keepsTogether() const { return keepTogether_; }
    void setKeepTogether(bool keep) { keepTogether_ = keep; }

    // Called before every print of the band.
    const BeforePrint& beforePrint() const { return beforePrint_; }
    void setBeforePrint(BeforePrint event) { beforePrint_ = std::move(event); }

private:
    BandKind kind_;
    QString name_;
    Group* group_;
    Micrometres height_ = 0;
    HeightMode heightMode_ = HeightMode::Fixed;
    Micrometres bottomOffset_ = 0;
    bool visible_ = true;
    bool keepTogether_;
    BeforePrint beforePrint_;
};

// Rows with the same value of the break field, between a header and a footer band. Groups nest in
// the order they were added, the first one outermost.
class Group {
public:
    Group(Report& owner, QString name, QString breakField, int level);

    const QString& name() const { return name_; }
    const QString& breakField() const { return breakField_; }
    void setBreakField(QString field) { breakField_ = std::move(field); }
    int level() const { return level_; }

    // The whole group moves to the next page when it does not fit on this one but fits on a page.
    bool keepsTogether() const { return keepTogether_; }
    void setKeepTogether(bool keep) { keepTogether_ = keep; }
    // Every new value starts a new page.
    bool startsNewPage() const { return newPage_; }
    void setStartsNewPage(bool newPage) { newPage_ = newPage; }
    // The header prints again at the top of every page on which the group continues (on by default).
    bool reprintsHeader() const { return reprintHeader_; }
    void setReprintsHeader(bool reprint) { reprintHeader_ = reprint; }

    Band& header() { return header_; }
    const Band& header() const { return header_; }
    Band& footer() { return footer_; }
    const Band& footer() const { return footer_; }

private:
    QString name_;
    QString breakField_;
    int level_;
    bool keepTogether_ = false;
    bool newPage_ = false;
    bool reprintHeader_ = true;
    Band header_;
    Band footer_;
};

// A report printed inside a band of another one, with its own pipeline, over all of that pipeline's
// rows: its title band once, its groups and detail lines, its summary. It has no pages of its own:
// it prints as one block that grows with its rows and moves what stands below it. With no rows it
// prints nothing and takes no room, unless printWhenEmpty() is set.
class SubReport : public ReportObject {
public:
    explicit SubReport(QString name);
    ~SubReport() override;
    Report& report() { return *report_; }
    const Report& report() const { return *report_; }
    bool printWhenEmpty() const { return printWhenEmpty_; }
    void setPrintWhenEmpty(bool print) { printWhenEmpty_ = print; }
    // Kept together, the block is never cut between pages when a band that holds it breaks: it
    // moves whole to the next page, unless it is taller than a page, when it breaks where it must.
    bool keepsTogether() const { return keepTogether_; }
    void setKeepTogether(bool keep) { keepTogether_ = keep; }
    // The block's title band prints again at the top of every page the block continues on.
    bool repeatsTitle() const { return repeatsTitle_; }
    void setRepeatsTitle(bool repeats) { repeatsTitle_ = repeats; }

private:
    std::unique_ptr<Report> report_;
    bool printWhenEmpty_ = false;
    bool keepTogether_ = false;
    bool repeatsTitle_ = false;
};

// ---- Report ----

struct PageSettings {
    Micrometres paperWidth = 210000;  // A4 portrait
    Micrometres paperHeight = 297000;
    Micrometres marginLeft = 6350;
    Micrometres marginTop = 6350;
    Micrometres marginRight = 6350;
    Micrometres marginBottom = 6350;
    QString jobName = QStringLiteral("Report");

    Micrometres printableWidth() const { return paperWidth - marginLeft - marginRight; }
    Micrometres printableHeight() const { return paperHeight - marginTop - marginBottom; }
};

class Report {
public:
    explicit Report(QString name = QStringLiteral("report"));
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return name_; }
    PageSettings& page() { return page_; }
    const PageSettings& page() const { return page_; }
    Pipeline& pipeline() { return pipeline_; }
    const Pipeline& pipeline() const { return pipeline_; }
    NumberSeparators& separators() { return separators_; }
    const NumberSeparators& separators() const { return separators_; }

    // Printed once, before the first detail line (after the page header on the first page).
    Band& title() { return title_; }
    Band& pageHeader() { return pageHeader_; }
    Band& detail() { return detail_; }
    // Printed once, right after the last group footers, in the room left on that page; it does
    // not keep together (Band::keepsTogether).
    Band& summary() { return summary_; }
    Band& pageFooter() { return pageFooter_; }
    const Band& title() const { return title_; }
    const Band& pageHeader() const { return pageHeader_; }
    const Band& detail() const { return detail_; }
    const Band& summary() const { return summary_; }
    const Band& pageFooter() const { return pageFooter_; }

    // Any band by its name (the report's own, then the groups' headers and footers).
    Band& band(const QString& name);

    // Adds a group inside the groups added before it.
    Group& addGroup(QString name, QString breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    Group& group(const QString& name) const;

    // Called once before every generation of the report.
    const BeforePrint& beforePrint() const { return beforePrint_; }
    void setBeforePrint(BeforePrint event) { beforePrint_ = std::move(event); }

    // Objects by name, this report's and those of its sub-reports. object<T>() throws when there is
    // no such object or it is not a T.
    ReportObject* findObject(const QString& name) const;
    template <class T>
    T& object(const QString& name) const {
        ReportObject* found = findObject(name);
        if (!found) throw std::out_of_range("Objeto '" + name.toStdString() + "' não encontrado no relatório " + name_.toStdString());
        T* typed = dynamic_cast<T*>(found);
        if (!typed) throw std::logic_error("Objeto '" + name.toStdString() + "' não é do tipo pedido");
        return *typed;
    }

private:
    friend class ObjectContainer;
    void registerObject(ReportObject& object);

    QString name_;
    PageSettings page_;
    Pipeline pipeline_;
    NumberSeparators separators_;
    Band title_;
    Band pageHeader_;
    Band detail_;
    Band summary_;
    Band pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
    BeforePrint beforePrint_;
    std::unordered_map<QString, ReportObject*> objectsByName_;
    std::vector<SubReport*> subReports_;
};

}  // namespace r14::report
