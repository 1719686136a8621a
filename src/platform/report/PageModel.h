#pragma once
// The page model: what a generated report is, independent of any device. A document is a list of
// pages; a page is a list of positioned primitives (text, line, box, image), each carrying the name
// of the report object that printed it. Places are micrometres from the top left corner of the
// paper.
//
// Primitives are small: fonts and colours are interned into the document's style tables and
// referenced by index, object names likewise, and the texts of a page share one buffer.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/report/ReportModel.h"
#include "platform/report/Units.h"

namespace r14::report {

enum class PrimitiveKind : std::uint8_t { Text, Line, Box, Image };

// Sides of a box that get a line.
enum BoxSide : std::uint8_t { SideLeft = 1, SideTop = 2, SideRight = 4, SideBottom = 8, AllSides = 15 };

struct TextStyle {
    Font font;
    HAlign alignment = HAlign::Left;
    QRgb color = 0xff000000;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Pen and fill of lines and boxes. A pen of width 0 draws nothing; a fill with alpha 0 fills nothing.
struct PaintStyle {
    QRgb pen = 0xff000000;
    Micrometres penWidth = 0;
    QRgb fill = 0;

    bool hasPen() const { return penWidth > 0 && qAlpha(pen) != 0; }
    bool hasFill() const { return qAlpha(fill) != 0; }
    friend bool operator==(const PaintStyle&, const PaintStyle&) = default;
};

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Text;
    std::uint8_t sides = AllSides;  // boxes: which sides get a line
    std::uint16_t style = 0;        // text: TextStyle; line and box: PaintStyle; image: picture
    std::uint32_t object = 0;       // index of the object's name
    Micrometres x = 0;
    Micrometres y = 0;
    Micrometres width = 0;   // a line runs from (x, y) to (x + width, y + height)
    Micrometres height = 0;
    std::uint32_t textOffset = 0;  // text: its place in the page's text buffer
    std::uint32_t textLength = 0;

    BoxUm box() const { return BoxUm{x, y, width, height}; }
};

// Tables shared by every page of a document.
class PageResources {
public:
    PageResources();
    // Tells one set of tables from any other, also from one later made at the same address.
    std::uint64_t id() const { return id_; }

    std::uint16_t textStyle(const TextStyle& style);
    std::uint16_t paintStyle(const PaintStyle& style);
    std::uint16_t picture(const QImage& image);
    std::uint32_t objectName(const QString& name);

    const TextStyle& textStyleAt(std::uint16_t index) const { return textStyles_.at(index); }
    const PaintStyle& paintStyleAt(std::uint16_t index) const { return paintStyles_.at(index); }
    const QImage& pictureAt(std::uint16_t index) const { return pictures_.at(index); }
    const QString& objectNameAt(std::uint32_t index) const { return names_.at(index); }
    std::size_t textStyleCount() const { return textStyles_.size(); }

    // The font of a text style at its size in points, without kerning and hinting, so that text
    // measures the same on every device.
    static QFont qfont(const Font& font);

private:
    std::uint64_t id_;
    std::vector<TextStyle> textStyles_;
    std::vector<PaintStyle> paintStyles_;
    std::vector<QImage> pictures_;
    std::vector<QString> names_;
    std::unordered_map<QString, std::uint32_t> nameIndex_;
};

class Page {
public:
    Page(int number, Micrometres width, Micrometres height, std::shared_ptr<const PageResources> resources)
        : number_(number), width_(width), height_(height), resources_(std::move(resources)) {}

    int number() const { return number_; }  // 1-based
    Micrometres width() const { return width_; }
    Micrometres height() const { return height_; }
    const std::vector<Primitive>& primitives() const { return primitives_; }
    const PageResources& resources() const { return *resources_; }
    std::size_t textBufferSize() const { return static_cast<std::size_t>(texts_.size()); }

    QStringView text(const Primitive& primitive) const {
        return QStringView(texts_).mid(primitive.textOffset, primitive.textLength);
    }
    const QString& objectName(const Primitive& primitive) const { return resources_->objectNameAt(primitive.object); }

    // Indexes of the primitives printed by an object, in print order.
    std::vector<int> find(QStringView objectName) const;
    // The texts an object printed on this page, in print order.
    QStringList textsOf(QStringView objectName) const;

    // Building (the generator).
    void add(const Primitive& primitive) { primitives_.push_back(primitive); }
    void addText(Primitive primitive, QStringView text);
    void setText(std::size_t index, QStringView text);
    void reserve(std::size_t primitives, std::size_t textChars);
    // Gives back what was reserved and not used (a finished page).
    void squeeze();
    std::size_t memoryUse() const;

private:
    int number_;
    Micrometres width_;
    Micrometres height_;
    std::vector<Primitive> primitives_;
    QString texts_;
    std::shared_ptr<const PageResources> resources_;
};

class PageDocument {
public:
    PageDocument() : resources_(std::make_shared<PageResources>()) {}

    int pageCount() const { return static_cast<int>(pages_.size()); }
    bool isEmpty() const { return pages_.empty(); }
    // 0-based.
    const Page& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    Page& page(int index) { return pages_.at(static_cast<std::size_t>(index)); }
    const std::deque<Page>& pages() const { return pages_; }

    // False while generating and after a cancelled generation (the pages made so far are kept).
    bool isComplete() const { return complete_; }
    bool wasCancelled() const { return cancelled_; }
    const QString& title() const { return title_; }
    // The name a print job of this document gets.
    const QString& jobName() const { return jobName_; }

    PageResources& resources() { return *resources_; }
    const PageResources& resources() const { return *resources_; }

    // Building (the generator).
    Page& addPage(Micrometres width, Micrometres height);
    void dropLastPage() { pages_.pop_back(); }
    void setComplete(bool complete) { complete_ = complete; }
    void setCancelled(bool cancelled) { cancelled_ = cancelled; }
    void setTitle(QString title) { title_ = std::move(title); }
    void setJobName(QString name) { jobName_ = std::move(name); }
    void clear();

private:
    std::shared_ptr<PageResources> resources_;
    std::deque<Page> pages_;
    QString title_;
    QString jobName_ = QStringLiteral("Report");
    bool complete_ = false;
    bool cancelled_ = false;
};

}  // namespace r14::report
