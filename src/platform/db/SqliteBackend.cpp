#include "platform/db/SqliteBackend.h"

#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/db/SqliteStatements.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/system/FileIdentity.h"

namespace r14::db {

using namespace sqlite_api;

namespace {

// Virtual machine steps between two progress calls: about a millisecond of work.
constexpr int kProgressSteps = 20000;

// How long a statement waits for the plant file while another program writing it holds its lock
// (the plant's extension waits as long on an ODBC connection).
constexpr int kBusyTimeoutMs = 5000;

// The plant file as the connection opened it. SQLite reads the file's pages as they are needed,
// so a file truncated, overwritten or replaced under the connection shows only as a statement
// that fails, with a message about database pages; this tells the user what became of the file.
class PlantFile {
public:
    void open(const QString& path) {
        path_ = path;
        identity_ = platform::fileIdentity(path_);
        openedSize_ = identity_ ? identity_->size : 0;
    }

    // Another file at the path (or none): the connection still reads the one it opened.
    std::optional<std::string> replacement() const {
        const auto now = platform::fileIdentity(path_);
        if (!now) return "o arquivo da planta " + path_.toStdString() + " foi removido";
        if (now != identity_) return "o arquivo da planta " + path_.toStdString() + " foi substituído por outro";
        return std::nullopt;
    }

    // Why the file can no longer serve the connection, when a statement failed on it.
    std::optional<std::string> fault() const {
        if (auto replaced = replacement()) return replaced;
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const qint64 size = file.size();
        const QByteArray header = file.read(100);
        const auto truncated = [&](const std::string& whole) {
            return "o arquivo da planta " + path_.toStdString() + " foi truncado: tem " + std::to_string(size) +
                   " bytes, " + whole;
        };
        if (!QByteArrayLiteral("SQLite format 3\0").startsWith(header.left(16)))
            return "o arquivo da planta " + path_.toStdString() + " foi sobrescrito: não é mais um banco SQLite";
        if (header.size() < 100) return truncated("tinha " + std::to_string(openedSize_) + " quando foi aberto");
        const auto number = [&](int at, int bytes) {
            qint64 value = 0;
            for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(header[at + i]);
            return value;
        };
        const qint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
        // The page count in the header is the file's size whenever the header's change counter
        // matches the number written beside it (every file SQLite 3.7 and later writes).
        const qint64 whole = pageSize * number(28, 4);
        if (number(24, 4) == number(92, 4) && whole > size) return truncated("o banco ocupa " + std::to_string(whole));
        return std::nullopt;
    }

    const QString& path() const { return path_; }

private:
    QString path_;
    std::optional<platform::FileIdentity> identity_;
    qint64 openedSize_ = 0;
};

std::string lockedMessage(const PlantFile& file, sqlite3* db) {
    return "O arquivo da planta " + file.path().toStdString() +
           " está bloqueado por outro programa que o está alterando, e continuou bloqueado após " +
           std::to_string(kBusyTimeoutMs / 1000) + " s de espera. Tente de novo quando esse programa terminar (" +
           sqlite3_errmsg(db) + ")";
}

// Primary result codes: the extended ones (SQLITE_BUSY_SNAPSHOT, SQLITE_IOERR_SHORT_READ…) carry
// the primary one in their low byte.
int resultCode(sqlite3* db) { return sqlite3_errcode(db) & 0xff; }

bool isLock(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

// The failure of the last call on `db`: a locked file, a file that changed under the connection
// (the connection is lost: the next statement opens the file again), or what SQLite says.
[[noreturn]] void throwFailure(sqlite3* db, const PlantFile& file) {
    switch (resultCode(db)) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: throw DatabaseError(lockedMessage(file, db));
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
            if (auto fault = file.fault()) throw ConnectionLost(*fault + " (" + sqlite3_errmsg(db) + ")");
            throw ConnectionLost("o arquivo da planta " + file.path().toStdString() +
                                 " foi alterado durante a consulta ou está danificado (" + sqlite3_errmsg(db) + ")");
        default:
            // A file emptied under the connection reads as a database without tables.
            if (auto fault = file.fault()) throw ConnectionLost(*fault + " (" + sqlite3_errmsg(db) + ")");
            throw DatabaseError(sqlite3_errmsg(db));
    }
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql, const PlantFile& file) : db_(db), file_(file) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            throwFailure(db, file);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

