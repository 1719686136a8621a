#include <gtest/gtest.h>

#include "platform/db/FieldType.h"

using namespace r14::db;

struct MappingCase {
    DriverColumnType source;
    FieldType expected;
};

class TypeMappingRules : public ::testing::TestWithParam<MappingCase> {};

TEST_P(TypeMappingRules, MapsTheDriverTypeAsTheConnectionRulesSay) {
    const MappingCase& c = GetParam();
    EXPECT_STREQ(fieldTypeName(mapDriverType(c.source)), fieldTypeName(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TypeMappingRules,
    ::testing::Values(
        // exact decimals with at least one decimal place are doubles
        MappingCase{{DriverType::FmtBCD, 10, 3}, FieldType::Double},
        MappingCase{{DriverType::FmtBCD, 0, 1}, FieldType::Double},
        MappingCase{{DriverType::FmtBCD, 38, 38}, FieldType::Double},
        // without decimal places a formatted BCD matches no rule
        MappingCase{{DriverType::FmtBCD, 10, 0}, FieldType::FmtBCD},
        // small whole numbers: the smallest signed integer of the rule
        MappingCase{{DriverType::BCD, 0, 0}, FieldType::SByte},
        MappingCase{{DriverType::BCD, 2, 0}, FieldType::SByte},
        MappingCase{{DriverType::BCD, 3, 0}, FieldType::Int16},
        MappingCase{{DriverType::BCD, 4, 0}, FieldType::Int16},
        MappingCase{{DriverType::BCD, 5, 0}, FieldType::Int32},
        MappingCase{{DriverType::BCD, 8, 0}, FieldType::Int32},
        // nine digits or more, or a scale, keep the driver's type
        MappingCase{{DriverType::BCD, 9, 0}, FieldType::BCD},
        MappingCase{{DriverType::BCD, 2, 1}, FieldType::BCD},
        MappingCase{{DriverType::DateTime, 0, 0}, FieldType::DateTimeStamp},
        MappingCase{{DriverType::Int64, 0, 0}, FieldType::Int64},
        MappingCase{{DriverType::String, 40, 0}, FieldType::String}));
