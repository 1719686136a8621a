// What a written workbook holds, read back from its XML: typed cells with their formats, the
// header, its pane and filter, widths, totals, and the sheets in order.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/spreadsheet/Spreadsheet.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

using namespace r14;
using namespace r14::spreadsheet;
using test::readXlsx;
using test::XlsxBook;
using test::XlsxSheet;

namespace {

// Sends the content through a real file, so the tests judge what was saved and not what was meant.
// The book is read while the temporary directory object still exists and is returned by value.
// EXPECT is used because gtest's ASSERT macros need a function returning void.
XlsxBook writeAndRead(const SpreadsheetContent& content) {
    test::TempDir dir;
    const QString path = dir.path("book.xlsx");
    EXPECT_TRUE(writeSpreadsheet(content, path));
    return readXlsx(path);
}

// Puts each value in a row of its own. The header takes sheet row 0, so value number k, counted
// from 0, is found at row k + 1.
Sheet oneColumn(ColumnKind kind, std::vector<Value> values) {
    Sheet sheet;
    sheet.name = QStringLiteral("Dados");
    sheet.columns = {Column{QStringLiteral("Valor"), kind}};
    for (Value& value : values) sheet.rows.push_back({std::move(value)});
    return sheet;
}

}  // namespace

// Writes a one-cell sheet for each case and reads back the cell's type, raw text and number
// format. The column kind chooses the format, but a value that does not suit the kind is written
// as text without one.
TEST(SpreadsheetCells, EachKindIsARealCellWithItsDisplayFormat) {
    struct Case {
        const char* what;
        ColumnKind kind;
        Value value;
        bool number;
        QString text;  // as written in the XML
        QString format;
    };
    // Weights are rounded to three decimals in the stored value and not just on display: 60.4567
    // is saved as 60.457, and 0.1 + 0.2 as 0.3. Characters that XML cannot hold, including half a
    // surrogate pair, become U+FFFD one for one, so the text keeps its length. A Date column drops
    // the time, leaving 45356 for 18:00 that day, while DateTime keeps it, as 45356.25 for 06:00.
    const Case cases[] = {
        {"text", ColumnKind::Text, "Traseiro", false, "Traseiro", ""},
        {"text with leading blank", ColumnKind::Text, " 1234", false, " 1234", ""},
        {"accented text", ColumnKind::Text, "Sequêncial Câmara", false, "Sequêncial Câmara", ""},
        {"control character", ColumnKind::Text, QString("a") + QChar(1) + "b", false, QString("a") + QChar(0xFFFD) + "b", ""},
        {"noncharacters XML cannot carry", ColumnKind::Text, QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b", false,
         QString("a") + QChar(0xFFFD) + QChar(0xFFFD) + "b", ""},
        {"a half of a surrogate pair", ColumnKind::Text, QString("a") + QChar(0xD800) + "b", false, QString("a") + QChar(0xFFFD) + "b", ""},
        {"a whole surrogate pair", ColumnKind::Text, QString::fromUtf8("boi \U0001F402"), false, QString::fromUtf8("boi \U0001F402"), ""},
        {"whole number", ColumnKind::Integer, qint64(123456), true, "123456", "0"},
        {"text in a number column", ColumnKind::Integer, "X9", false, "X9", ""},
        {"weight to the gram", ColumnKind::Decimal3, 60.4567, true, "60.457", "#,##0.000"},
        {"weight without float noise", ColumnKind::Decimal3, 0.1 + 0.2, true, "0.3", "#,##0.000"},
        {"large weight", ColumnKind::Decimal3, 1234567.891, true, "1234567.891", "#,##0.000"},
        {"date", ColumnKind::Date, Value::date(QDate(2024, 3, 5)), true, "45356", "dd/mm/yyyy"},
        {"date with a time kept to the day", ColumnKind::Date, Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(18, 0))), true,
         "45356", "dd/mm/yyyy"},
        // Excel's count holds a 29/02/1900: the days before March 1900 are one less.
        {"first of March 1900", ColumnKind::Date, Value::date(QDate(1900, 3, 1)), true, "61", "dd/mm/yyyy"},
        {"28 February 1900", ColumnKind::Date, Value::date(QDate(1900, 2, 28)), true, "59", "dd/mm/yyyy"},
        {"first of January 1900", ColumnKind::Date, Value::date(QDate(1900, 1, 1)), true, "1", "dd/mm/yyyy"},
        {"a date Excel cannot count", ColumnKind::Date, Value::date(QDate(1899, 6, 1)), false, "01/06/1899", ""},
        {"time", ColumnKind::Time, Value::time(QTime(18, 0)), true, "0.75", "hh:mm:ss"},
        {"date and time", ColumnKind::DateTime, Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(6, 0))), true, "45356.25",
         "dd/mm/yyyy hh:mm:ss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty first member leaves the book without a title.
        const XlsxBook book = writeAndRead({{}, {oneColumn(c.kind, {c.value})}});
        const test::XlsxCell* cell = book.sheets.at(0).cell(1, 0);
        // cell gives null where nothing was written, so this has to stop the test before the
        // pointer is used.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isNumber(), c.number) << cell->type.toStdString();
        EXPECT_EQ(cell->isString(), !c.number);
        EXPECT_EQ(cell->text, c.text);
        EXPECT_EQ(cell->numberFormat, c.format);
    }
}