    void bind(const ParamList& params) {
        for (const Param& param : params) {
            const std::string name = ":" + param.name().toUpper().toStdString();
            const int index = sqlite3_bind_parameter_index(stmt_, name.c_str());
            if (index == 0) continue;
            if (param.type() == ParamType::Unknown)
                throw DatabaseError("Parâmetro '" + param.name().toStdString() + "': tipo de dado desconhecido");
            int rc = SQLITE_OK;
            if (param.isNull()) {
                rc = sqlite3_bind_null(stmt_, index);
            } else {
                switch (param.type()) {
                    case ParamType::Integer: rc = sqlite3_bind_int64(stmt_, index, param.value().toLongLong()); break;
                    case ParamType::Float: rc = sqlite3_bind_double(stmt_, index, param.value().toDouble()); break;
                    case ParamType::Date:
                    case ParamType::DateTime: rc = bindText(index, toStorageText(param.value().toDateTime())); break;
                    default: rc = bindText(index, param.value().toString()); break;
                }
            }
            if (rc != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_));
        }
    }

    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (rc == SQLITE_INTERRUPT) throw FetchCancelled();
        throwFailure(db_, file_);
    }

private:
    int bindText(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    const PlantFile& file_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::string connectString(const QString& path) {
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return "db=\"" + quoted.toStdString() + "\" readonly=1";
}

// SOCI's SQLite session keeps its connection handle in its backend. The cast cannot be checked
// at run time by the undefined-behaviour sanitizer: SOCI does not export the backend's type
// information. The session was opened with the sqlite3 backend, so the backend is of that type.
__attribute__((no_sanitize("vptr"))) sqlite3* nativeHandle(soci::session& session) {
    return static_cast<soci::sqlite3_session_backend*>(session.get_backend())->conn_;
}

}  // namespace

struct SqliteBackend::Impl {
    soci::session session;
    sqlite3* db = nullptr;
    PlantFile file;
    bool lost = false;
    SqliteTranslations translations{[this](const std::string& table) { return tableColumns(table); }};
    FetchProgress progress;
    int rowsFetched = 0;

    TableColumns tableColumns(const std::string& table) {
        ParamList params{Param(QStringLiteral("TABELA"))};
        params[0].setAsString(QString::fromStdString(table));
        Statement statement(db, kTableColumnsSql, file);
        statement.bind(params);
        TableColumns columns;
        while (statement.step()) {
            const auto text = [&](int i) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
                return std::string(value ? value : "");
            };
            columns.emplace_back(text(0), text(1));
        }
        return columns;
    }

    // A statement on a file that another one has replaced would read the old one: the connection
    // ends instead, and the next statement opens the file now at the path.
    void checkFile() {
        if (auto replaced = file.replacement()) {
            lost = true;
            throw ConnectionLost(*replaced);
        }
    }

    template <typename Run>
    auto watchingTheFile(Run&& run) -> decltype(run()) {
        checkFile();
        try {
            return run();
        } catch (const ConnectionLost&) {
            lost = true;
            throw;
        }
    }

    // SQLite calls this every few thousand steps of its virtual machine, also while it sorts
    // before the first row: a non-zero answer interrupts the statement.
    static int onProgress(void* self) {
        auto* impl = static_cast<Impl*>(self);
        return impl->progress && !impl->progress(impl->rowsFetched) ? 1 : 0;
    }

    const std::string& translate(const QString& sql, const ParamList& params) { return translations.translate(sql, params); }
};

SqliteBackend::SqliteBackend() : impl_(std::make_unique<Impl>()) {}
SqliteBackend::~SqliteBackend() = default;

void SqliteBackend::connect(const ConnectionParams& params) {
    // SQLite counts every allocation under a process-wide lock unless told not to before its
    // first use; nothing here reads those counts. Refused, harmlessly, when SQLite is already in use.
    static const int allocationCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)allocationCountsOff;
    const QFileInfo file(params.database);
    if (params.database.isEmpty() || !file.isFile())
        throw DatabaseError("Banco de dados não encontrado: " + params.database.toStdString());
    try {
        impl_->session.open(soci::sqlite3, connectString(file.absoluteFilePath()));
    } catch (const soci::soci_error& e) {
        throw DatabaseError(e.get_error_message());
    }
    impl_->db = nativeHandle(impl_->session);
    impl_->file.open(file.absoluteFilePath());
    impl_->lost = false;
    sqlite3_busy_timeout(impl_->db, kBusyTimeoutMs);
    // Transient automatic indexes look cheap to the planner and lure it into joining the
    // company's whole slaughter with every order; the plant's own indexes and statistics serve
    // the report better.
    sqlite3_exec(impl_->db, "PRAGMA automatic_index = OFF", nullptr, nullptr, nullptr);
    try {
        // The report's joins reach each row by its key, so a month of shipping reads its pages
        // about once: a cache of 8 MB serves it as fast as 64 MB did and keeps the run within its
        // memory (SQLite sorts that much in memory before it spills to a temporary file). The
        // file is read, never mapped: a mapped file truncated by another program would end the
        // process with SIGBUS at the next page, where a read ends the statement with an error.
        // Setting the cache reads the file first: a file a writer holds locked is told here.
        if (sqlite3_exec(impl_->db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -8192", nullptr, nullptr, nullptr) !=
                SQLITE_OK &&
            isLock(resultCode(impl_->db)))
            throw DatabaseError(sqlite3_errmsg(impl_->db));
        oracle::installOracleRuntime(impl_->db, params.userName.toUpper().toStdString());
        if (params.sqliteLogOn) params.sqliteLogOn(impl_->db, params.userName.toStdString(), params.password.toStdString());
    } catch (const std::exception& e) {
        const std::string message = isLock(resultCode(impl_->db)) ? lockedMessage(impl_->file, impl_->db) : e.what();
        disconnect();
        throw DatabaseError(message);
    }
}

