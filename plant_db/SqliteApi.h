#pragma once
// SQLite's C API declared inside namespace sqlite_api, the way SOCI's SQLite backend declares it,
// so that the connection handles the database layer passes around are the same type here.
// Include this instead of <sqlite3.h>.

#include <cstdarg>

namespace sqlite_api {
#include <sqlite3.h>
}  // namespace sqlite_api