// Empty values, NaN, infinity and an invalid date leave no cell at all, since a number cell could
// not hold them. They still take up their rows: 1.5 stays in row 5 and does not move up.
TEST(SpreadsheetCells, NothingIsWrittenForEmptyValuesOrNumbersThatAreNot) {
    const XlsxBook book = writeAndRead(
        {{}, {oneColumn(ColumnKind::Decimal3, {Value(), Value(std::nan("")), Value(INFINITY), Value::date(QDate()), Value(1.5)})}});
    const XlsxSheet& sheet = book.sheets.at(0);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(sheet.cell(row, 0), nullptr) << row;
    ASSERT_NE(sheet.cell(5, 0), nullptr);
    EXPECT_EQ(sheet.cell(5, 0)->text, "1.5");
}

TEST(SpreadsheetCells, TheHeaderIsBoldFrozenAndFilteredAndTheColumnsFitTheirTexts) {
    Sheet sheet;
    sheet.name = QStringLiteral("Peças");
    sheet.columns = {{"Cliente"}, {"Peso (kg)", ColumnKind::Decimal3}, {"Data Expedição", ColumnKind::Date}, {"NF", ColumnKind::Integer}};
    sheet.rows = {{"50 - CLIENTE A", 60.45, Value::date(QDate(2026, 12, 2)), 123456},
                  {"51 - UM CLIENTE DE RAZÃO SOCIAL BEM MAIS COMPRIDA QUE AS OUTRAS E AINDA MAIS", 1234.5, Value(), 7},
                  {"52", 0.5, Value::date(QDate(2026, 12, 3)), Value()}};
    // A copy with the same columns and rows, so that the differences checked below come from the
    // options alone.
    Sheet plain = sheet;
    plain.name = QStringLiteral("Simples");
    plain.options = SheetOptions{false, false, false, {}};
    const XlsxBook book = writeAndRead({{}, {sheet, plain}});
    ASSERT_EQ(book.sheetNames(), (QStringList{"Peças", "Simples"}));

    const XlsxSheet& styled = book.sheets[0];
    EXPECT_EQ(styled.rowTexts(0), (QStringList{"Cliente", "Peso (kg)", "Data Expedição", "NF"}));
    for (int column = 0; column < 4; ++column) EXPECT_TRUE(styled.cell(0, column)->bold) << column;
    EXPECT_FALSE(styled.cell(1, 0)->bold);
    EXPECT_EQ(styled.frozenRows, 1);
    // Cell references count from 1, so A1:D4 is the header and three data rows, while lastRow
    // counts from 0 and gives 3.
    EXPECT_EQ(styled.autoFilter, "A1:D4");
    EXPECT_EQ(styled.lastRow, 3);

    // Widths follow the longest text or caption, within bounds.
    ASSERT_EQ(styled.widths.size(), 4u);
    EXPECT_NEAR(styled.widths.at(0), 60, 1);  // the long customer, capped
    EXPECT_GE(styled.widths.at(1), 10);         // "1,234.500" and "Peso (kg)"
    EXPECT_LT(styled.widths.at(1), 16);
    EXPECT_GE(styled.widths.at(2), 14);  // "Data Expedição"
    EXPECT_LT(styled.widths.at(2), 20);
    EXPECT_GE(styled.widths.at(3), 6);  // "123456"
    EXPECT_LT(styled.widths.at(3), 12);

    const XlsxSheet& unstyled = book.sheets[1];
    EXPECT_FALSE(unstyled.cell(0, 0)->bold);
    EXPECT_EQ(unstyled.frozenRows, 0);
    EXPECT_TRUE(unstyled.autoFilter.isEmpty());
    // Column widths are written even with the header options switched off.
    EXPECT_EQ(unstyled.widths.size(), 4u);
}

