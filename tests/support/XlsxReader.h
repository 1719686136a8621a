#pragma once
// Reads back an .xlsx workbook (a zip of XML parts, unzipped in the process) as far as the tests
// check it: each sheet's cells with their type, value, formula and style, its frozen pane, filter
// and column widths.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace r14::test {

struct XlsxCell {
    QString type;          // the cell's t attribute: empty (a number), "s", "inlineStr", "str", ...
    QString text;          // a string's text (shared or inline), or the number as written
    QString formula;       // without "="
    QString numberFormat;  // the style's format code; empty for "General"
    bool bold = false;

    bool isNumber() const { return type.isEmpty() || type == QLatin1String("n"); }
    bool isString() const { return type == QLatin1String("s") || type == QLatin1String("inlineStr"); }
    double number() const { return text.toDouble(); }
    // As a spreadsheet shows it to a user without the locale's separators: a date "dd/MM/yyyy", a
    // time "HH:mm:ss", a weight with three decimals; a string or another number as written.
    QString shown() const;
};

struct XlsxSheet {
    QString name;
    std::map<std::pair<int, int>, XlsxCell> cells;  // (row, column), from 0
    int frozenRows = 0;                             // the pane's ySplit when frozen
    QString autoFilter;                             // its ref, e.g. "A1:C4"
    std::map<int, double> widths;                   // column (from 0) → width
    int lastRow = -1;

    const XlsxCell* cell(int row, int column) const;
    // The row's cells' texts (or as shown), "" where there is no cell, up to the last column with a cell.
    QStringList rowTexts(int row) const;
    QStringList rowShown(int row) const;
};

struct XlsxBook {
    QString title;
    std::vector<XlsxSheet> sheets;

    const XlsxSheet* sheet(const QString& name) const;
    QStringList sheetNames() const;
};

// Throws std::runtime_error when the file cannot be read.
XlsxBook readXlsx(const QString& path);

// "A1" → (0, 0).
std::pair<int, int> cellPosition(const QString& reference);

}  // namespace r14::test