void SqliteBackend::setFetchProgress(FetchProgress progress) { impl_->progress = std::move(progress); }

void SqliteBackend::disconnect() {
    impl_->translations.clear();
    impl_->db = nullptr;
    impl_->session.close();
}

bool SqliteBackend::connected() const { return impl_->db != nullptr && !impl_->lost; }
bool SqliteBackend::connectionLost() const { return impl_->lost; }

// Support aid: with R14_SQL_PLAN set, SQLite's plan of every statement goes to the error output,
// each plan whole (the parts of a long period are fetched side by side); with R14_SQL_TEXT set
// as well, after a line "SQL " and the SQLite statement.
static void printPlan(sqlite3* db, const std::string& sql, const PlantFile& file) {
    Statement plan(db, "EXPLAIN QUERY PLAN " + sql, file);
    std::string text = qEnvironmentVariableIsSet("R14_SQL_TEXT") ? "SQL " + sql + "\n" : std::string();
    while (plan.step()) {
        text += std::to_string(sqlite3_column_int(plan.get(), 0)) + ' ' + std::to_string(sqlite3_column_int(plan.get(), 1)) +
                ' ' + reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3)) + '\n';
    }
    static std::mutex printing;
    const std::lock_guard<std::mutex> lock(printing);
    std::fputs(text.c_str(), stderr);
}

std::unique_ptr<Dataset> SqliteBackend::fetch(const QString& sql, const ParamList& params) {
    return impl_->watchingTheFile([&] {
        std::unique_ptr<Dataset> rows = fetchRows(sql, params);
        // The rows are all in the dataset: the pages read for them go back to the heap, for the
        // report that now lays the rows out (the next statement reads what it needs again).
        sqlite3_db_release_memory(impl_->db);
        return rows;
    });
}

std::unique_ptr<Dataset> SqliteBackend::fetchRows(const QString& sql, const ParamList& params) {
    if (qEnvironmentVariableIsSet("R14_SQL_PLAN")) printPlan(impl_->db, impl_->translate(sql, params), impl_->file);
    Statement statement(impl_->db, impl_->translate(sql, params), impl_->file);
    statement.bind(params);
    sqlite3_stmt* stmt = statement.get();
    const int width = sqlite3_column_count(stmt);
    std::vector<QString> names;
    std::vector<DriverColumnType> types;
    for (int i = 0; i < width; ++i) {
        names.push_back(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        const char* declared = sqlite3_column_decltype(stmt, i);
        types.push_back(sqliteDeclaredType(declared ? declared : ""));
    }
    Dataset::Builder rows(std::move(names), std::move(types));
    // The handler stays only for this statement: the session's own short statements never call back.
    struct ProgressScope {
        Impl& impl;
        explicit ProgressScope(Impl& impl) : impl(impl) {
            impl.rowsFetched = 0;
            if (impl.progress) sqlite3_progress_handler(impl.db, kProgressSteps, &Impl::onProgress, &impl);
        }
        ~ProgressScope() { sqlite3_progress_handler(impl.db, 0, nullptr, nullptr); }
    } progressScope(*impl_);
    while (statement.step()) {
        ++impl_->rowsFetched;
        for (int i = 0; i < width; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL: rows.addNull(); break;
                case SQLITE_INTEGER: rows.addInteger(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: rows.addReal(sqlite3_column_double(stmt, i)); break;
                case SQLITE_BLOB: rows.addBlob(sqlite3_column_blob(stmt, i), sqlite3_column_bytes(stmt, i)); break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    const int bytes = sqlite3_column_bytes(stmt, i);
                    // Oracle has no empty texts: a function that yields '' yields a null there.
                    if (bytes == 0) rows.addNull();
                    else rows.addText(std::string_view(text, static_cast<std::size_t>(bytes)));
                }
            }
        }
    }
    try {
        return rows.finish();
    } catch (const std::runtime_error& e) {
        throw DatabaseError(e.what());
    }
}

void SqliteBackend::execute(const QString& sql, const ParamList& params) {
    impl_->watchingTheFile([&] {
        Statement statement(impl_->db, impl_->translate(sql, params), impl_->file);
        statement.bind(params);
        while (statement.step()) {
        }
    });
}

}  // namespace r14::db
