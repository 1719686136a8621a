#pragma once
// What the Oracle-dialect adapter must do with any text at all: translate it or refuse it with a
// DialectError, nothing else. A translation lists the statement's bind variables; its SQLite text
// goes through positionalBinds (the ODBC path's step) with the same variables, and SQLite parses it.

#include <stdexcept>
#include <string_view>

namespace r14::fuzz {

// A property of the adapter that did not hold. Any other exception than DialectError escapes
// checkAdapter as it is, and is a finding too.
class Finding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

void checkAdapter(std::string_view text);

}  // namespace r14::fuzz
