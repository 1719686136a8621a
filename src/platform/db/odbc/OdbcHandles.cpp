/*
 * Wraps the driver manager's C calls: a handle is allocated in a constructor and freed in its
 * destructor, and the records a failed call leaves on it are read into plain structs. Those
 * structs are then either joined into one message or searched for signs of a dead session. The
 * records have to be read before another call on the same handle, because ODBC discards them at
 * that point. The connection string is built from the settings alone and touches no handle.
 */
#include "platform/db/odbc/OdbcHandles.h"

#include "platform/db/Backend.h"

namespace r14::db::odbc {

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    // Throwing here means the destructor does not run, so a constructed Handle holds an allocated
    // handle.
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) {
        handle_ = SQL_NULL_HANDLE;
        throw DatabaseError("ODBC: não foi possível alocar um handle (o gerenciador de drivers unixODBC está instalado?)");
    }
}

Handle::~Handle() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
}

std::vector<Diagnostic> diagnostics(const Handle& handle) {
    std::vector<Diagnostic> records;
    // ODBC numbers records from 1. The loop normally ends when no record is left; the bound stops
    // it after 19.
    for (SQLSMALLINT record = 1; record < 20; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        std::vector<SQLCHAR> text(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handle.type(), handle.get(), record, state, &nativeError, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
        // length is the full message length without its terminator: a 1500-byte message is cut in
        // the 1024-byte buffer, then read again into 1501 bytes. Reading by number does not
        // consume the record.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<std::size_t>(length) + 1);
            rc = SQLGetDiagRec(handle.type(), handle.get(), record, state, &nativeError, text.data(),
                               static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        records.push_back({reinterpret_cast<const char*>(state),
                           std::string(reinterpret_cast<const char*>(text.data()),
                                       std::min<std::size_t>(static_cast<std::size_t>(length), text.size() - 1))});
    }
    return records;
}

std::string failureText(const std::vector<Diagnostic>& records, const std::string& secret) {
    std::string text;
    for (const Diagnostic& record : records) {
        std::string message = record.message;
        // psqlODBC joins its own line to libpq's message with ";\n".
        for (auto at = message.find("\n;\n"); at != std::string::npos; at = message.find("\n;\n", at))
            message.replace(at, 3, "\n");
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ' || message.back() == ';'))
            message.pop_back();
        // A message already contained in the gathered text is dropped, even when it is only part
        // of a longer one.
        if (message.empty() || text.find(message) != std::string::npos) continue;
        if (!text.empty()) text += "\n";
        text += message;
    }
    if (text.empty()) text = "ODBC: falha sem diagnóstico do driver";
    if (!secret.empty()) {
        // The search resumes after the three asterisks. A secret made of asterisks would otherwise
        // match its own replacement and never finish.
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text;
}

bool meansConnectionLost(const std::vector<Diagnostic>& records) {
    for (const Diagnostic& record : records) {
        const std::string_view state = record.sqlState;
        // 08xxx: connection exception; 57P01-57P03: the server is shutting down or not ready.
        if (state.starts_with("08") || state.starts_with("57P")) return true;
        // libpq's words when the server vanished without a goodbye (psqlODBC reports them as HY000).
        if (record.message.find("server closed the connection") != std::string::npos ||
            record.message.find("no connection to the server") != std::string::npos)
            return true;
    }
    return false;
}

std::string bracedValue(std::string_view value) {
    const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain) return std::string(value);
    // For example, a;b}c becomes {a;b}}c}.
    std::string braced = "{";
    for (char c : value) {
        braced.push_back(c);
        if (c == '}') braced.push_back('}');
    }
    braced.push_back('}');
    return braced;
}

std::string connectionString(const ConnectionParams& params) {
    const std::string database = params.database.trimmed().toStdString();
    // Trailing semicolons are removed first because each appended attribute brings its own. An
    // empty user or password adds no attribute at all.
    std::string text = database.find('=') != std::string::npos ? database : "DSN=" + bracedValue(database);
    while (!text.empty() && text.back() == ';') text.pop_back();
    if (!params.userName.isEmpty()) text += ";UID=" + bracedValue(params.userName.toStdString());
    if (!params.password.isEmpty()) text += ";PWD=" + bracedValue(params.password.toStdString());
    return text;
}

}  // namespace r14::db::odbc
