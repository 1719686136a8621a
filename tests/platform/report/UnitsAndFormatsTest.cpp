/*
 * Checks conversions and text formats from tables of inputs and expected results, with no report
 * generated. Lengths entered in inches or millimetres are stored as whole micrometres, and page
 * sizes are computed from those integers. Number patterns are written with a point for decimals
 * and a comma for thousands, but print with the two swapped.
 */
#include <gtest/gtest.h>

#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportModel.h"
#include "platform/report/Units.h"

using namespace r14::report;

TEST(Units, InchesAndMillimetresBecomeWholeMicrometresOnce) {
    struct Case {
        double inches;
        Micrometres expected;
    };
    // The product with 25400 is rounded to the nearest whole: 0.2673 gives 6789.42 and becomes
    // 6789, while 7.7677 gives 197299.58 and becomes 197300, which truncation would miss.
    const Case cases[] = {
        {1.0, 25400}, {0.0104, 264}, {0.0313, 795}, {0.0626, 1590}, {0.2673, 6789}, {7.7677, 197300}, {0.5, 12700}, {0.6563, 16670},
    };
    for (const Case& c : cases) {
        Label label("x");
        label.setLeftInches(c.inches);
        label.setWidthInches(c.inches);
        EXPECT_EQ(label.left(), c.expected) << c.inches;
        EXPECT_EQ(label.width(), c.expected) << c.inches;
    }
    Label label("y");
    label.setBoxMm(36.0, 19.6, 106.4, 3.44);
    EXPECT_EQ(label.box(), (BoxUm{36000, 19600, 106400, 3440}));
    label.setBoxInches(0, 0.2673, 1, 0.5);
    EXPECT_EQ(label.box(), (BoxUm{0, 6789, 25400, 12700}));
}

TEST(Units, A4PageWithItsMarginsHasA197Point3MillimetrePrintableWidth) {
    PageSettings page;
    // Both margins come off: 210000 - 2 * 6350 = 197300, and 297000 - 12700 = 284300 for the
    // height.
    EXPECT_EQ(page.printableWidth(), 197300);
    EXPECT_EQ(page.printableHeight(), 284300);
}

TEST(NumberFormat, WeightsPrintWithBrazilianSeparatorsAndThreeDecimals) {
    struct Case {
        double value;
        bool blankWhenZero;
        const char* expected;
    };
    // Rounding comes before the sign and the zero test: -0.0001 rounds to zero, loses its minus
    // and counts as zero for blanking. Ties as written in decimal go up, so 0.0005 prints 0,001,
    // and 999.9995 carries over into a new thousands group.
    const Case cases[] = {
        {0.0, true, ""},
        {0.0, false, "0,000"},
        {1234.5, false, "1.234,500"},
        {-2.0, false, "-2,000"},
        {-2.0, true, "-2,000"},
        {1234567.891, false, "1.234.567,891"},
        {999.9995, false, "1.000,000"},
        {0.0005, false, "0,001"},
        {1.0005, false, "1,001"},
        {-0.0001, false, "0,000"},
        {-0.0001, true, ""},
        {12.3456, false, "12,346"},
        {100, false, "100,000"},
    };
    for (const Case& c : cases) {
        NumberFormat format = NumberFormat::weight();
        format.setBlankWhenZero(c.blankWhenZero);
        EXPECT_EQ(format.format(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
    EXPECT_EQ(NumberFormat::weight().format(qint64{1234}), "1.234,000");
}

TEST(NumberFormat, PatternsOfOtherShapes) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // A 0 is a digit always printed, a # only when needed. Sections split by semicolons serve
    // positive, negative and zero values; the negative section shows the value without a minus, so
    // -1.5 gives (1,50), whereas a single section adds the minus itself.
    const Case cases[] = {
        {"0.00", 3.14159, "3,14"},
        {"#,##0", 1234567.0, "1.234.567"},
        {"0.0#", 2.5, "2,5"},
        {"0.0#", 2.567, "2,57"},
        {"000", 7, "007"},
        {"#,0.000 kg", 12.5, "12,500 kg"},
        {"0.00;(0.00);zero", -1.5, "(1,50)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00", -1.5, "-1,50"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormat(QString::fromUtf8(c.pattern)).format(c.value), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(NumberFormat, PlainFormPrintsWholeNumbersAsDigitsAndOthersWithADecimalComma) {
    // Without a pattern there is no thousands separator and no fixed number of decimals.
    const NumberFormat plain;
    EXPECT_EQ(plain.format(qint64{120345}), "120345");
    EXPECT_EQ(plain.format(12.0), "12");
    EXPECT_EQ(plain.format(2.5), "2,5");
    EXPECT_EQ(plain.format(-0.25), "-0,25");
    EXPECT_EQ(plain.format(0.0), "0");
    NumberFormat blank;
    blank.setBlankWhenZero(true);
    EXPECT_EQ(blank.format(qint64{0}), "");
}

TEST(DateFormat, DelphiStylePatterns) {
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 31));
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // mm means month in a date but minutes after hh, as the second row shows; nn is minutes.
    // Quoted text is copied as it stands.
    const Case cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {"d/m/yy", "5/3/24"},
        {"hh:nn:ss", "14:07:31"},
        {"\"Dia\" dd", "Dia 05"},
    };
    for (const Case& c : cases) EXPECT_EQ(DateFormat(QString::fromUtf8(c.pattern)).format(moment), QString::fromUtf8(c.expected)) << c.pattern;
    EXPECT_EQ(DateFormat().format(moment), "05/03/2024");
    // An invalid moment prints as nothing.
    EXPECT_EQ(DateFormat().format(QDateTime()), "");
}
