// The text form of the values the report lookup returns: the module's format settings.

#include <gtest/gtest.h>

#include "platform/FormatSettings.h"
#include "platform/db/Dataset.h"
#include "ui/lookup/ValueText.h"

using namespace r14::db;

namespace {

// Eight values fill two rows of four columns, added row by row. The first row has a whole number,
// a fraction, a date at midnight and a text; the second has nulls at both ends, a real without a
// fraction and a date with a time.
TEST(ValueText, NumbersAndDatesFollowTheModulesFormatSettings) {
    Dataset::Builder builder({QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("D"), QStringLiteral("T")},
                             {{}, {}, {DriverType::DateTime}, {}});
    builder.addInteger(10);
    builder.addReal(12.5);
    // A time of 00:00 is left out of the text, giving 01/12/2026, while 08:15 in the next row is
    // written out with its seconds.
    builder.addDateTime(toDays(QDateTime(QDate(2026, 12, 1), QTime(0, 0))));
    builder.addText("Açougue");
    builder.addNull();
    // A real with no fraction prints as 3, without a separator or zeros.
    builder.addReal(3);
    builder.addDateTime(toDays(QDateTime(QDate(2026, 12, 2), QTime(8, 15))));
    builder.addNull();
    const auto rows = builder.finish();

    // The settings are one shared object held by reference, so a change here reaches valueText and
    // any later test. The old separator is kept, and put back once the texts are collected.
    r14::FormatSettings& settings = r14::formatSettings();
    const QChar separator = settings.decimalSeparator;
    settings.decimalSeparator = QLatin1Char(',');
    const QStringList first{r14::ui::lookup::valueText(*rows, 0, 0), r14::ui::lookup::valueText(*rows, 0, 1),
                            r14::ui::lookup::valueText(*rows, 0, 2), r14::ui::lookup::valueText(*rows, 0, 3)};
    const QStringList second{r14::ui::lookup::valueText(*rows, 1, 0), r14::ui::lookup::valueText(*rows, 1, 1),
                             r14::ui::lookup::valueText(*rows, 1, 2), r14::ui::lookup::valueText(*rows, 1, 3)};
    settings.decimalSeparator = separator;

    EXPECT_EQ(first, (QStringList{QStringLiteral("10"), QStringLiteral("12,5"), QStringLiteral("01/12/2026"),
                                  QStringLiteral("Açougue")}));
    EXPECT_EQ(second, (QStringList{QString(), QStringLiteral("3"), QStringLiteral("02/12/2026 08:15:00"), QString()}));
}

}  // namespace
