// Logging on to the embedded plant database, and the plant's functions and procedures as SQLite
// user functions bound to the connection's session.

#include <QString>
#include <memory>
#include <stdexcept>

#include "plant_db/PasswordHash.h"
#include "plant_db/PlantDatabase.h"
#include "plant_db/Session.h"
#include "plant_db/Sqlite.h"

namespace r14::plantdb {

namespace {

using namespace sqlite_api;

// A failure reported to SQL the way Oracle words it.
class OracleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shared by an unknown user, an empty name and a wrong password, so the message does not tell
// which of them it was.
constexpr const char* kLogonDenied = "ORA-01017: invalid username/password; logon denied";

// Names are compared without regard to case or surrounding blanks: " torva_user " becomes
// "TORVA_USER". Going through QString also raises accented letters, which a bytewise conversion of
// UTF-8 would miss.
std::string oracleName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed().toUpper().toStdString();
}

// The stored hash of an account (a user or a role), none when there is no such account.
std::optional<PasswordHash> storedHash(sqlite3* db, std::string_view table, std::string_view keyColumn,
                                       const std::string& name) {
    // Table and column names cannot be bound as parameters, so they are pasted in and must be
    // constants of this code; the account name is bound. The quotes are needed because the table's
    // name contains a dot, which SQLite would otherwise read as schema and table.
    sql::Statement statement(db, "SELECT SAL, HASH_SENHA, ITERACOES FROM \"" + std::string(table) + "\" WHERE " +
                                     std::string(keyColumn) + " = ?1");
    statement.bind(1, name);
    if (!statement.step()) return std::nullopt;
    // The column numbers follow the order of the SELECT list above.
    return PasswordHash{statement.text(0), statement.text(1), static_cast<int>(statement.integer(2))};
}

// --- arguments -------------------------------------------------------------------------------

std::optional<std::int64_t> integerArgument(sqlite3_value* value) {
    // sqlite3_value_numeric_type first tries to turn text into a number, so '12' arrives here as
    // an integer and the text case is left with what is not numeric.
    switch (sqlite3_value_numeric_type(value)) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_INTEGER: return sqlite3_value_int64(value);
        case SQLITE_FLOAT: {
            const double number = sqlite3_value_double(value);
            // Accepts a floating value only if it survives the round trip: 3.0 gives 3, while 2.5
            // is cut to 2, differs and raises the error.
            const auto whole = static_cast<std::int64_t>(number);
            if (static_cast<double>(whole) != number) throw OracleError("ORA-06502: PL/SQL: numeric or value error");
            return whole;
        }
        case SQLITE_TEXT:
            if (sqlite3_value_bytes(value) == 0) return std::nullopt;  // '' is NULL in Oracle
            throw OracleError("ORA-01722: invalid number");
        default: throw OracleError("ORA-06502: PL/SQL: numeric or value error");
    }
}

std::optional<std::string> textArgument(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_NULL) return std::nullopt;
    // The text must be fetched before its size: sqlite3_value_text may convert the value, and
    // sqlite3_value_bytes then counts the bytes of the converted text. Numbers are therefore
    // accepted as text too. An empty string counts as NULL, as in integerArgument.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    if (!text || size == 0) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(size));
}

// SQLITE_TRANSIENT makes SQLite copy the text at once; callers pass temporaries that are gone
// after the call.
void resultText(sqlite3_context* context, const std::optional<std::string>& text) {
    if (!text) sqlite3_result_null(context);
    else sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// --- the functions ---------------------------------------------------------------------------

using Body = void (*)(Session&, sqlite3_context*, sqlite3_value**);

// The user data is the heap-allocated shared_ptr that define registered, hence the two
// dereferences. It lives as long as the function's registration.
Session& sessionOf(sqlite3_context* context) {
    return **static_cast<std::shared_ptr<Session>*>(sqlite3_user_data(context));
}

// Turns a Body into a callback with the signature SQLite expects, one instance per function.
// Exceptions must not pass through SQLite's C code, so they end here and become the SQL
// statement's error. The argument count is ignored because SQLite already holds callers to the
// count registered in kFunctions.
template <Body body>
void call(sqlite3_context* context, int, sqlite3_value** arguments) {
    try {
        body(sessionOf(context), context, arguments);
    } catch (const std::exception& e) {
        // SQLite copies the message, so it may go away with the exception; -1 means it is read up
        // to its terminating zero.
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "ORA-06550: unexpected failure", -1);
    }
}

// A NULL role or password is treated as an empty one and goes through the same check. An unknown
// role and a wrong password give the same error, and the session changes only after the password
// has matched.
void setRole(Session& session, sqlite3_context* context, sqlite3_value** arguments) {
    const std::string role = oracleName(textArgument(arguments[0]).value_or(""));
    const std::string password = textArgument(arguments[1]).value_or("");
    const auto stored = storedHash(sqlite3_context_db_handle(context), "SEGURANCA.PAPEL_BANCO", "NOME_PAPEL", role);
    if (!stored || !passwordMatches(password, *stored))
        throw OracleError("ORA-01979: missing or invalid password for role '" + role + "'");
    session.enableRole(role);
    sqlite3_result_null(context);
}

void setNlsParameters(Session& session, sqlite3_context* context, sqlite3_value**) {
    session.applyPlantNlsParameters();
    sqlite3_result_null(context);
}

// NULL or '' is handed to the session as an empty optional rather than refused.
void setCompany(Session& session, sqlite3_context* context, sqlite3_value** arguments) {
    session.setWorkingCompany(integerArgument(arguments[0]));
    sqlite3_result_null(context);
}

