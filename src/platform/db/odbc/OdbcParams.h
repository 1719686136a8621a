#pragma once
// The statement's parameters bound by position: each "?" gets the value of the parameter it
// stands for, typed as the parameter was given; the values live as long as this object.

#include <deque>
#include <string>
#include <vector>

#include "platform/db/Param.h"
#include "platform/db/odbc/OdbcResult.h"

namespace r14::db::odbc {

class BoundParams {
public:
    // `datesAsText`: dates travel in the database layer's text form (SQLite keeps dates as text).
    BoundParams(const Handle& statement, const std::vector<std::string>& positions, const ParamList& params,
                bool datesAsText, const FailureCheck& check);

private:
    struct Slot {
        std::int64_t integer = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT stamp{};
        std::string text;
        SQLLEN indicator = 0;
    };
    std::deque<Slot> slots_;
};

}  // namespace r14::db::odbc
