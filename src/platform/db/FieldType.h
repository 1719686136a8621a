#pragma once
// Types of dataset fields, and the mapping from what a driver reports to what the module reads.

#include <optional>

namespace r14::db {

// What a driver reports for a result column (named after the access layer's own type names).
enum class DriverType { Unknown, BCD, FmtBCD, Int32, Int64, Double, DateTime, String, Blob };

struct DriverColumnType {
    DriverType type = DriverType::Unknown;
    int precision = 0;
    int scale = 0;
};

// What a dataset field holds.
enum class FieldType { String, SByte, Int16, Int32, Int64, Double, FmtBCD, BCD, DateTimeStamp, Blob };

// The connection's own mapping rules: exact decimals with decimals become doubles, small whole
// numbers the smallest signed integer that holds them, date-times become time stamps. A type that
// matches no rule keeps what the driver reported.
FieldType mapDriverType(const DriverColumnType& column);

bool isNumeric(FieldType type);
bool isInteger(FieldType type);
const char* fieldTypeName(FieldType type);

}  // namespace r14::db
