// USER and SYSDATE, and the clock override used by tests of other modules.

#include "platform/db/oracle/OracleTestDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include "support/Environment.h"

namespace r14::db::oracle::testing {
namespace {

// Name of the environment variable that ClockOffset sets and clears to shift SYSDATE.
constexpr const char* kOffsetVariable = "R14_SYSDATE_OFFSET_SECONDS";

// Shifts the clock for one scope: the constructor sets the variable and the destructor removes it,
// so an ASSERT that returns early leaves no shift behind for later tests. The destructor unsets
// instead of restoring, so keep one instance alive at a time. Copying is deleted because a copy's
// destructor would end the shift early.
class ClockOffset {
public:
    explicit ClockOffset(long seconds) { r14::test::setVariable(kOffsetVariable, std::to_string(seconds).c_str()); }
    ~ClockOffset() { r14::test::unsetVariable(kOffsetVariable); }
    ClockOffset(const ClockOffset&) = delete;
    ClockOffset& operator=(const ClockOffset&) = delete;
};

std::time_t parseLocal(const std::string& stored)
{
    std::tm tm{};
    // -1 lets mktime work out daylight saving for the shifted date, which may fall in another
    // season than today.
    tm.tm_isdst = -1;
    // Text without all six fields gives 0, the epoch, which is far from any expected time and so
    // fails the comparison.
    if (std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec) != 6)
        return 0;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return std::mktime(&tm);
}

std::string text(const Value& v) { return std::get<std::string>(v.v); }

TEST(SessionValues, UserIsTheConnectionsUserUpperCased)
{
    OracleDb db("joão_r14");
    EXPECT_EQ(db.eval("USER"), Value("JOÃO_R14"));
    EXPECT_EQ(db.eval("TRIM(USER)"), Value("JOÃO_R14"));
}

TEST(SessionValues, SysdateIsLocalTimeToTheSecondShiftedByTheOffsetReadOnEveryCall)
{
    OracleDb db;
    // Three days back, then 400 days and an hour ahead, on one open database: an offset remembered
    // from the first round would fail the second.
    for (long offset : {-3L * 86400, 400L * 86400 + 3600}) {
        ClockOffset shifted(offset);
        const std::string now = text(db.eval("SYSDATE"));
        ASSERT_EQ(now.size(), 19u) << now;
        // Two seconds of tolerance, because the clock may tick between the query and std::time.
        EXPECT_NEAR(static_cast<double>(parseLocal(now)), static_cast<double>(std::time(nullptr) + offset), 2.0) << now;
    }
}

TEST(SessionValues, ToDateTakesMissingYearAndMonthFromTheClock)
{
    OracleDb db;
    // Forty days is longer than any month, so the shifted month differs from the real one and a
    // conversion that ignored the offset would be noticed.
    ClockOffset shifted(-40L * 86400);
    const std::string today = text(db.eval("SYSDATE"));
    // The first 8 characters are year and month with their dashes, as in "2024-03-"; day, hour and
    // minute come from the input and the seconds become 00.
    EXPECT_EQ(db.eval("TO_DATE('15 08:30', 'DD HH24:MI')"), Value(today.substr(0, 8) + "15 08:30:00"));
}

}  // namespace
}  // namespace r14::db::oracle::testing
