/*
 * Reads an .xlsx workbook back into cells, formats and sheet settings that can be looked up by
 * position. readXlsx loads the shared strings and styles first, because cells refer to both by
 * index; it then walks workbook.xml and has sheetOf read one worksheet part for each sheet
 * element. Rows and columns count from zero in the results, while the file counts from one. Cells
 * are kept ordered by row and then column, and rowOf depends on that order to walk a single row.
 */
#include "support/XlsxReader.h"

#include "support/ZipMembers.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>
#include <stdexcept>

namespace r14::test {

namespace {

// A required part that is absent or empty throws; an optional one comes back as an empty array,
// from which sharedStrings makes an empty list.
QByteArray part(const QString& path, const QString& member, bool required = true) {
    const std::optional<QByteArray> content = zipMember(path, member);
    if (required && (!content || content->isEmpty()))
        throw std::runtime_error(("no " + member + " in " + path).toStdString());
    return content.value_or(QByteArray());
}

QStringList sharedStrings(const QByteArray& xml) {
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == u"t" && inItem) {
            // An item with rich text has several t elements, one for each run, so "ab" and "cd"
            // join to one string "abcd".
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si") {
            inItem = false;
            // Added even when empty, because cells refer to strings by their position in this
            // list.
            strings << current;
        }
    }
    return strings;
}

// A cell's s attribute is an index into a vector of these.
struct Style {
    QString numberFormat;
    bool bold = false;
};

// The cell formats (cellXfs) with their number format codes and whether their font is bold.
std::vector<Style> styles(const QByteArray& xml) {
    // Built-in formats are used by id without being declared in the file, so they are entered
    // beforehand; numFmt elements add to them. An id found in neither place gives an empty format.
    std::map<int, QString> formats{{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                   {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("mm-dd-yy")}};
    std::vector<bool> boldFonts;
    std::vector<Style> result;
    QXmlStreamReader reader(xml);
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        const auto name = reader.name();
        const auto attributes = reader.attributes();
        if (name == u"numFmt") {
            formats[attributes.value(QLatin1String("numFmtId")).toInt()] = attributes.value(QLatin1String("formatCode")).toString();
        } else if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs") {
            // xf also occurs under cellStyleXfs, and font in other places. Counting those would
            // shift the indexes, so the latest of these three sections decides what is taken.
            section = name.toString();
        } else if (name == u"font" && section == u"fonts") {
            boldFonts.push_back(false);
        } else if (name == u"b" && section == u"fonts" && !boldFonts.empty()) {
            boldFonts.back() = true;
        } else if (name == u"xf" && section == u"cellXfs") {
            const int font = attributes.value(QLatin1String("fontId")).toInt();
            // Relies on number formats and fonts standing before cellXfs in the part. A font index
            // past the end counts as not bold.
            result.push_back({formats[attributes.value(QLatin1String("numFmtId")).toInt()],
                              font < static_cast<int>(boldFonts.size()) && boldFonts[static_cast<std::size_t>(font)]});
        }
    }
    return result;
}

XlsxSheet sheetOf(const QByteArray& xml, const QStringList& strings, const std::vector<Style>& cellStyles) {
    XlsxSheet sheet;
    QXmlStreamReader reader(xml);
    std::pair<int, int> at;
    XlsxCell* cell = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        // Outside a c element the pointer is null, so a stray v, f or t is ignored.
        // readElementText stops at the end of its own element, so the end of c is still seen here.
        if (reader.isEndElement() && reader.name() == u"c") cell = nullptr;
        if (!reader.isStartElement()) continue;
        const auto name = reader.name();
        const auto attributes = reader.attributes();
        if (name == u"pane" && attributes.value(QLatin1String("state")) == u"frozen") {
            sheet.frozenRows = attributes.value(QLatin1String("ySplit")).toInt();
        } else if (name == u"autoFilter") {
            sheet.autoFilter = attributes.value(QLatin1String("ref")).toString();
        } else if (name == u"col") {
            // One col element covers an inclusive range counted from one: min 2 and max 4 set
            // widths 1, 2 and 3.
            for (int c = attributes.value(QLatin1String("min")).toInt(); c <= attributes.value(QLatin1String("max")).toInt(); ++c)
                sheet.widths[c - 1] = attributes.value(QLatin1String("width")).toDouble();
        } else if (name == u"c") {
            at = cellPosition(attributes.value(QLatin1String("r")).toString());
            // Creates the entry even if no value follows, so a cell with formatting alone is
            // present with empty text and counts for lastRow.
            cell = &sheet.cells[at];
            cell->type = attributes.value(QLatin1String("t")).toString();
            if (attributes.hasAttribute(QLatin1String("s"))) {
                const int style = attributes.value(QLatin1String("s")).toInt();
                if (style < static_cast<int>(cellStyles.size())) {
                    cell->numberFormat = cellStyles[static_cast<std::size_t>(style)].numberFormat;
                    cell->bold = cellStyles[static_cast<std::size_t>(style)].bold;
                }
            }
            sheet.lastRow = std::max(sheet.lastRow, at.first);
        } else if (cell && name == u"v") {
            const QString value = reader.readElementText();
            // For type s the value is an index into the shared strings, and an index out of range
            // gives an empty string. Other types keep the text as stored.
            cell->text = cell->type == u"s" ? strings.value(value.toInt()) : value;
        } else if (cell && name == u"f") {
            cell->formula = reader.readElementText();
        } else if (cell && name == u"t") {
            // Text stored in the cell itself; several runs are joined.
            cell->text += reader.readElementText();
        }
    }
    // The loop also ends on an XML error, so without this check a truncated sheet would pass as a
    // shorter one.
    if (reader.hasError()) throw std::runtime_error("bad sheet XML: " + reader.errorString().toStdString());
    return sheet;
}

}  // namespace

