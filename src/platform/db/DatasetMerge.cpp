// Dataset::mergeSorted: the parts of one result, fetched side by side, made into one dataset.

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/db/Dataset.h"

namespace r14::db {

namespace {

// UTF-16 code units reordered so that texts compare by code point, as their UTF-8 bytes do:
// a surrogate (a character above U+FFFF) comes after every other unit.
char16_t codePointOrder(char16_t unit) {
    // Surrogates move up to 0xF800-0xFFFF and the units from 0xE000 move down by 0x800 into the
    // room left, so no two units collide. 0xFF5E becomes 0xF75E and the surrogate 0xD83D becomes
    // 0xF83D, which puts U+FF5E before U+1F600; the raw units would give the opposite.
    if (unit >= 0xD800 && unit <= 0xDFFF) return static_cast<char16_t>(unit + 0x2000);
    if (unit >= 0xE000) return static_cast<char16_t>(unit - 0x800);
    return unit;
}

// The first differing unit decides; when there is none, the shorter text comes first, "AB" before
// "ABC".
int compareTexts(QStringView a, QStringView b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (inA == a.end()) return inB == b.end() ? 0 : -1;
    if (inB == b.end()) return 1;
    return codePointOrder(inA->unicode()) < codePointOrder(inB->unicode()) ? -1 : 1;
}

template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int Dataset::compareCells(const Dataset& a, int rowA, const Dataset& b, int rowB, int column) {
    const Kind kindA = a.kind(rowA, column), kindB = b.kind(rowB, column);
    // The database's classes in its order: numbers, texts, bytes; nulls last, as Oracle sorts them.
    auto rank = [](Kind k) { return k == Null ? 3 : k == Bytes ? 2 : (k == Text || k == Utf8) ? 1 : 0; };
    // Different ranks settle the order without looking at the values: 5 against "5" gives -1, a
    // null against a text gives 1. Past this line both cells are of one class.
    if (rank(kindA) != rank(kindB)) return threeWay(rank(kindA), rank(kindB));
    const Column& columnA = a.columns_[column];
    const Column& columnB = b.columns_[column];
    const Value valueA = a.payload(rowA, column), valueB = b.payload(rowB, column);
    switch (rank(kindA)) {
        case 0:
            if (kindA == Int && kindB == Int) return threeWay(valueA.i, valueB.i);
            // A mixed pair is compared as doubles, where whole numbers beyond 2^53 may be rounded;
            // that is why two Int cells are compared exactly above.
            return threeWay(kindA == Int ? static_cast<double>(valueA.i) : valueA.d,
                            kindB == Int ? static_cast<double>(valueB.i) : valueB.d);
        case 1:
            // string_view compares bytes as unsigned, which is code point order, so no QString is
            // built. The same text may be Utf8 in one part and Text in another; that pair goes
            // through compareTexts, which keeps the same order.
            if (kindA == Utf8 && kindB == Utf8) return threeWay(columnA.utf8Of(valueA), columnB.utf8Of(valueB));
            if (kindA == Text && kindB == Text) return compareTexts(columnA.texts[valueA.index], columnB.texts[valueB.index]);
            return compareTexts(columnA.textOf(kindA, valueA), columnB.textOf(kindB, valueB));
        case 2: {
            const QByteArray& bytesA = columnA.blobs[valueA.index];
            const QByteArray& bytesB = columnB.blobs[valueB.index];
            return threeWay(std::string_view(bytesA.constData(), bytesA.size()), std::string_view(bytesB.constData(), bytesB.size()));
        }
        // Two nulls are equal, so the next key decides.
        default: return 0;
    }
}

namespace {

// The type the merged field takes, or none when the parts disagree beyond repair.
std::optional<FieldType> commonType(const std::vector<FieldType>& typesWithValues, FieldType whenAllNull) {
    if (typesWithValues.empty()) return whenAllNull;
    const FieldType first = typesWithValues.front();
    if (std::all_of(typesWithValues.begin(), typesWithValues.end(), [first](FieldType t) { return t == first; })) return first;
    const bool allNumbers = std::all_of(typesWithValues.begin(), typesWithValues.end(), [](FieldType t) { return isNumeric(t); });
    const bool anyDouble = std::find(typesWithValues.begin(), typesWithValues.end(), FieldType::Double) != typesWithValues.end();
    // Double wins only when each other type is a whole-number one. Two different whole-number
    // types with no Double among them have no common type.
    if (allNumbers && anyDouble &&
        std::all_of(typesWithValues.begin(), typesWithValues.end(), [](FieldType t) { return t == FieldType::Double || isInteger(t); }))
        return FieldType::Double;
    return std::nullopt;
}

}  // namespace

// Works in two passes: the keys first decide which part supplies each row, then each column is
// copied by replaying that list. The parts are taken over, so the caller no longer has them even
// when the result is null.
std::unique_ptr<Dataset> Dataset::mergeSorted(std::vector<std::unique_ptr<Dataset>> parts, const std::vector<int>& keys) {
    if (parts.empty()) throw std::logic_error("Nothing to merge");
    const int width = parts.front()->fieldCount();
    for (const auto& part : parts) {
        if (part->fieldCount() != width) throw std::logic_error("Parts of a result with different fields");
        // Columns are matched by position, and the names must be equal to the letter, case
        // included.
        for (int column = 0; column < width; ++column)
            if (part->fields_[column].name != parts.front()->fields_[column].name)
                throw std::logic_error("Parts of a result with different fields");
    }

    auto merged = std::make_unique<Dataset>();
    // Names, provider flags and the required mark come from the first part; only the type may
    // change below.
    merged->fields_ = parts.front()->fields_;
    for (int column = 0; column < width; ++column) {
        std::vector<FieldType> typesWithValues;
        for (const auto& part : parts) {
            const auto& kinds = part->columns_[column].kinds;
            if (std::any_of(kinds.begin(), kinds.end(), [](Kind k) { return k != Null; }))
                typesWithValues.push_back(part->fields_[column].type);
        }
        const std::optional<FieldType> type = commonType(typesWithValues, merged->fields_[column].type);
        if (!type) return nullptr;
        merged->fields_[column].type = *type;
    }

    // Which part each row of the result comes from; rows of a part keep their order.
    std::vector<std::uint8_t> source;
    std::size_t total = 0;
    for (const auto& part : parts) total += static_cast<std::size_t>(part->rowCount());
    // A part number must fit the one byte kept per row, and the row total must fit the int of
    // rowCount_.
    if (parts.size() > std::numeric_limits<std::uint8_t>::max() || total > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("Too many rows or parts to merge");
    source.reserve(total);
    std::vector<int> next(parts.size(), 0);
    for (std::size_t row = 0; row < total; ++row) {
        // parts.size() stands for "no candidate yet". While row < total some part still has rows,
        // so best is a real part by the end of the scan.
        std::size_t best = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // A used-up part has to be skipped, since compareCells would throw on a row past its
            // end.
            if (next[p] == parts[p]->rowCount()) continue;
            if (best == parts.size()) {
                best = p;
                continue;
            }
            for (const int key : keys) {
                const int order = compareCells(*parts[p], next[p], *parts[best], next[best], key);
                // Only a strictly smaller row takes over, so ties stay with the earlier part. With
                // keys 1, 3 in part 0 and 1, 2 in part 1, source becomes 0, 1, 1, 0. With no keys
                // the parts simply follow one another.
                if (order < 0) best = p;
                if (order != 0) break;
            }
        }
        source.push_back(static_cast<std::uint8_t>(best));
        ++next[best];
    }

    // Column after column, so that only one column is held twice at a time.
    merged->columns_.resize(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column) {
        Column& into = merged->columns_[column];
        std::vector<std::uint32_t> textBase, utf8Base, blobBase;
        std::size_t texts = 0, utf8 = 0;
        for (const auto& part : parts) {
            texts += part->columns_[column].texts.size();
            utf8 += part->columns_[column].utf8.size();
        }
        into.texts.reserve(texts);
        into.utf8.reserve(utf8);
        for (const auto& part : parts) {
            const Column& from = part->columns_[column];
            // Each base is the size of the pool before this part is appended: after a part with 3
            // texts, index 2 of the next part becomes 5. Texts that occur in several parts are not
            // shared again.
            textBase.push_back(static_cast<std::uint32_t>(into.texts.size()));
            into.texts.insert(into.texts.end(), from.texts.begin(), from.texts.end());
            // Offsets into the utf8 text are 32 bits wide, so the joined text must stay within
            // that range.
            if (into.utf8.size() + from.utf8.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::runtime_error("Textos demais no campo " + merged->fields_[column].name.toStdString());
            utf8Base.push_back(static_cast<std::uint32_t>(into.utf8.size()));
            into.utf8 += from.utf8;
            blobBase.push_back(static_cast<std::uint32_t>(into.blobs.size()));
            into.blobs.insert(into.blobs.end(), from.blobs.begin(), from.blobs.end());
        }
        into.kinds.reserve(total);
        into.values.reserve(total);
        // The counters stand at the end of each part after the first pass; the replay has to start
        // again from row 0.
        std::fill(next.begin(), next.end(), 0);
        for (const std::uint8_t p : source) {
            const Column& from = parts[p]->columns_[column];
            const std::size_t row = static_cast<std::size_t>(next[p]++);
            const Kind k = from.kinds[row];
            Value v = from.valueAt(row);
            // v is a copy, so the part stays as it was. Int and Real hold the value itself and
            // need no shift.
            if (k == Text) v.index += textBase[p];
            else if (k == Utf8) v.utf8.at += utf8Base[p];
            else if (k == Bytes) v.index += blobBase[p];
            into.kinds.push_back(k);
            into.values.push_back(v);
        }
        into.narrowValues();
        // Frees the parts' copy of this column. The row order must be complete by now, because
        // compareCells could no longer read a key column.
        for (auto& part : parts) part->columns_[column] = Column{};
    }
    merged->rowCount_ = static_cast<int>(total);
    merged->first();
    return merged;
}

}  // namespace r14::db
