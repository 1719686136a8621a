// A written workbook is checked whole before it replaces its file: every part inflates to its size
// and checksum, ends its root element, and each sheet's rows run to the last one written.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/spreadsheet/WholeWorkbook.h"
#include "support/TempDir.h"

using namespace r14;
using namespace r14::spreadsheet;

// Writes one good workbook, keeps its bytes, and hands workbookDefect copies that are cut, altered
// or replaced, or the good bytes with wrong expectations about the last row of each sheet. An
// empty result means whole; otherwise the text must start with the incomplete message and, where
// the case gives more, match it exactly. All copies go to the same path, one after the other.
TEST(WholeWorkbook, AWorkbookCutShortOrWithRowsMissingIsNotWhole) {
    test::TempDir dir;
    const QString path = dir.path("whole.xlsx");
    Sheet sheet;
    sheet.name = QStringLiteral("Peças");
    sheet.columns = {{"Texto"}, {"Peso", ColumnKind::Decimal3}};
    // With the header, 3000 rows end at row 3001, counted from one. The filters sheet has a header
    // and no rows, so it ends at row 1.
    for (int row = 0; row < 3000; ++row) sheet.rows.push_back({QStringLiteral("peça %1").arg(row), row * 0.5});
    Sheet filters;
    filters.name = QStringLiteral("Filtros");
    filters.columns = {{"Filtro"}, {"Valor"}};
    ASSERT_TRUE(writeSpreadsheet({{}, {sheet, filters}}, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();

    const QString incomplete = QStringLiteral("a gravação ficou incompleta");
    struct Case {
        const char* what;
        QByteArray content;
        std::vector<int> lastRows;
        QString defect;
    };
    QByteArray flipped = whole;
    // Inverting all the bits gives a different byte whatever was there, while the file keeps its
    // size.
    flipped[whole.size() / 3] = static_cast<char>(~flipped[whole.size() / 3]);
    const Case cases[] = {
        {"as written", whole, {3001, 1}, {}},
        {"a row more expected", whole, {3002, 1}, incomplete + " (xl/worksheets/sheet1.xml); verifique o espaço livre em disco"},
        {"rows where none were written", whole, {3001, 0}, incomplete + " (xl/worksheets/sheet2.xml); verifique o espaço livre em disco"},
        {"a sheet more expected", whole, {3001, 1, 1}, incomplete},
        {"a sheet fewer expected", whole, {3001}, incomplete + " (xl/worksheets/sheet2.xml)"},
        {"its end cut off", whole.left(whole.size() - 10), {3001, 1}, incomplete},
        {"a byte changed", flipped, {3001, 1}, incomplete},
        {"empty", QByteArray(), {3001, 1}, incomplete},
        {"not a zip", QByteArray(4096, 'x'), {3001, 1}, incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString copy = dir.path("copy.xlsx");
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        // Closed before the check, so that buffered bytes have reached the file that
        // workbookDefect opens by name.
        out.close();
        const QString defect = workbookDefect(copy, c.lastRows);
        // A bare `incomplete` is compared as a prefix because details may follow it. For "as
        // written" the prefix is empty and matches anything, so the check below decides that case.
        if (c.defect.isEmpty() || c.defect == incomplete) EXPECT_TRUE(defect.startsWith(c.defect)) << defect.toStdString();
        else EXPECT_EQ(defect, c.defect);
        EXPECT_EQ(defect.isEmpty(), c.defect.isEmpty()) << defect.toStdString();
    }
}
