/*
 * Builds pages and the tables they share. Styles, pictures and object names are interned first;
 * the index each call returns goes into a primitive, which is then added to a page. Pages reach
 * the tables through a shared pointer that PageDocument hands to each page it adds. Table entries
 * are appended and not removed, so an index stays valid as long as its tables live.
 */
#include "platform/report/PageModel.h"

#include <atomic>
#include <limits>
#include <stdexcept>

namespace r14::report {

namespace {
template <class T>
std::uint16_t intern(std::vector<T>& table, const T& value) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == value) return static_cast<std::uint16_t>(i);
    // Indexes have 16 bits: the table stops at 65535 entries, so the highest index given out is
    // 65534.
    if (table.size() >= std::numeric_limits<std::uint16_t>::max()) throw std::length_error("Too many styles in one report");
    table.push_back(value);
    return static_cast<std::uint16_t>(table.size() - 1);
}
}  // namespace

PageResources::PageResources() {
    // Starts at 1, so that id 0, with which a PageRenderer begins, matches no tables; atomic so
    // that tables made on different threads get different ids.
    static std::atomic<std::uint64_t> next{1};
    id_ = next++;
}

std::uint16_t PageResources::textStyle(const TextStyle& style) { return intern(textStyles_, style); }

std::uint16_t PageResources::paintStyle(const PaintStyle& style) { return intern(paintStyles_, style); }

std::uint16_t PageResources::picture(const QImage& image) {
    // Compares cache keys, not pixels: copies of one QImage share an entry, while the same picture
    // loaded twice gets two.
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i].cacheKey() == image.cacheKey()) return static_cast<std::uint16_t>(i);
    if (pictures_.size() >= std::numeric_limits<std::uint16_t>::max()) throw std::length_error("Too many pictures in one report");
    pictures_.push_back(image);
    return static_cast<std::uint16_t>(pictures_.size() - 1);
}

std::uint32_t PageResources::objectName(const QString& name) {
    const auto found = nameIndex_.find(name);
    if (found != nameIndex_.end()) return found->second;
    names_.push_back(name);
    const auto index = static_cast<std::uint32_t>(names_.size() - 1);
    nameIndex_.emplace(name, index);
    return index;
}

QFont PageResources::qfont(const Font& font) {
    QFont qfont(font.family);
    qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setKerning(false);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

std::vector<int> Page::find(QStringView objectName) const {
    std::vector<int> out;
    for (std::size_t i = 0; i < primitives_.size(); ++i)
        if (resources_->objectNameAt(primitives_[i].object) == objectName) out.push_back(static_cast<int>(i));
    return out;
}

QStringList Page::textsOf(QStringView objectName) const {
    QStringList out;
    for (const Primitive& p : primitives_)
        if (p.kind == PrimitiveKind::Text && resources_->objectNameAt(p.object) == objectName) out.append(text(p).toString());
    return out;
}

void Page::addText(Primitive primitive, QStringView text) {
    primitive.textOffset = static_cast<std::uint32_t>(texts_.size());
    primitive.textLength = static_cast<std::uint32_t>(text.size());
    texts_.append(text);
    primitives_.push_back(primitive);
}

void Page::setText(std::size_t index, QStringView text) {
    Primitive& primitive = primitives_.at(index);
    // A text that fits overwrites its old place, leaving the offsets of other texts valid; a
    // longer one goes to the end and its old characters stay unused. The length shrinks too: after
    // 5 characters are cut to 3, a new text of 5 is appended.
    if (text.size() <= static_cast<qsizetype>(primitive.textLength)) {
        texts_.replace(primitive.textOffset, text.size(), text.data(), text.size());
    } else {
        primitive.textOffset = static_cast<std::uint32_t>(texts_.size());
        texts_.append(text);
    }
    primitive.textLength = static_cast<std::uint32_t>(text.size());
}

void Page::reserve(std::size_t primitives, std::size_t textChars) {
    primitives_.reserve(primitives);
    texts_.reserve(static_cast<qsizetype>(textChars));
}

void Page::squeeze() {
    // Slack of up to a sixteenth is kept: 160 primitives are reallocated only above a capacity of
    // 170.
    if (primitives_.capacity() > primitives_.size() + primitives_.size() / 16) primitives_.shrink_to_fit();
    if (texts_.capacity() > texts_.size() + texts_.size() / 16) texts_.squeeze();
}

std::size_t Page::memoryUse() const {
    return sizeof(Page) + primitives_.capacity() * sizeof(Primitive) + static_cast<std::size_t>(texts_.capacity()) * sizeof(QChar);
}

Page& PageDocument::addPage(Micrometres width, Micrometres height) {
    pages_.emplace_back(static_cast<int>(pages_.size()) + 1, width, height, resources_);
    return pages_.back();
}

void PageDocument::clear() {
    pages_.clear();
    // New tables rather than emptied ones: a page copied out earlier keeps its own, and the new id
    // makes a PageRenderer drop its cached fonts.
    resources_ = std::make_shared<PageResources>();
    complete_ = false;
    cancelled_ = false;
}

}  // namespace r14::report