// The third member of a column marks it as summed, and a totals caption turns the totals row on.
// The caption goes in the first column; Status is not summed and gets no cell.
TEST(SpreadsheetCells, ATotalsRowSumsTheSummedColumnsUnderTheFilteredRows) {
    Sheet sheet;
    sheet.name = QStringLiteral("Legenda");
    sheet.columns = {{"Habilitação"}, {"Peças", ColumnKind::Integer, true}, {"Pesos (kg)", ColumnKind::Decimal3, true}, {"Status"}};
    sheet.rows = {{"MI", 1, 62.2, "B1"}, {"MI", 0, 15.2, "M2"}, {"UE", 2, 110.75, "C2"}};
    sheet.options.totalsCaption = QStringLiteral("Total");
    Sheet empty = sheet;
    empty.name = QStringLiteral("Vazia");
    empty.rows.clear();
    const XlsxBook book = writeAndRead({{}, {sheet, empty}});

    const XlsxSheet& totals = book.sheets[0];
    EXPECT_EQ(totals.autoFilter, "A1:D4");  // the totals row stays out of the filter
    // Row 4 from 0 is row 5 in the sheet, right under the data. The cells hold the computed
    // results, 1 + 0 + 2 = 3 and 62.2 + 15.2 + 110.75 = 188.15, beside formulas over rows 2 to 4.
    EXPECT_EQ(totals.rowTexts(4), (QStringList{"Total", "3", "188.15"}));
    EXPECT_TRUE(totals.cell(4, 0)->bold);
    EXPECT_EQ(totals.cell(4, 1)->formula, "SUM(B2:B4)");
    EXPECT_EQ(totals.cell(4, 2)->formula, "SUM(C2:C4)");
    EXPECT_EQ(totals.cell(4, 2)->numberFormat, "#,##0.000");
    EXPECT_TRUE(totals.cell(4, 2)->bold);
    EXPECT_EQ(totals.cell(4, 3), nullptr);

    // Without data the totals row comes directly under the header and shows zeros, not blanks.
    EXPECT_EQ(book.sheets[1].rowTexts(1), (QStringList{"Total", "0", "0"}));
}

// Supplies rows through a callback in place of stored ones, which lets a large sheet be written
// without holding all its rows. The writer must ask for them one by one, in ascending order and
// without repeats.
TEST(SpreadsheetCells, RowsFromASourceAreAskedForOnceEachInOrder) {
    Sheet sheet = oneColumn(ColumnKind::Integer, {});
    std::vector<int> asked;
    sheet.source.count = 5000;
    sheet.source.read = [&asked](int row, Row& values) {
        // In a lambda this ends only the current call and not the test; it guards the access to
        // values[0] below.
        ASSERT_EQ(values.size(), 1u);
        EXPECT_TRUE(values[0].isEmpty());  // nothing left over from the row before
        asked.push_back(row);
        // Odd rows are left empty, which also makes the last one, 4999, write no cell.
        if (row % 2 == 0) values[0] = row * 10;
    };
    const XlsxBook book = writeAndRead({QStringLiteral("Mapeamento Expedição Quartos"), {sheet}});
    ASSERT_EQ(asked.size(), 5000u);
    // ASSERT stops at the first wrong index, where EXPECT could report thousands of failures.
    for (int row = 0; row < 5000; ++row) ASSERT_EQ(asked[static_cast<std::size_t>(row)], row);
    const XlsxSheet& written = book.sheets.at(0);
    EXPECT_EQ(written.lastRow, 4999);  // row 5000 (4999 from 0) has no cell
    // Source row 4998 is the last even one: 4998 * 10 = 49980, one row lower in the sheet because
    // of the header.
    EXPECT_EQ(written.cell(4999, 0)->text, "49980");
    EXPECT_EQ(written.cell(5000, 0), nullptr);
    EXPECT_EQ(book.title, "Mapeamento Expedição Quartos");
}
