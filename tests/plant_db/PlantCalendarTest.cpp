// Calendar days of the generator and the database's date-time text.

#include <gtest/gtest.h>

#include "plant_db/PlantCalendar.h"
#include "plant_db/Prng.h"

namespace r14::plantdb {
namespace {

// Pins down the date arithmetic and the random numbers the generator builds on. Day::parse yields
// an empty optional for bad text, and a parsed Day gives its day number, its date-time text and
// nearby days. Prng must repeat its sequence for a seed, and AtLeastOnce draws from a Prng its
// caller passes in.
TEST(Day, ParsesAndWritesDates) {
    struct Case {
        const char* iso;
        int seconds;
        const char* text;
    };
    // The seconds count from midnight: 3723 is 1 h 2 min 3 s, 45296 is 12 h 34 min 56 s, and 86399
    // is the last second of a day.
    const Case cases[] = {
        {"2026-11-02", 0, "2026-11-02 00:00:00"},
        {"2024-02-29", 86399, "2024-02-29 23:59:59"},
        {"1999-12-31", 3723, "1999-12-31 01:02:03"},
        {"2000-03-01", 45296, "2000-03-01 12:34:56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        const auto day = Day::parse(c.iso);
        ASSERT_TRUE(day.has_value());
        EXPECT_EQ(day->iso(), c.iso);
        EXPECT_EQ(day->at(c.seconds), c.text);
    }
    EXPECT_EQ(Day::parse("1970-01-01")->number(), 0);
    EXPECT_EQ(Day::parse("2026-11-02")->plus(30).iso(), "2026-12-02");
    // 2026 is not a leap year, so the day before 1 March is the 28th.
    EXPECT_EQ(Day::parse("2026-03-01")->plus(-1).iso(), "2026-02-28");
}

TEST(Day, RefusesWhatIsNotADate) {
    // Parsing is strict in form and in calendar: a one-digit day, a trailing time, month 13 and 31
    // April are all refused.
    for (const char* text : {"", "2026-11-2", "02/11/2026", "2026-13-01", "2026-02-29", "2026-04-31", "abcd-ef-gh",
                             "2026-11-02 00:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Day::parse(text).has_value());
    }
}

TEST(Day, KnowsSundaysAndWorkingDays) {
    struct Case {
        const char* day;
        bool sunday;
        const char* nextWorkingDay;
    };
    // Only Sunday is skipped: Friday the 6th leads to Saturday the 7th, and Saturday to Monday the
    // 9th.
    const Case cases[] = {
        {"2026-11-01", true, "2026-11-02"},
        {"2026-11-06", false, "2026-11-07"},
        {"2026-11-07", false, "2026-11-09"},
        {"1970-01-04", true, "1970-01-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const Day day = *Day::parse(c.day);
        EXPECT_EQ(day.isSunday(), c.sunday);
        EXPECT_EQ(day.nextWorkingDay().iso(), c.nextWorkingDay);
    }
}

TEST(Prng, TheHighProductOf32BitTargetsIsTheSameAsWith128Bits) {
    // These values lie around the 32-bit boundary and at the top of the range, where carries
    // between partial products matter. For example, 0x100000000 squared is 2^64, whose high half
    // is 1.
    const std::uint64_t values[] = {0, 1, 2, 0xffffffffu, 0x100000000u, 0x123456789abcdef0u, 0xfffffffffffffffeu, 0xffffffffffffffffu};
    for (const std::uint64_t a : values)
        for (const std::uint64_t b : values)
            EXPECT_EQ(Prng::highProductBy32Bits(a, b), Prng::highProduct(a, b)) << a << " x " << b;
    Prng prng(7);
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t a = prng.next(), b = prng.next();
        EXPECT_EQ(Prng::highProductBy32Bits(a, b), Prng::highProduct(a, b));
    }
}

TEST(Prng, RepeatsItsSequenceForASeed) {
    Prng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        // One differing draw in a hundred is enough; equal values at a single position would not
        // be an error.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Prng, StaysWithinItsBounds) {
    Prng prng(1);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t value = prng.between(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
        // Both ends belong to the range, so each of -3 and 3 must turn up within the 2000 draws.
        low = low || value == -3;
        high = high || value == 3;
        const double unit = prng.unit();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(prng.between(5, 5), 5);
}

TEST(AtLeastOnce, HappensTheFirstTimeItIsAsked) {
    Prng prng(3);
    // With probability 0 the first call still answers true, and no later one does.
    AtLeastOnce never(0.0);
    EXPECT_TRUE(never.next(prng));
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(never.next(prng));
}

}  // namespace
}  // namespace r14::plantdb