// Letters are read in base 26 with A as 1, and capitals are expected. For AB12, A gives 1 and B
// gives 1 * 26 + 2 = 28, so the result is row 11, column 27.
std::pair<int, int> cellPosition(const QString& reference) {
    int column = 0, i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) column = column * 26 + (reference.at(i).unicode() - 'A' + 1);
    return {reference.mid(i).toInt() - 1, column - 1};
}

// Returns null for a position without a cell; otherwise the pointer refers into this sheet and
// lasts no longer than it.
const XlsxCell* XlsxSheet::cell(int row, int column) const {
    const auto found = cells.find({row, column});
    return found == cells.end() ? nullptr : &found->second;
}

QString XlsxCell::shown() const {
    if (!isNumber()) return text;
    const double serial = number();
    // A serial counts days from 30 December 1899, with the time as the fraction: 45356.5 is
    // 05/03/2024 12:00:00. Rounding to whole seconds keeps a fraction that falls slightly short
    // from showing the second before.
    const QDateTime moment = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(std::llround(serial * 86400));
    if (numberFormat == u"dd/mm/yyyy") return moment.toString(u"dd/MM/yyyy");
    if (numberFormat == u"hh:mm:ss") return moment.toString(u"HH:mm:ss");
    if (numberFormat == u"dd/mm/yyyy hh:mm:ss") return moment.toString(u"dd/MM/yyyy HH:mm:ss");
    // Applies the three decimals without group separators: 1234.5 gives 1234.500. Formats not
    // named here fall through to the stored text.
    if (numberFormat == u"#,##0.000") return QString::number(serial, 'f', 3);
    return text;
}

namespace {
// Starts at the row's first cell and ends when the row changes. Gaps are filled, so cells in
// columns 0 and 3 give four texts; nothing is added after the last cell, and a row without cells
// gives an empty list.
QStringList rowOf(const XlsxSheet& sheet, int row, QString (*text)(const XlsxCell&)) {
    QStringList texts;
    for (auto found = sheet.cells.lower_bound({row, 0}); found != sheet.cells.end() && found->first.first == row; ++found) {
        while (texts.size() < found->first.second) texts << QString();
        texts << text(found->second);
    }
    return texts;
}
}  // namespace

QStringList XlsxSheet::rowTexts(int row) const {
    return rowOf(*this, row, [](const XlsxCell& cell) { return cell.text; });
}

QStringList XlsxSheet::rowShown(int row) const {
    return rowOf(*this, row, [](const XlsxCell& cell) { return cell.shown(); });
}

// The pointer refers into sheets, so it is valid only while that vector is left unchanged. An
// unknown name gives null.
const XlsxSheet* XlsxBook::sheet(const QString& name) const {
    for (const XlsxSheet& sheet : sheets)
        if (sheet.name == name) return &sheet;
    return nullptr;
}

QStringList XlsxBook::sheetNames() const {
    QStringList names;
    for (const XlsxSheet& sheet : sheets) names << sheet.name;
    return names;
}

XlsxBook readXlsx(const QString& path) {
    XlsxBook book;
    const QStringList strings = sharedStrings(part(path, QStringLiteral("xl/sharedStrings.xml"), false));
    const std::vector<Style> cellStyles = styles(part(path, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader workbook(part(path, QStringLiteral("xl/workbook.xml")));
    int index = 0;
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == u"sheet") {
            // The writer names the parts after the sheets' order.
            XlsxSheet sheet = sheetOf(part(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(++index)), strings, cellStyles);
            // sheetOf works with a reader of its own, so workbook still stands on the same sheet
            // element and its attributes can be read here.
            sheet.name = workbook.attributes().value(QLatin1String("name")).toString();
            book.sheets.push_back(std::move(sheet));
        }
    }
    QXmlStreamReader core(part(path, QStringLiteral("docProps/core.xml")));
    while (!core.atEnd()) {
        core.readNext();
        // name() leaves out the namespace prefix, so this matches dc:title.
        if (core.isStartElement() && core.name() == u"title") book.title = core.readElementText();
    }
    return book;
}

}  // namespace r14::test
