/*
 * Feeds small columns through Dataset::Builder and checks what the finished Dataset reports: the
 * field type settled from driver type or values, the text and variant of each cell, and
 * navigation, edits and merging. Most tests go through column(), which builds a single field; the
 * merge tests build two sorted datasets and pass them to Dataset::mergeSorted. Larger inputs cross
 * the point where a text column may stop sharing equal texts, since reading must give the same
 * answer on either side of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/db/Dataset.h"

using namespace r14::db;

namespace {
// One column of values, typed by what the driver said (Unknown: by the values).
std::unique_ptr<Dataset> column(DriverColumnType type, const std::function<void(Dataset::Builder&)>& fill) {
    // With one field, each add call in fill makes one row. An empty DriverColumnType leaves the
    // type to be settled by the values.
    Dataset::Builder b({QStringLiteral("V")}, {type});
    fill(b);
    return b.finish();
}
}  // namespace

TEST(Dataset, ValuesDecideTheTypeWhereTheDriverDidNotSay) {
    struct Case {
        const char* what;
        std::function<void(Dataset::Builder&)> fill;
        FieldType expected;
    };
    // Nulls have no say in the type, and one value that fits no narrower type turns the whole
    // column to String: 1234 beside " 0005" must stay text, or the blank and leading zeros would
    // be lost.
    const Case cases[] = {
        {"whole numbers", [](auto& b) { b.addInteger(1); b.addNull(); b.addInteger(3); }, FieldType::Int64},
        {"whole and decimal", [](auto& b) { b.addInteger(1); b.addReal(2.5); }, FieldType::Double},
        {"dates", [](auto& b) { b.addText("2026-12-15 10:30:00"); b.addText("2026-12-16 00:00:00"); }, FieldType::DateTimeStamp},
        {"numbers and text", [](auto& b) { b.addInteger(1234); b.addText(" 0005"); }, FieldType::String},
        {"a date and a text", [](auto& b) { b.addText("2026-12-15 10:30:00"); b.addText("x"); }, FieldType::String},
        {"only nulls", [](auto& b) { b.addNull(); }, FieldType::String},
    };
    for (const Case& c : cases) {
        auto d = column({}, c.fill);
        EXPECT_STREQ(fieldTypeName(d->field(0).type), fieldTypeName(c.expected)) << c.what;
    }
}

TEST(Dataset, MixedNumbersAndTextReadAsTheirOracleText) {
    // The integers and reals come before and after a text, and 1234 and 2.5 come twice, so
    // conversion to text is checked for repeats too. 7.0 loses its decimal part, while "0099"
    // keeps its zeros because it was text from the start.
    auto d = column({}, [](auto& b) {
        b.addInteger(1234);
        b.addText("0099");
        b.addReal(2.5);
        b.addReal(7.0);
        b.addInteger(1234);
        b.addReal(2.5);
    });
    const char* expected[] = {"1234", "0099", "2.5", "7", "1234", "2.5"};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(d->asString(row, 0), expected[row]) << row;
}

TEST(Dataset, DateTimesReadAsDaysSince1899AndAsShortDateText) {
    auto d = column({DriverType::DateTime}, [](auto& b) { b.addText("2024-03-05 00:00:00"); b.addText("2024-03-05 18:00:00"); });
    EXPECT_EQ(d->value(0, 0).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Day 0 is 30 December 1899, which makes 5 March 2024 day 45356; 18:00 is 18 / 24 = 0.75 of a
    // day.
    EXPECT_DOUBLE_EQ(toDays(d->value(1, 0).toDateTime()), 45356.75);
    // A time of midnight is left out of the text, so a pure date shows as a date only.
    EXPECT_EQ(d->asString(0, 0), "05/03/2024");
    EXPECT_EQ(d->asString(1, 0), "05/03/2024 18:00:00");
}

TEST(Dataset, AMomentReadAgainAndAgainIsTheSameAndTheNextOneIsItsOwn) {
    // The values repeat both next to each other and after another moment has come between, so a
    // remembered conversion must be matched to its own value and not just to the previous row.
    const char* stored[] = {"2026-11-03 00:00:00", "2026-11-03 00:00:00", "2026-11-04 07:30:00", "2026-11-03 00:00:00", "2026-11-04 07:30:00"};
    const char* shown[] = {"03/11/2026", "03/11/2026", "04/11/2026 07:30:00", "03/11/2026", "04/11/2026 07:30:00"};
    auto d = column({DriverType::DateTime}, [&](auto& b) {
        for (const char* text : stored) b.addText(text);
    });
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(d->asString(row, 0), shown[row]) << row;
        // The expected text is cut from the stored one: characters 8 and 9 are the day and 11 to
        // 15 the time, so "2026-11-04 07:30:00" gives "04/11/2026 07:30".
        EXPECT_EQ(d->value(row, 0).toDateTime().toString("dd/MM/yyyy HH:mm"), QString::fromLatin1(stored[row]).mid(8, 2) + "/11/2026 " + QString::fromLatin1(stored[row]).mid(11, 5)) << row;
    }
    MomentCache moments;
    // The same moments as day numbers: 46329 is 3 November 2026, and 46330.3125 is the next day at
    // 07:30, as 7.5 / 24 = 0.3125. The cache must agree with the direct conversion at every step.
    for (const double days : {46329.0, 46329.0, 46330.3125, 46329.0}) EXPECT_EQ(moments.at(days), fromDays(days)) << days;
}

TEST(Dataset, DeclaredWholeNumbersComeBackAsIntegersEvenWhenStoredAsReal) {
    // Precision 4 with scale 0 maps to Int16, and that declaration wins over the storage: the real
    // 12.0 and the text "7" both become whole numbers. The variant is a LongLong whatever the
    // width of the field type.
    auto d = column({DriverType::BCD, 4, 0}, [](auto& b) { b.addReal(12.0); b.addText("7"); });
    EXPECT_STREQ(fieldTypeName(d->field(0).type), "Int16");
    EXPECT_EQ(d->value(0, 0).userType(), QMetaType::LongLong);
    EXPECT_EQ(d->asInteger(1, 0), 7);
}

TEST(Dataset, ADecimalColumnsWholeValuesComeBackAsDoublesLikeTheOthers) {
    // The declared scale, or the Double type, makes the column Double even where a value arrives
    // as an integer. Callers can then rely on one variant type per column, with 100 coming back as
    // 100.0 yet still shown as "100".
    for (const DriverColumnType type : {DriverColumnType{DriverType::FmtBCD, 12, 3}, DriverColumnType{DriverType::FmtBCD, 38, 38},
                                        DriverColumnType{DriverType::Double}}) {
        auto d = column(type, [](auto& b) { b.addInteger(100); b.addReal(2.5); b.addNull(); });
        EXPECT_STREQ(fieldTypeName(d->field(0).type), "Double");
        EXPECT_EQ(d->value(0, 0).userType(), QMetaType::Double);
        EXPECT_EQ(d->value(0, 0).toDouble(), 100.0);
        EXPECT_EQ(d->value(1, 0).userType(), QMetaType::Double);
        EXPECT_TRUE(d->value(2, 0).isNull());
        EXPECT_EQ(d->asString(0, 0), "100");
    }
}

// 29 February exists in 2024 but not in 2023, month 13 never exists, and the day-first form is
// display text, not storage text.
TEST(Dataset, StorageTextRejectsImpossibleDates) {
    double days = 0;
    EXPECT_TRUE(parseStorageText("2024-02-29 23:59:59", days));
    EXPECT_FALSE(parseStorageText("2023-02-29 00:00:00", days));
    EXPECT_FALSE(parseStorageText("2023-13-01", days));
    EXPECT_FALSE(parseStorageText("15/12/2026", days));
    // One second before midnight is 86399 / 86400 of a day, which a double cannot hold exactly, so
    // the way back must round to the second rather than cut it off.
    EXPECT_EQ(fromDays(toDays(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)))),
              QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)));
}

TEST(Dataset, FieldsByNameIgnoreCaseAndAMissingOneIsNamed) {
    Dataset::Builder b({QStringLiteral("CODIGO"), QStringLiteral("Descrição")}, {});
    // Cells are added across the row in the order of the field names, so the integer lands in
    // CODIGO and the text in the second field.
    b.addInteger(1);
    b.addText("Traseiro");
    auto d = b.finish();
    EXPECT_EQ(d->fieldIndex(u"codigo"), 0);
    EXPECT_EQ(d->asString(u"descrição"), "Traseiro");
    try {
        d->requireField(u"PESO");
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        // The message has to carry the requested name, so that a failing lookup tells which field
        // the result lacks.
        EXPECT_NE(std::string(e.what()).find("PESO"), std::string::npos);
    }
}

TEST(Dataset, NavigatesRowsAndStopsAtTheEnds) {
    auto d = column({}, [](auto& b) { for (int i = 1; i <= 3; ++i) b.addInteger(i); });
    EXPECT_EQ(d->recNo(), 0);
    EXPECT_FALSE(d->eof());
    d->next();
    d->next();
    EXPECT_EQ(d->value(u"V").toInt(), 3);
    // Going past the last row sets eof but leaves the position on row 2, which is why the
    // following prior lands on row 1 and not on row 2 again.
    d->next();
    EXPECT_TRUE(d->eof());
    EXPECT_EQ(d->recNo(), 2);
    d->prior();
    EXPECT_EQ(d->recNo(), 1);
    d->first();
    EXPECT_EQ(d->recNo(), 0);
    // Rows run from 0 to 2, so 3 is the first position out of range; moveTo throws where next
    // merely stops.
    EXPECT_THROW(d->moveTo(3), std::out_of_range);

    auto empty = column({}, [](auto&) {});
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof());
    // An empty dataset has no current row, which -1 tells apart from row 0.
    EXPECT_EQ(empty->recNo(), -1);
}

TEST(Dataset, EditsStayInMemoryAndKeepTheFieldType) {
    // Both rows hold the same values on purpose: a change to one cell must not reach the equal
    // cell in the other row.
    Dataset::Builder b({QStringLiteral("SEL"), QStringLiteral("NOME")}, {});
    b.addInteger(0);
    b.addText("a");
    b.addInteger(0);
    b.addText("a");
    auto d = b.finish();
    d->setValue(0, 0, 1);
    d->setValue(1, 1, QStringLiteral("b"));
    EXPECT_EQ(d->asInteger(0, 0), 1);
    d->setValue(1, 0, Q_INT64_C(5000000000));  // wider than what the column held
    EXPECT_EQ(d->asInteger(1, 0), Q_INT64_C(5000000000));
    // Making room for the wide value must carry the earlier edit in row 0 along with it.
    EXPECT_EQ(d->asInteger(0, 0), 1);
    EXPECT_EQ(d->asString(0, 1), "a");  // interned texts are not shared by an edit
    EXPECT_EQ(d->asString(1, 1), "b");
    // An invalid QVariant stores null, whatever the field type.
    d->setValue(0, 1, QVariant());
    EXPECT_TRUE(d->isNull(0, 1));
    // Text cannot enter a whole-number field: the edit is refused and the type does not change to
    // fit it.
    EXPECT_THROW(d->setValue(0, 0, QStringLiteral("x")), std::invalid_argument);
}

TEST(Dataset, TextsThatNeverRepeatStillSettleTheFieldType) {
    // Past the first thousand, a column of unique texts keeps them as they came; its dates and
    // numbers are still read as such.
    struct Case {
        const char* what;
        DriverColumnType type;
        std::function<std::string(int)> text;
        FieldType expected;
        std::function<QString(int)> shown;
    };
    const QDateTime start(QDate(2026, 11, 2), QTime(6, 0));
    // Each case gives the stored text and the text expected back for row i. For row 2999 the time
    // is 06:00:00 plus 2999 seconds, or 06:49:59, the weight is 2999.5 and the ear tag BR2999.
    const Case cases[] = {
        {"times", {}, [&](int i) { return toStorageText(start.addSecs(i)).toStdString(); }, FieldType::DateTimeStamp,
         [&](int i) { return start.addSecs(i).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }},
        {"weights", {DriverType::FmtBCD, 12, 3}, [](int i) { return std::to_string(i) + ".5"; }, FieldType::Double,
         [](int i) { return QString::number(i) + QStringLiteral(".5"); }},
        {"ear tags", {DriverType::String}, [](int i) { return "BR" + std::to_string(i); }, FieldType::String,
         [](int i) { return QStringLiteral("BR%1").arg(i); }},
    };
    for (const Case& c : cases) {
        const auto rows = column(c.type, [&](Dataset::Builder& b) {
            for (int i = 0; i < 3000; ++i) b.addText(c.text(i));
        });
        EXPECT_STREQ(fieldTypeName(rows->field(0).type), fieldTypeName(c.expected)) << c.what;
        // Rows 1023 and 1024 lie on either side of the first 1024 values; the other two are the
        // ends of the column.
        for (const int row : {0, 1023, 1024, 2999}) EXPECT_EQ(rows->asString(row, 0), c.shown(row)) << c.what << " " << row;
    }
}

TEST(Dataset, TextsReadBackWhetherTheirColumnKeepsSharingThemOrNot) {
    // A column of codes that hardly repeat stops sharing its texts after the first ones; a column of
    // a few values keeps sharing them. Either way every row reads back its own text.
    for (const bool repeating : {true, false}) {
        const auto rows = column({DriverType::String}, [&](Dataset::Builder& b) {
            for (int i = 0; i < 5000; ++i) {
                // The repeating column holds seven texts, so row 1024 reads "Traseiro 2" because
                // 1024 % 7 = 2; the other column has 5000 different ones.
                const std::string text = repeating ? "Traseiro " + std::to_string(i % 7) : "Peça " + std::to_string(i);
                b.addText(text);
            }
        });
        ASSERT_EQ(rows->rowCount(), 5000);
        for (const int row : {0, 6, 7, 1023, 1024, 1025, 4999}) {
            const QString expected = repeating ? QStringLiteral("Traseiro %1").arg(row % 7) : QStringLiteral("Peça %1").arg(row);
            EXPECT_EQ(rows->asString(row, 0), expected) << row << (repeating ? " repeating" : " unique");
        }
    }
}

namespace {
// A part of a result: rows of (GRUPO text, NUMERO whole, ORIGEM text), sorted as the statement sorts.
struct PartRow {
    const char* grupo;  // nullptr: null
    std::int64_t numero;
    const char* origem;
};
// Every row must add exactly three cells, a null included, or the later cells would slip into the
// wrong columns. The rows must already be in GRUPO, NUMERO order, because merging relies on sorted
// parts.
std::unique_ptr<Dataset> part(std::initializer_list<PartRow> rows) {
    Dataset::Builder b({QStringLiteral("GRUPO"), QStringLiteral("NUMERO"), QStringLiteral("ORIGEM")}, {});
    for (const PartRow& row : rows) {
        if (row.grupo) b.addText(row.grupo);
        else b.addNull();
        b.addInteger(row.numero);
        b.addText(row.origem);
    }
    return b.finish();
}
// The datasets are moved in one at a time because an initializer list can only be copied from, and
// unique_ptr cannot be copied.
std::vector<std::unique_ptr<Dataset>> parts(std::unique_ptr<Dataset> a, std::unique_ptr<Dataset> b) {
    std::vector<std::unique_ptr<Dataset>> both;
    both.push_back(std::move(a));
    both.push_back(std::move(b));
    return both;
}
}  // namespace

// ORIGEM labels each row with its part and place, so the joined labels show the order directly.
// Only GRUPO and NUMERO are keys: a1 and b1 tie on ("Dianteiro", 2) and the earlier part goes
// first, Traseiro 1 precedes Traseiro 10, and among the null groups b5 with 0 precedes a5 with 1.
TEST(Dataset, PartsMergeInTheStatementsOrderWithNullsLastAndTiesFromTheEarlierPart) {
    // "\uFFFD" sorts before "😀" by code point (and by UTF-8 byte), though not by UTF-16 unit.
    auto merged = Dataset::mergeSorted(parts(part({{"Dianteiro", 2, "a1"},
                                                   {"Dianteiro", 7, "a2"},
                                                   {"Traseiro", 1, "a3"},
                                                   {"\xEF\xBF\xBD", 1, "a4"},
                                                   {nullptr, 1, "a5"}}),
                                             part({{"Dianteiro", 2, "b1"},
                                                   {"Ponta de Agulha", 0, "b2"},
                                                   {"Traseiro", 10, "b3"},
                                                   {"\xF0\x9F\x98\x80", 0, "b4"},
                                                   {nullptr, 0, "b5"}})),
                                       {0, 1});
    ASSERT_NE(merged, nullptr);
    QStringList order;
    for (int row = 0; row < merged->rowCount(); ++row) order << merged->asString(row, 2);
    EXPECT_EQ(order.join(' '), "a1 b1 a2 b2 a3 b3 a4 b4 b5 a5");
    EXPECT_EQ(merged->asString(3, 0), "Ponta de Agulha");
    EXPECT_EQ(merged->asString(7, 0), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_TRUE(merged->isNull(8, 0));
    // The merged dataset starts on its first row, like one that came straight from a builder.
    EXPECT_EQ(merged->recNo(), 0);
}

TEST(Dataset, PartsAgreeOnTheirFieldTypesOrAreNotMerged) {
    using Fill = std::function<void(Dataset::Builder&)>;
    struct Case {
        const char* what;
        Fill first, second;
        std::optional<FieldType> merged;  // none: not mergeable
    };
    // A part with only nulls would be String by itself, but it takes the type of the other part.
    // Whole numbers widen to Double, while numbers or dates against text have no common order, so
    // the merge returns null.
    const Case cases[] = {
        {"all nulls in one part", [](auto& b) { b.addNull(); }, [](auto& b) { b.addText("2026-11-03 00:00:00"); }, FieldType::DateTimeStamp},
        {"whole numbers and decimals", [](auto& b) { b.addInteger(3); }, [](auto& b) { b.addReal(2.5); }, FieldType::Double},
        {"numbers and texts", [](auto& b) { b.addInteger(3); }, [](auto& b) { b.addText("x"); }, std::nullopt},
        {"dates and texts", [](auto& b) { b.addText("2026-11-03 00:00:00"); }, [](auto& b) { b.addText("x"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        auto merged = Dataset::mergeSorted(parts(column({}, c.first), column({}, c.second)), {0});
        ASSERT_EQ(merged != nullptr, c.merged.has_value()) << c.what;
        if (!merged) continue;
        EXPECT_STREQ(fieldTypeName(merged->field(0).type), fieldTypeName(*c.merged)) << c.what;
        EXPECT_EQ(merged->rowCount(), 2) << c.what;
    }
    auto dates = Dataset::mergeSorted(parts(column({}, [](auto& b) { b.addNull(); }),
                                            column({}, [](auto& b) { b.addText("2026-11-03 00:00:00"); })),
                                      {0});
    // The null comes from the first part yet ends up last, and the date is still read as a date
    // rather than as its stored text.
    EXPECT_EQ(dates->asString(0, 0), "03/11/2026");
    EXPECT_TRUE(dates->isNull(1, 0));
}

TEST(Dataset, MergedTextsReadBackWhetherTheirPartsSharedThemOrNot) {
    // The first part's codes never repeat (kept as they came), the second's do (shared); both in
    // text order, their values interleave.
    auto code = [](int n) { return QStringLiteral("Peça %1").arg(n, 5, 10, QLatin1Char('0')); };
    std::vector<QString> first, second, expected;
    for (int i = 0; i < 3000; ++i) {
        first.push_back(code(2 * i + 1));
        // The first part holds the odd numbers 1 to 5999; the second holds 0, 200 and so on up to
        // 5800, each 100 times. Odd and even never meet, so no tie depends on which part comes
        // first.
        second.push_back(code(2 * (i / 100) * 100));
    }
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(expected));
    auto texts = [](const std::vector<QString>& values) {
        return column({DriverType::String}, [&](Dataset::Builder& b) {
            for (const QString& value : values) b.addText(value.toStdString());
        });
    };
    auto merged = Dataset::mergeSorted(parts(texts(first), texts(second)), {0});
    ASSERT_EQ(merged->rowCount(), 6000);
    for (int row = 0; row < 6000; ++row) ASSERT_EQ(merged->asString(row, 0), expected[row]) << row;
}
