/*
 * Runs statements through an ODBC driver, against an Oracle server or a SQLite plant database.
 * connect() opens the connection, finds out which database answered and, for SQLite, logs on
 * through the plant's extension. After that a fetch or execute takes its text from
 * statementText(), which translates for SQLite only, and passes it to run(), which prepares, binds
 * and executes. Driver errors on a statement end in fail(), which tells a failed statement from a
 * lost connection; once lost, statements are refused until connect() succeeds again.
 */
#include "platform/db/odbc/OdbcBackend.h"

#include <optional>

#include "platform/db/BlockFetch.h"
#include "platform/db/SqliteStatements.h"
#include "platform/db/odbc/OdbcHandles.h"
#include "platform/db/odbc/OdbcParams.h"
#include "platform/db/odbc/OdbcResult.h"
#include "platform/db/oracle/OracleDialect.h"

namespace r14::db {

using namespace odbc;

namespace {

// AsWritten comes from the connection settings, without asking the driver; the other two come from
// the name the driver reports.
enum class Dialect { Oracle, Sqlite, AsWritten };

// Empty when the driver does not answer; dialectOf() then refuses the source as unidentified.
std::string dbmsName(const Handle& connection) {
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(connection.get(), SQL_DBMS_NAME, name, sizeof name, &length))) return {};
    return reinterpret_cast<const char*>(name);
}

Dialect dialectOf(const std::string& dbms) {
    const QString name = QString::fromStdString(dbms);
    if (name.contains(QLatin1String("Oracle"), Qt::CaseInsensitive)) return Dialect::Oracle;
    if (name.contains(QLatin1String("SQLite"), Qt::CaseInsensitive)) return Dialect::Sqlite;
    throw DatabaseError("A fonte de dados ODBC é um banco " + (dbms.empty() ? std::string("não identificado") : dbms) +
                        ", que este módulo não atende: aponte-a para o Oracle da planta ou para o banco embutido SQLite.");
}

}  // namespace

struct OdbcBackend::Impl {
    // Declared before the connection, so it is destroyed after it: ODBC wants the connection
    // handle gone before its environment.
    std::unique_ptr<Handle> environment;
    std::unique_ptr<Handle> connection;
    Dialect dialect = Dialect::Oracle;
    std::string password;  // only to blot it out of what drivers say
    int blockRows = kDefaultFetchBlockRows;
    FetchProgress progress;
    // The reader keeps a pointer to this Impl, which therefore must not be copied or moved.
    SqliteTranslations translations{[this](const std::string& table) { return tableColumns(table); }};
    // Set by fail() and cleared only by a successful SQLDriverConnect; disconnect() leaves it as
    // it is.
    bool lost = false;

