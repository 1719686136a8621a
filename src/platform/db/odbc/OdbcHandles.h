#pragma once
// unixODBC handles owned by RAII, the diagnostics a call leaves behind turned into the module's
// exceptions, and the connection string built from the connection settings.

#if defined(_WIN32)
// Windows' ODBC headers need its types first. Qt defines UNICODE, which would turn every ODBC
// call into its wide form: the module speaks the narrow (UTF-8) calls everywhere.
#include <windows.h>
#define SQL_NOUNICODEMAP
#endif
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ConnectionParams.h"

namespace r14::db::odbc {

class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

struct Diagnostic {
    std::string sqlState;
    std::string message;
};
std::vector<Diagnostic> diagnostics(const Handle& handle);

// What a failed call says, with `secret` (the password) blotted out wherever a driver echoes it.
std::string failureText(const std::vector<Diagnostic>& records, const std::string& secret);

// SQLSTATEs by which drivers say the session with the server is gone.
bool meansConnectionLost(const std::vector<Diagnostic>& records);

// An attribute value as ODBC wants it: in braces, with "}" doubled, when it holds ";", "{", "}"
// or blanks at either end; as it is otherwise.
std::string bracedValue(std::string_view value);

// The connection string for SQLDriverConnect: `SERVER NAME` is a data source name or a whole
// connection string (it holds "="); the user and the password are appended, braced.
std::string connectionString(const ConnectionParams& params);

}  // namespace r14::db::odbc
