#include "platform/db/SqliteBackend.h"

#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <QFileInfo>
#include <cstdio>

#include "platform/db/SqliteStatements.h"
#include "platform/db/oracle/OracleDialect.h"

namespace r14::db {

using namespace sqlite_api;

namespace {

// Virtual machine steps between two progress calls: about a millisecond of work.
constexpr int kProgressSteps = 20000;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            throw DatabaseError(sqlite3_errmsg(db));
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
        throw DatabaseError(sqlite3_errmsg(db_));
    }

private:
    int bindText(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::string connectString(const QString& path) {
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return "db=\"" + quoted.toStdString() + "\" readonly=1";
}

}  // namespace

struct SqliteBackend::Impl {
    soci::session session;
    sqlite3* db = nullptr;
    SqliteTranslations translations;
    FetchProgress progress;
    int rowsFetched = 0;

    // SQLite calls this every few thousand steps of its virtual machine, also while it sorts
    // before the first row: a non-zero answer interrupts the statement.
    static int onProgress(void* self) {
        auto* impl = static_cast<Impl*>(self);
        return impl->progress && !impl->progress(impl->rowsFetched) ? 1 : 0;
    }

    const std::string& translate(const QString& sql) { return translations.translate(sql); }
};

SqliteBackend::SqliteBackend() : impl_(std::make_unique<Impl>()) {}
SqliteBackend::~SqliteBackend() = default;

void SqliteBackend::connect(const ConnectionParams& params) {
    const QFileInfo file(params.database);
    if (params.database.isEmpty() || !file.isFile())
        throw DatabaseError("Banco de dados não encontrado: " + params.database.toStdString());
    try {
        impl_->session.open(soci::sqlite3, connectString(file.absoluteFilePath()));
    } catch (const soci::soci_error& e) {
        throw DatabaseError(e.get_error_message());
    }
    impl_->db = static_cast<soci::sqlite3_session_backend*>(impl_->session.get_backend())->conn_;
    // Transient automatic indexes look cheap to the planner and lure it into joining the
    // company's whole slaughter with every order; the plant's own indexes and statistics serve
    // the report better.
    sqlite3_exec(impl_->db, "PRAGMA automatic_index = OFF", nullptr, nullptr, nullptr);
    // A month of shipping reads the same index pages over and over: map the file instead of
    // copying pages through read calls, and keep a larger cache of them.
    sqlite3_exec(impl_->db, "PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    try {
        oracle::installOracleRuntime(impl_->db, params.userName.toUpper().toStdString());
        if (params.sqliteLogOn) params.sqliteLogOn(impl_->db, params.userName.toStdString(), params.password.toStdString());
    } catch (const std::exception& e) {
        disconnect();
        throw DatabaseError(e.what());
    }
}

void SqliteBackend::setFetchProgress(FetchProgress progress) { impl_->progress = std::move(progress); }

void SqliteBackend::disconnect() {
    impl_->translations.clear();
    impl_->db = nullptr;
    impl_->session.close();
}

bool SqliteBackend::connected() const { return impl_->db != nullptr; }

// Support aid: with R14_SQL_PLAN set, SQLite's plan of every statement goes to the error output.
static void printPlan(sqlite3* db, const std::string& sql) {
    Statement plan(db, "EXPLAIN QUERY PLAN " + sql);
    while (plan.step()) {
        std::fprintf(stderr, "%d %d %s\n", sqlite3_column_int(plan.get(), 0), sqlite3_column_int(plan.get(), 1),
                     reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3)));
    }
}

std::unique_ptr<Dataset> SqliteBackend::fetch(const QString& sql, const ParamList& params) {
    if (qEnvironmentVariableIsSet("R14_SQL_PLAN")) printPlan(impl_->db, impl_->translate(sql));
    Statement statement(impl_->db, impl_->translate(sql));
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
                    // Oracle has no empty texts: a function that yields '' yields a null there.
                    if (sqlite3_column_bytes(stmt, i) == 0) {
                        rows.addNull();
                        break;
                    }
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    rows.addText(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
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
    Statement statement(impl_->db, impl_->translate(sql));
    statement.bind(params);
    while (statement.step()) {
    }
}

}  // namespace r14::db
