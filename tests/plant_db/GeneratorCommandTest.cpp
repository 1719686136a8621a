// r14-plantgen's command line: every number in its range, no two options for the same thing, the
// passwords from a file or the environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "PlantFixture.h"
#include "plant_db/PlantGenerator.h"
#include "support/Environment.h"

namespace r14::plantdb::testing {
namespace {

using Arguments = std::vector<std::string>;

// Adds the required output file, so that a refusal in a test comes from the option being tested
// and not from a missing --out. The list is taken by value, which leaves the caller's arguments
// unchanged.
Arguments withOut(Arguments arguments) {
    arguments.insert(arguments.end(), {"--out", "plant.db"});
    return arguments;
}

// The environment variables of the secrets, unset for the test and restored after it.
class PlantgenCommandLine : public ::testing::Test {
protected:
    // Clears both variables, so a password set in the environment of the test run cannot decide a
    // result.
    void SetUp() override {
        for (const char* name : {kPasswordVariable, kRolePasswordVariable}) r14::test::unsetVariable(name);
    }
    // Clearing again keeps a value set by one test from reaching the next.
    void TearDown() override { SetUp(); }
};

// Uses the largest values accepted: the seed is the highest unsigned 64-bit number, and 20001
// heads or 3661 days are refused in the next test.
TEST_F(PlantgenCommandLine, ReadsEveryOption) {
    const auto command = parseGeneratorCommand({"--seed", "18446744073709551615", "--heads-per-day", "20000", "--days",
                                                "3660", "--last-day", "2026-12-15", "--user", "R14X", "--out", "p.db"});
    EXPECT_EQ(command.options.seed, 18446744073709551615ULL);
    EXPECT_EQ(command.options.headsPerDay, 20000);
    EXPECT_EQ(command.options.days, 3660);
    EXPECT_EQ(command.options.lastDay, "2026-12-15");
    EXPECT_EQ(command.options.userName, "R14X");
    EXPECT_EQ(command.out, "p.db");
    // Help is the exception that needs no --out.
    EXPECT_TRUE(parseGeneratorCommand({"--seed", "5", "--help"}).help);
}

TEST_F(PlantgenCommandLine, RefusesANumberOutOfItsRangeOrNotWhollyDigitsNamingTheOption) {
    struct Case {
        const char* option;
        const char* value;
    };
    // Some values catch a careless conversion: 4294967297 is 2^32 + 1 and would turn into 1 if cut
    // to 32 bits, and 18446744073709551616 is one more than the seed can hold. Others start with
    // valid digits, such as "12abc" and "1.5", and must not be read as 12 or 1.
    const Case cases[] = {
        {"--days", "4294967297"}, {"--days", "0"},         {"--days", "3661"},   {"--days", "1.5"},
        {"--days", "12abc"},      {"--days", ""},          {"--days", " 3"},     {"--days", "+3"},
        {"--heads-per-day", "-1"}, {"--heads-per-day", "20001"}, {"--seed", "18446744073709551616"},
        {"--seed", "-1"},         {"--seed", "0x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        try {
            parseGeneratorCommand(withOut({c.option, c.value}));
            // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW
            // because the message has to name the option too.
            ADD_FAILURE() << "accepted";
        } catch (const GeneratorUsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.option), std::string::npos) << e.what();
        }
    }
}

TEST_F(PlantgenCommandLine, RefusesTwoOptionsForTheSameThing) {
    // Covers both kinds of clash: different options that settle the same value, and one option
    // given twice.
    const Arguments cases[] = {
        {"--first-day", "2026-12-01", "--last-day", "2026-12-05"},
        {"--password", "a", "--password-file", "f"},
        {"--role-password", "a", "--role-password-file", "f"},
        {"--days", "2", "--days", "3"},
        {"--out", "a.db", "--out", "b.db"},
    };
    for (const Arguments& arguments : cases) {
        SCOPED_TRACE(arguments[0] + " " + arguments[2]);
        EXPECT_THROW(parseGeneratorCommand(withOut(arguments)), GeneratorUsageError);
    }
    EXPECT_THROW(parseGeneratorCommand({"--days", "2"}), GeneratorUsageError);  // no --out
    // Here --out is the last word, so there is no value for it to take.
    EXPECT_THROW(parseGeneratorCommand({"--out"}), GeneratorUsageError);
}

TEST_F(PlantgenCommandLine, TakesThePasswordsFromAFileTheEnvironmentOrTheVisibleOption) {
    const std::string file = scratchPath("password.txt"), roleFile = scratchPath("role.txt");
    // Only the first line counts, and its "\r\n" is not part of the password.
    std::ofstream(file) << "da-primeira-linha\r\nsegunda linha\n";
    std::ofstream(roleFile) << "papel";  // no line end
    // Both variables stay set through all the cases, which shows that the file and the visible
    // option win over the environment.
    r14::test::setVariable(kPasswordVariable, "do-ambiente");
    r14::test::setVariable(kRolePasswordVariable, "papel-do-ambiente");
    struct Case {
        Arguments arguments;
        const char* password;
        const char* rolePassword;
    };
    const Case cases[] = {
        {{"--password-file", file, "--role-password-file", roleFile}, "da-primeira-linha", "papel"},
        {{}, "do-ambiente", "papel-do-ambiente"},
        {{"--password", "visivel", "--role-password", "papel-visivel"}, "visivel", "papel-visivel"},
    };
    for (const Case& c : cases) {
        const auto command = parseGeneratorCommand(withOut(c.arguments));
        EXPECT_EQ(command.options.userPassword, c.password);
        EXPECT_EQ(command.options.rolePassword, c.rolePassword);
    }
    // With the variables gone and no option given, the built-in demo passwords apply.
    SetUp();
    const auto demo = parseGeneratorCommand(withOut({}));
    EXPECT_EQ(demo.options.userPassword, "r14demo");
    EXPECT_EQ(demo.options.rolePassword, "torva");
    try {
        // A file that cannot be read is a usage error; it must not fall back to the demo password.
        parseGeneratorCommand(withOut({"--password-file", scratchPath("missing.txt")}));
        ADD_FAILURE() << "a missing file was read";
    } catch (const GeneratorUsageError& e) {
        EXPECT_NE(std::string(e.what()).find("--password-file"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace r14::plantdb::testing