void getCompany(Session& session, sqlite3_context* context, sqlite3_value**) {
    if (const auto company = session.workingCompany()) sqlite3_result_int64(context, *company);
    else sqlite3_result_null(context);
}

// Answers 0 for a NULL company instead of NULL, so a condition on the result is never unknown.
void companyPermission(Session& session, sqlite3_context* context, sqlite3_value** arguments) {
    const auto company = integerArgument(arguments[0]);
    sqlite3_result_int(context, company && session.companyRights().allows(*company) ? 1 : 0);
}

void orderInvoices(Session& session, sqlite3_context* context, sqlite3_value** arguments) {
    const auto order = integerArgument(arguments[0]);
    if (!order) sqlite3_result_null(context);
    else resultText(context, session.orderInvoices().invoiceNumber(*order));
}

// Without a carcass number, or with sides that parseCarcassSides does not accept, the answer is
// NULL. The third argument may be NULL and is passed on as an empty optional; it is read last, so
// a malformed one raises an error only when the first two are usable.
void conformingDestinations(Session& session, sqlite3_context* context, sqlite3_value** arguments) {
    const auto carcass = integerArgument(arguments[0]);
    const auto sidesText = textArgument(arguments[1]);
    const auto sides = sidesText ? parseCarcassSides(*sidesText) : std::nullopt;
    if (!carcass || !sides) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, session.destinationConformity().destinations(*carcass, *sides, integerArgument(arguments[2])));
}

struct FunctionDefinition {
    const char* name;
    int arguments;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// The counts must cover what each body reads, because the bodies index their arguments without
// checking.
constexpr FunctionDefinition kFunctions[] = {
    {"ORA_SET_ROLE", 2, &call<setRole>},
    {"TORVA__SET_NLS_PARAMETERS", 0, &call<setNlsParameters>},
    {"TORVA__PKG_TORVA__SET_EMPRESA", 1, &call<setCompany>},
    {"TORVA__PKG_TORVA__GET_EMPRESA", 0, &call<getCompany>},
    {"TORVA__PERMISSAO_EMPRESA", 1, &call<companyPermission>},
    {"TORVA_VEN__NOTAS_PEDIDO", 1, &call<orderInvoices>},
    {"TORVA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO", 3, &call<conformingDestinations>},
};

void deleteSessionReference(void* reference) { delete static_cast<std::shared_ptr<Session>*>(reference); }

void define(sqlite3* db, const FunctionDefinition& definition, const std::shared_ptr<Session>& session) {
    // Each registration holds the session; the last one dropped (connection closed) destroys it.
    auto* reference = new std::shared_ptr<Session>(session);
    // When the registration fails, SQLite itself calls deleteSessionReference, so the error path
    // must not delete the reference again.
    const int rc = sqlite3_create_function_v2(db, definition.name, definition.arguments, SQLITE_UTF8, reference,
                                              definition.function, nullptr, nullptr, &deleteSessionReference);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("Não foi possível registrar ") + definition.name + ": " + sqlite3_errmsg(db));
}

int onTrace(unsigned event, void*, void* connection, void*) {
    // The connection is closing: finalize the session's statements, or SQLite would keep it open.
    if (event == SQLITE_TRACE_CLOSE) session_registry::releaseStatements(static_cast<sqlite3*>(connection));
    return 0;
}

}  // namespace

// Checks the account first and prepares the connection afterwards: until the password has matched,
// no function is registered and no session exists. Failures are reported by exception.
void logOn(sqlite_api::sqlite3* db, const std::string& userName, const std::string& password) {
    if (!db) throw std::invalid_argument("logOn: no connection");
    const std::string user = oracleName(userName);
    std::optional<PasswordHash> stored;
    try {
        stored = storedHash(db, "SEGURANCA.USUARIO_BANCO", "NOME_USUARIO", user);
    } catch (const sql::Error&) {
        // The connection's last result still tells a file that a writer holds locked (after the
        // connection's busy timeout) from one that has no plant's accounts.
        const int code = sqlite3_errcode(db) & 0xff;
        // The mask reduces an extended code to its primary one: SQLITE_BUSY_SNAPSHOT, 517, becomes
        // 5, SQLITE_BUSY.
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw std::runtime_error(std::string("O arquivo da planta está bloqueado por outro programa que o está "
                                                 "alterando. Tente de novo quando esse programa terminar (") +
                                     sqlite3_errmsg(db) + ")");
        throw std::runtime_error("ORA-01034: ORACLE not available (the file is not a plant database)");
    }
    // The test for a stored hash must stand before passwordMatches, which dereferences it.
    if (user.empty() || !stored || !passwordMatches(password, *stored)) throw std::runtime_error(kLogonDenied);

    // The plant's schema indexes every join the module's statements make. SQLite's automatic
    // indexes would only mislead the planner on the report's twenty-table joins: it takes an
    // automatic index on a column of few values (a carcass' company) for a selective one.
    sql::execScript(db, "PRAGMA automatic_index = OFF");

    // This local pointer ends with the function; from then on the registrations made by define
    // keep the session alive.
    auto session = std::make_shared<Session>(db, user);
    for (const FunctionDefinition& definition : kFunctions) define(db, definition, session);
    // The registry gets a plain pointer and does not own the session. The close event set up next
    // lets it release the session's statements.
    session_registry::enter(db, session.get());
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, &onTrace, nullptr);
}

std::optional<SessionInfo> sessionInfo(sqlite_api::sqlite3* db) { return session_registry::info(db); }

}  // namespace r14::plantdb
