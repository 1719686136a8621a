// A dataset's cells become values of their column's kind whatever type the field settled on.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/spreadsheet/DatasetCells.h"

using namespace r14;
using namespace r14::spreadsheet;
using db::Dataset;
using db::DriverColumnType;
using db::DriverType;

namespace {

// One column, one row: what the driver said and how the value came.
std::unique_ptr<Dataset> single(DriverType type, const std::function<void(Dataset::Builder&)>& add) {
    // Column names and driver types are parallel lists, one entry for each column. The callback
    // adds exactly one value, which completes the single row before finish hands over the dataset.
    Dataset::Builder builder({QStringLiteral("V")}, {DriverColumnType{type}});
    add(builder);
    return builder.finish();
}

}  // namespace

// Pairs the type a driver reported with the kind a sheet column wants, and checks the value that
// results. The wanted kind decides: the same DateTime text becomes a whole day, a day with a
// fraction or a fraction alone.
TEST(DatasetCells, EachFieldTypeReadsAsTheColumnKindAsks) {
    struct Case {
        const char* what;
        DriverType type;
        std::function<void(Dataset::Builder&)> add;
        ColumnKind kind;
        Value expected;
    };
    // Dates are day numbers and times are fractions of a day, so 18:00 is 0.75 and 2 December at
    // 18:00 is 46358.75.
    const double day = 46358;  // 02/12/2026
    // Text that cannot be read as the wanted kind stays as it came and is neither dropped nor
    // turned into zero: "X9", "25:00:00" and "amanhã" all survive. A printed date is read day
    // first, so 02/12/2026 is 2 December. Leading blanks do not stop " 1234" from becoming a
    // number, while a Text column keeps "0737" whole.
    const Case cases[] = {
        {"null", DriverType::Double, [](auto& b) { b.addNull(); }, ColumnKind::Decimal3, Value()},
        {"weight", DriverType::Double, [](auto& b) { b.addReal(60.45); }, ColumnKind::Decimal3, 60.45},
        {"weight as text", DriverType::String, [](auto& b) { b.addText("62.1"); }, ColumnKind::Decimal3, 62.1},
        {"formatted SIF", DriverType::String, [](auto& b) { b.addText(" 1234"); }, ColumnKind::Integer, 1234},
        {"a code that is no number", DriverType::String, [](auto& b) { b.addText("X9"); }, ColumnKind::Integer, "X9"},
        {"leading zeros kept as text", DriverType::String, [](auto& b) { b.addText("0737"); }, ColumnKind::Text, "0737"},
        {"number as text", DriverType::Int64, [](auto& b) { b.addInteger(105500000000001); }, ColumnKind::Text, "105500000000001"},
        {"date", DriverType::DateTime, [](auto& b) { b.addText("2026-12-02 00:00:00"); }, ColumnKind::Date, day},
        {"date of a date-time", DriverType::DateTime, [](auto& b) { b.addText("2026-12-02 18:00:00"); }, ColumnKind::Date, day},
        {"date-time", DriverType::DateTime, [](auto& b) { b.addText("2026-12-02 18:00:00"); }, ColumnKind::DateTime, day + 0.75},
        {"time of a date-time", DriverType::DateTime, [](auto& b) { b.addText("2026-12-02 18:00:00"); }, ColumnKind::Time, 0.75},
        {"date as printed", DriverType::String, [](auto& b) { b.addText("02/12/2026"); }, ColumnKind::Date, day},
        {"time as text", DriverType::String, [](auto& b) { b.addText("18:00:00"); }, ColumnKind::Time, 0.75},
        {"time without seconds", DriverType::String, [](auto& b) { b.addText("06:00"); }, ColumnKind::Time, 0.25},
        {"no time", DriverType::String, [](auto& b) { b.addText("25:00:00"); }, ColumnKind::Time, "25:00:00"},
        {"no date", DriverType::String, [](auto& b) { b.addText("amanhã"); }, ColumnKind::Date, "amanhã"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to the failures below, which otherwise would not say which row of
        // the table broke.
        SCOPED_TRACE(c.what);
        const auto rows = single(c.type, c.add);
        const Value value = datasetCell(*rows, 0, 0, c.kind);
        // Checks the state as well as the content, since an empty value, an empty text and a zero
        // could otherwise pass for one another. The numbers are compared with a tolerance of a few
        // units in the last place.
        EXPECT_EQ(value.isEmpty(), c.expected.isEmpty());
        EXPECT_EQ(value.isText(), c.expected.isText());
        EXPECT_EQ(value.text(), c.expected.text());
        EXPECT_DOUBLE_EQ(value.number(), c.expected.number());
    }
}

TEST(DatasetCells, ASheetReadsTheNamedFieldsRowByRowAndRefusesAMissingOne) {
    // Values are added row after row in column order, and a null takes its place like any other
    // value: the second row is null, then "Traseiro".
    Dataset::Builder builder({QStringLiteral("PESO"), QStringLiteral("GRUPO")}, {{DriverType::Double}, {DriverType::String}});
    builder.addReal(50.2);
    builder.addText("Dianteiro");
    builder.addNull();
    builder.addText("Traseiro");
    const auto rows = builder.finish();

    // The sheet's columns follow this list and not the dataset: GRUPO comes first although it is
    // the second field. The lower-case "grupo" still finds it.
    const Sheet sheet = datasetSheet(QStringLiteral("Peças"), *rows,
                                     {{{"Família"}, "grupo"}, {{"Peso (kg)", ColumnKind::Decimal3}, "PESO"}});
    ASSERT_EQ(sheet.rowCount(), 2);
    ASSERT_EQ(sheet.columns.size(), 2u);
    EXPECT_EQ(sheet.columns[1].caption, "Peso (kg)");
    // The caller supplies a row already sized to the number of columns; read fills it in place.
    Row values(2);
    // Row 1 is read before row 0 to show that rows can be asked for in any order. The null weight
    // arrives as an empty value, and the next read overwrites both cells.
    sheet.source.read(1, values);
    EXPECT_EQ(values, (Row{"Traseiro", Value()}));
    sheet.source.read(0, values);
    EXPECT_EQ(values, (Row{"Dianteiro", 50.2}));

    // The unknown field is refused while the sheet is being built, before any row is read.
    EXPECT_THROW(datasetSheet(QStringLiteral("Peças"), *rows, {{{"Câmara"}, "CAMARA"}}), std::out_of_range);
}
