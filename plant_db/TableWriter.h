/*
 * The constructor builds and prepares the INSERT, and each insert call binds, runs and resets it,
 * so values must come in the order of the columns.
 */
#pragma once
// Inserts rows into one table through a single prepared statement.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plant_db/Sqlite.h"

namespace r14::plantdb {

class TableWriter {
public:
    TableWriter(sql::sqlite3* db, std::string_view table, std::initializer_list<std::string_view> columns)
        : table_(table), columns_(static_cast<int>(columns.size())) {
        std::string names, marks;
        for (std::string_view column : columns) {
            if (!names.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += column;
            marks += '?';
        }
        // Columns id and name end the text with (id, name) VALUES (?, ?).
        statement_ = sql::Statement(db, "INSERT INTO \"" + table_ + "\" (" + names + ") VALUES (" + marks + ")", true);
    }

    template <class... Values>
    void insert(const Values&... values) {
        // Checked at run time, before anything is bound.
        if (static_cast<int>(sizeof...(Values)) != columns_)
            throw std::logic_error("wrong number of values for " + table_);
        // The comma fold runs left to right, so the first value gets parameter 1.
        int index = 0;
        (statement_.bind(++index, values), ...);
        statement_.run();
        // A failed run throws, so only inserted rows are counted.
        ++rows_;
    }

    std::int64_t rows() const { return rows_; }

private:
    std::string table_;
    int columns_;
    sql::Statement statement_;
    std::int64_t rows_ = 0;
};

// Grams as the kilograms the database keeps (three decimals).
inline double kilograms(std::int64_t grams) { return static_cast<double>(grams) / 1000.0; }

}  // namespace r14::plantdb
