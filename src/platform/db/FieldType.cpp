/*
 * Translates the type, precision and scale a driver reports for a column into the type a dataset
 * field holds. mapDriverType tries the rule table from top to bottom and returns the first match;
 * a column that no rule covers goes through the one-to-one switch in unmapped. The remaining
 * functions work on the resulting type alone.
 */
#include "platform/db/FieldType.h"

namespace r14::db {

namespace {
// A row applies when the source type is equal and both figures lie in their ranges. BCD with
// precision 4 and scale 0 becomes Int16, while BCD with precision 9, or with scale 2, matches no
// row and stays BCD.
struct Rule {
    DriverType source;
    int minPrecision, maxPrecision;
    int minScale, maxScale;
    FieldType target;
};
// Bounds are inclusive; -1 means any.
constexpr Rule kRules[] = {
    {DriverType::FmtBCD, 0, 38, 1, 38, FieldType::Double},
    {DriverType::BCD, 0, 2, 0, 0, FieldType::SByte},
    {DriverType::BCD, 3, 4, 0, 0, FieldType::Int16},
    {DriverType::BCD, 5, 8, 0, 0, FieldType::Int32},
    {DriverType::DateTime, -1, -1, -1, -1, FieldType::DateTimeStamp},
};

// A negative bound opens its own side only, so the other one is still checked.
bool within(int value, int low, int high) {
    return (low < 0 || value >= low) && (high < 0 || value <= high);
}

FieldType unmapped(DriverType type) {
    switch (type) {
        case DriverType::BCD: return FieldType::BCD;
        case DriverType::FmtBCD: return FieldType::FmtBCD;
        case DriverType::Int32: return FieldType::Int32;
        case DriverType::Int64: return FieldType::Int64;
        case DriverType::Double: return FieldType::Double;
        case DriverType::DateTime: return FieldType::DateTimeStamp;
        case DriverType::Blob: return FieldType::Blob;
        case DriverType::String:
        case DriverType::Unknown: return FieldType::String;
    }
    // Reached only by a value outside the enumerators, since the switch names each of them.
    return FieldType::String;
}
}  // namespace

FieldType mapDriverType(const DriverColumnType& column) {
    for (const Rule& rule : kRules) {
        if (rule.source == column.type && within(column.precision, rule.minPrecision, rule.maxPrecision) &&
            within(column.scale, rule.minScale, rule.maxScale))
            return rule.target;
    }
    return unmapped(column.type);
}

bool isInteger(FieldType type) {
    switch (type) {
        case FieldType::SByte:
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::BCD: return true;
        default: return false;
    }
}

bool isNumeric(FieldType type) {
    return isInteger(type) || type == FieldType::Double || type == FieldType::FmtBCD;
}

const char* fieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::String: return "String";
        case FieldType::SByte: return "SByte";
        case FieldType::Int16: return "Int16";
        case FieldType::Int32: return "Int32";
        case FieldType::Int64: return "Int64";
        case FieldType::Double: return "Double";
        case FieldType::FmtBCD: return "FmtBCD";
        case FieldType::BCD: return "BCD";
        case FieldType::DateTimeStamp: return "DateTimeStamp";
        case FieldType::Blob: return "Blob";
    }
    return "?";
}

}  // namespace r14::db