    // A driver that cannot answer the question counts as alive, so the decision then rests on the
    // diagnostic records alone.
    bool deadConnection() const {
        SQLUINTEGER dead = SQL_CD_FALSE;
        return connection && SQL_SUCCEEDED(SQLGetConnectAttr(connection->get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
               dead == SQL_CD_TRUE;
    }

    // The records are read before the connection is questioned, because a further ODBC call on the
    // same handle would replace them.
    [[noreturn]] void fail(const Handle& handle) {
        const auto records = diagnostics(handle);
        const std::string text = failureText(records, password);
        if (meansConnectionLost(records) || deadConnection()) {
            lost = true;
            throw ConnectionLost(text);
        }
        throw DatabaseError(text);
    }

    // SQL_SUCCESS_WITH_INFO passes, but SQL_NO_DATA counts as a failure here: callers that expect
    // it must test for it first. The returned function points to this Impl and must not outlive
    // it.
    FailureCheck check() {
        return [this](SQLRETURN rc, const Handle& handle) {
            if (!SQL_SUCCEEDED(rc)) fail(handle);
        };
    }

    std::string statementText(const QString& sql, const ParamList& params) {
        if (dialect == Dialect::Sqlite) return translations.translate(sql, params);
        return sql.toStdString();
    }

    TableColumns tableColumns(const std::string& table) {
        ParamList params{Param(QStringLiteral("TABELA"))};
        params[0].setAsString(QString::fromStdString(table));
        // Calls the inner fetch directly, past statementText(): this runs while a translation is
        // being made, and the text is already SQLite's.
        const auto rows = fetch(kTableColumnsSql, params, false);
        TableColumns columns;
        for (int row = 0; row < rows->rowCount(); ++row)
            columns.emplace_back(rows->asString(row, 0).toStdString(), rows->asString(row, 1).toStdString());
        return columns;
    }

    // Prepares and runs one statement; the handle comes back with its result open (if any).
    std::unique_ptr<Handle> run(const std::string& text, const ParamList& params, std::optional<BoundParams>& bound) {
        if (!connection || lost) throw DatabaseError("Conexão com o banco de dados não está aberta");
        oracle::PositionalStatement statement;
        try {
            // ODBC knows only positional markers, so the named binds become markers, and the list
            // of names tells BoundParams which value goes where.
            statement = oracle::positionalBinds(text);
        } catch (const oracle::DialectError& e) {
            throw DatabaseError(e.what());
        }
        auto handle = std::make_unique<Handle>(SQL_HANDLE_STMT, connection->get());
        const auto checked = check();
        checked(SQLPrepare(handle->get(), reinterpret_cast<SQLCHAR*>(statement.sql.data()),
                           static_cast<SQLINTEGER>(statement.sql.size())),
                *handle);
        // The caller owns the bound values because they must outlive this method: ODBC parameters
        // are bound by address.
        bound.emplace(*handle, statement.binds, params, dialect == Dialect::Sqlite, checked);
        const SQLRETURN rc = SQLExecute(handle->get());
        // ODBC 3 answers SQL_NO_DATA for an update or delete that touched no row, which is no
        // error.
        if (rc != SQL_NO_DATA) checked(rc, *handle);
        return handle;
    }

    std::unique_ptr<Dataset> fetch(const std::string& text, const ParamList& params, bool rowByRow) {
        // Declared before the handle so that it is destroyed after it, while the statement may
        // still refer to the bound values.
        std::optional<BoundParams> bound;
        const auto handle = run(text, params, bound);
        const ValueStyle style = dialect == Dialect::Sqlite ? ValueStyle::SqliteText : ValueStyle::Typed;
        OdbcResult result(*handle, style, blockRows, rowByRow, check());
        return fetchInBlocks(result, progress);
    }

    void execute(const std::string& text, const ParamList& params) {
        std::optional<BoundParams> bound;
        const auto handle = run(text, params, bound);
        // A call written as a query (the adapter's procedure calls) runs as its rows are read.
        SQLSMALLINT columns = 0;
        // A statement without a result reports zero columns; fetching from it would be an error.
        check()(SQLNumResultCols(handle->get(), &columns), *handle);
        if (columns > 0) {
            SQLRETURN rc;
            while (SQL_SUCCEEDED(rc = SQLFetch(handle->get()))) {
            }
            // SQL_NO_DATA is the normal end of the rows; another code means the call failed
            // partway.
            if (rc != SQL_NO_DATA) check()(rc, *handle);
        }
        SQLFreeStmt(handle->get(), SQL_CLOSE);
    }

    // The plant's functions come with the extension named in the connection string; the logon
    // checks the user as the embedded connection does, and brings the Oracle built-ins.
    void logOnToSqlitePlant(const ConnectionParams& params) {
        ParamList logon{Param(QStringLiteral("USUARIO")), Param(QStringLiteral("SENHA"))};
        logon[0].setAsString(params.userName);
        logon[1].setAsString(params.password);
        try {
            // This text is SQLite's already, so it skips the translation. It returns a column, so
            // execute() reads its row and the function runs.
            execute("SELECT R14_LOGON(:USUARIO, :SENHA)", logon);
        } catch (const DatabaseError& e) {
            // An error that names the function is taken to mean the extension was not loaded, and
            // the message says how to load it. Other errors, such as a refused user, pass
            // unchanged.
            if (QString::fromUtf8(e.what()).contains(QLatin1String("R14_LOGON")))
                throw DatabaseError(std::string("O banco SQLite desta fonte de dados não tem as funções da planta: "
                                                "inclua a extensão da planta (LoadExt=.../libr14plantext.so) na conexão ODBC. ") +
                                    e.what());
            throw;
        }
    }
};

OdbcBackend::OdbcBackend() : impl_(std::make_unique<Impl>()) {}
OdbcBackend::~OdbcBackend() { disconnect(); }

void OdbcBackend::connect(const ConnectionParams& params) {
    disconnect();
    // Stored before connecting, since the failure message of the connection itself needs it.
    impl_->password = params.password.toStdString();
    impl_->blockRows = boundedFetchBlockRows(params.fetchBlockRows);
    impl_->environment = std::make_unique<Handle>(SQL_HANDLE_ENV, SQLHANDLE{});
    // The version must be set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(impl_->environment->get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Kept in a local until the driver accepts it: after a failure connected() stays false, and
    // disconnect() never calls SQLDisconnect on a handle that was not connected.
    auto connection = std::make_unique<Handle>(SQL_HANDLE_DBC, impl_->environment->get());
    SQLSetConnectAttr(connection->get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0);
    std::string text = connectionString(params);
    const SQLRETURN rc = SQLDriverConnect(connection->get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    std::fill(text.begin(), text.end(), '\0');
    if (!SQL_SUCCEEDED(rc)) throw DatabaseError(failureText(diagnostics(*connection), impl_->password));
    impl_->connection = std::move(connection);
    impl_->lost = false;
    // The logon runs through run(), which needs the connection in place and not marked lost. If
    // the database is not one served here or the logon fails, the open connection is closed before
    // the error goes on.
    try {
        impl_->dialect = params.statementsAsWritten ? Dialect::AsWritten : dialectOf(dbmsName(*impl_->connection));
        if (impl_->dialect == Dialect::Sqlite) impl_->logOnToSqlitePlant(params);
    } catch (...) {
        disconnect();
        throw;
    }
}

// The order matters: disconnect, free the connection, then the environment. The translations go
// too, because the next connection may reach a database with other column types. Without a
// connection it only clears what is left, so connect() and the destructor call it unconditionally.
void OdbcBackend::disconnect() {
    if (impl_->connection) {
        SQLDisconnect(impl_->connection->get());
        impl_->connection.reset();
    }
    impl_->environment.reset();
    impl_->translations.clear();
}

// A lost connection keeps its handle until disconnect(), so the handle alone does not tell.
bool OdbcBackend::connected() const { return impl_->connection != nullptr && !impl_->lost; }
bool OdbcBackend::connectionLost() const { return impl_->lost; }

void OdbcBackend::setFetchProgress(FetchProgress progress) { impl_->progress = std::move(progress); }

std::unique_ptr<Dataset> OdbcBackend::fetch(const QString& sql, const ParamList& params) {
    // Translated once, outside the try: both attempts below run the same text. The second one
    // executes the whole query again from its first row.
    const std::string text = impl_->statementText(sql, params);
    try {
        return impl_->fetch(text, params, false);
    } catch (const BlockTooNarrow&) {
        // The driver reported a column narrower than its values: read it again, row by row.
        return impl_->fetch(text, params, true);
    }
}

void OdbcBackend::execute(const QString& sql, const ParamList& params) { impl_->execute(impl_->statementText(sql, params), params); }

}  // namespace r14::db
