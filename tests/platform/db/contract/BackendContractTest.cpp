// What the module gets from the database layer, checked alike on every database it reaches: the
// embedded SQLite plant, the same kind of plant file through the SQLite ODBC driver (with the
// plant's extension), and PostgreSQL through psqlodbc. Field types, values and nulls; bound
// parameters; the server's own words when it refuses; a fetch cancelled from its progress; and,
// on PostgreSQL, a server that goes away under the connection and comes back.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "plant_db/PlantDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "session/U_Global_Library.h"
#include "session/U_Rotinas7.h"
#include "support/PostgresServer.h"
#include "support/TempDir.h"

namespace r14::test {
namespace {

using db::FieldType;

enum class Target { Sqlite, OdbcSqlite, OdbcPostgres };

const char* targetName(Target target) {
    switch (target) {
        case Target::Sqlite: return "Sqlite";
        case Target::OdbcSqlite: return "OdbcSqlite";
        case Target::OdbcPostgres: return "OdbcPostgres";
    }
    return "?";
}
void PrintTo(Target target, std::ostream* out) { *out << targetName(target); }

// ---- The rows every target holds -------------------------------------------------------------

// CT_VALORES: row 1 holds a value in every column, row 2 nothing but its ID.
// CT_MUITAS: kManyRows rows, for long fetches.
constexpr int kManyRows = 20000;
constexpr qint64 kInteiro = 1234567890123;
const QString kTexto = QStringLiteral("Expedição São Paulo – çãõé");
const QDateTime kDia(QDate(2026, 11, 2), QTime(0, 0));
const QDateTime kMomento(QDate(2026, 11, 2), QTime(7, 45, 31));

// A hundred kilobytes of text, every line different, accents included.
const QString& longText() {
    static const QString text = [] {
        QString t;
        qsizetype bytes = 0;
        for (int line = 1; bytes < 100 * 1024; ++line) {
            const QString next =
                QStringLiteral("Linha %1: quartos traseiros e dianteiros – Expedição São Paulo, çãõé\n").arg(line, 5, 10, QLatin1Char('0'));
            t += next;
            bytes += next.toUtf8().size();
        }
        return t;
    }();
    return text;
}

// A picture with something to compare in every pixel, as the BMP the company table keeps.
const QImage& referenceImage() {
    static const QImage image = [] {
        QImage picture(200, 120, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb((x * 5) % 256, (y * 7) % 256, (x * y) % 256));
        return picture;
    }();
    return image;
}

const QByteArray& referenceBmp() {
    static const QByteArray bytes = [] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!referenceImage().save(&buffer, "BMP")) throw std::runtime_error("cannot encode the reference BMP");
        return data;
    }();
    return bytes;
}

// ---- SQLite: a small generated plant with the rows above -------------------------------------

const std::string kPlantUser = "R14CONTRATO";
const std::string kPlantPassword = "senha-contrato";
const std::string kPlantRolePassword = "papel-contrato";
constexpr int kWorkingCompany = 1;

void sqliteExec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
}

void addContractTables(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    sqliteExec(db, R"(
        CREATE TABLE CT_VALORES (ID INTEGER PRIMARY KEY, INTEIRO INTEGER, N2 NUMBER(2), N4 NUMBER(4), N8 NUMBER(8),
                                 N10 NUMBER(10), N12_3 NUMBER(12,3), N14_3 NUMBER(14,3), DUPLO FLOAT, TEXTO VARCHAR2(60),
                                 LONGO CLOB, DIA DATE, MOMENTO TIMESTAMP, IMAGEM BLOB);
        CREATE TABLE CT_MUITAS (ID INTEGER PRIMARY KEY, DESCRICAO VARCHAR2(40));
        WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < )" +
                       std::to_string(kManyRows) + R"()
        INSERT INTO CT_MUITAS SELECT I, 'Quarto ' || I FROM N;
        INSERT INTO CT_VALORES (ID) VALUES (2);
    )");
    sqlite3_stmt* insert = nullptr;
    const char* sql =
        "INSERT INTO CT_VALORES VALUES (1, ?1, -42, 1234, -12345678, 1234567890, 123456789.125, -98765432109.875, "
        "3.14159265358979, ?2, ?3, ?4, ?5, ?6)";
    if (sqlite3_prepare_v2(db, sql, -1, &insert, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    const QByteArray texto = kTexto.toUtf8(), longo = longText().toUtf8();
    const QByteArray dia = db::toStorageText(kDia).toUtf8(), momento = db::toStorageText(kMomento).toUtf8();
    sqlite3_bind_int64(insert, 1, kInteiro);
    sqlite3_bind_text(insert, 2, texto.constData(), static_cast<int>(texto.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, longo.constData(), static_cast<int>(longo.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, dia.constData(), static_cast<int>(dia.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, momento.constData(), static_cast<int>(momento.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 6, referenceBmp().constData(), static_cast<int>(referenceBmp().size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));

    // The working company's logo is the reference picture.
    sqlite3_stmt* logo = nullptr;
    if (sqlite3_prepare_v2(db, "UPDATE \"TORVA_FIS.EMPRESA\" SET LOGOTIPO = ?1 WHERE CODIGO_EMPRESA = ?2", -1, &logo, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_blob(logo, 1, referenceBmp().constData(), static_cast<int>(referenceBmp().size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(logo, 2, kWorkingCompany);
    const int updated = sqlite3_step(logo) == SQLITE_DONE ? sqlite3_changes(db) : -1;
    sqlite3_finalize(logo);
    if (updated != 1) throw std::runtime_error("the generated plant has no company " + std::to_string(kWorkingCompany));
}

QString sqliteOdbcDriverPath() {
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = lib.filePath(arch + QStringLiteral("/odbc/libsqlite3odbc.so"));
        if (QFileInfo::exists(candidate)) return candidate;
    }
    throw std::runtime_error("the SQLite ODBC driver (libsqlite3odbc.so) is not installed");
}

// ---- PostgreSQL: a database with the same rows, and a login role for the module --------------

const QString kPgDatabase = QStringLiteral("contrato");
const QString kPgUser = QStringLiteral("r14modulo");
// Separators and braces of a connection string: the password must reach the server whole.
const QString kPgPassword = QStringLiteral("Qu4rt0s;Exp}ed{ic4o");

void addContractDatabase(const PostgresServer& server) {
    server.createDatabase(kPgDatabase);
    server.psql(QStringLiteral("CREATE ROLE %1 LOGIN").arg(kPgUser));
    server.psql(QStringLiteral("ALTER USER %1 PASSWORD '%2'").arg(kPgUser, kPgPassword));
    server.psql(QStringLiteral(R"(
        CREATE TABLE dual (dummy varchar(1));
        INSERT INTO dual VALUES ('X');
        CREATE TABLE ct_valores (id integer PRIMARY KEY, inteiro bigint, n2 numeric(2), n4 numeric(4), n8 numeric(8),
                                 n10 numeric(10), n12_3 numeric(12,3), n14_3 numeric(14,3), duplo double precision,
                                 texto varchar(60), longo text, dia date, momento timestamp(0), imagem bytea);
        CREATE TABLE ct_muitas (id integer PRIMARY KEY, descricao varchar(40));
        INSERT INTO ct_muitas SELECT i, 'Quarto ' || i FROM generate_series(1, %1) i;
        INSERT INTO ct_valores (id) VALUES (2);
        INSERT INTO ct_valores VALUES (1, %2, -42, 1234, -12345678, 1234567890, 123456789.125, -98765432109.875,
                                       3.14159265358979, '%3', '', '%4', '%5', '');
        GRANT SELECT ON ALL TABLES IN SCHEMA public TO %6;
    )")
                    .arg(kManyRows)
                    .arg(kInteiro)
                    .arg(kTexto, kDia.date().toString(Qt::ISODate), db::toStorageText(kMomento), kPgUser),
                kPgDatabase);
    // The long values go in pieces: a command line argument holds at most 128 KB.
    constexpr int kPiece = 30000;
    const QString& text = longText();
    for (qsizetype at = 0; at < text.size(); at += kPiece)
        server.psql(QStringLiteral("UPDATE ct_valores SET longo = longo || '%1' WHERE id = 1").arg(text.mid(at, kPiece)), kPgDatabase);
    const QByteArray hex = referenceBmp().toHex();
    for (qsizetype at = 0; at < hex.size(); at += 2 * kPiece)
        server.psql(QStringLiteral("UPDATE ct_valores SET imagem = imagem || decode('%1', 'hex') WHERE id = 1")
                        .arg(QString::fromLatin1(hex.mid(at, 2 * kPiece))),
                    kPgDatabase);
}

// The module's connection string: the server's driver and socket, no account (the connection
// settings add it), and the driver fetching on demand in small blocks.
QString postgresDatabase(const PostgresServer& server) {
    return QStringLiteral("Driver=%1;Servername=%2;Port=%3;Database=%4;UseDeclareFetch=1;Fetch=100;CommLog=0;Debug=0")
        .arg(PostgresServer::odbcDriverPath(), server.socketDir())
        .arg(server.port())
        .arg(kPgDatabase);
}

// ---- Made once for the whole run -------------------------------------------------------------

class SharedTargets : public ::testing::Environment {
public:
    // The generated plant file with the contract's rows.
    const QString& plantFile() {
        if (!plantDir_) {
            auto dir = std::make_unique<TempDir>();
            const QString path = dir->path(QStringLiteral("contrato.db"));
            plantdb::GeneratorOptions options;
            options.headsPerDay = 1;
            options.days = 1;
            options.userName = kPlantUser;
            options.userPassword = kPlantPassword;
            options.rolePassword = kPlantRolePassword;
            plantdb::generatePlant(path.toStdString(), options);
            addContractTables(path.toStdString());
            plantDir_ = std::move(dir);
            plantFile_ = path;
        }
        return plantFile_;
    }

    // The server with the contract's database, running.
    PostgresServer& server() {
        if (!serverFailure_.empty()) throw std::runtime_error(serverFailure_);
        if (!server_) {
            try {
                auto server = std::make_unique<PostgresServer>();
                server->start();
                addContractDatabase(*server);
                server_ = std::move(server);
            } catch (const std::exception& e) {
                serverFailure_ = std::string("the PostgreSQL server for the contract could not be prepared: ") + e.what();
                throw std::runtime_error(serverFailure_);
            }
        }
        if (!server_->running()) server_->start();  // a test that stopped it failed half-way
        return *server_;
    }

    void TearDown() override {
        server_.reset();
        plantDir_.reset();
    }

private:
    std::unique_ptr<TempDir> plantDir_;
    QString plantFile_;
    std::unique_ptr<PostgresServer> server_;
    std::string serverFailure_;  // not tried again for every test
};

SharedTargets& shared() {
    static auto* const environment = static_cast<SharedTargets*>(::testing::AddGlobalTestEnvironment(new SharedTargets));
    return *environment;
}
// Registered before main runs, so that its tear-down stops the server at the end of the run.
[[maybe_unused]] SharedTargets& kRegistered = shared();

// ---- Connections -----------------------------------------------------------------------------

// The data holder connected to the plant file, embedded or through ODBC: the after-connect
// statements (role, NLS, working company) run as in the module.
std::unique_ptr<session::TGlobal_Library> plantHolder(Target target, const QString& password) {
    session::ModuleSettings settings;
    settings.driver = target == Target::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("odbc");
    settings.rolePassword = QString::fromStdString(kPlantRolePassword);
    auto holder = std::make_unique<session::TGlobal_Library>(nullptr, settings);
    db::ConnectionParams& params = holder->DBXConnection.params();
    params.database = target == Target::Sqlite ? shared().plantFile()
                                               : QStringLiteral("Driver=%1;Database=%2;LoadExt=%3;StepAPI=1;NoCreat=1")
                                                     .arg(sqliteOdbcDriverPath(), shared().plantFile(),
                                                          QStringLiteral(R14_PLANT_EXTENSION));
    params.userName = QString::fromStdString(kPlantUser);
    params.password = password;
    params.fetchBlockRows = 100;
    params.setExtraParam(QStringLiteral("DEFAULT COMPANY"), QString::number(kWorkingCompany));
    return holder;
}

// PostgreSQL has no TORVA role or packages: a bare connection, statements sent as written.
std::unique_ptr<db::Connection> postgresConnection(const QString& password) {
    auto connection = std::make_unique<db::Connection>();
    db::ConnectionParams& params = connection->params();
    params.driverId = QStringLiteral("odbc");
    params.database = postgresDatabase(shared().server());
    params.userName = kPgUser;
    params.password = password;
    params.statementsAsWritten = true;
    params.fetchBlockRows = 100;
    return connection;
}

std::unique_ptr<db::Dataset> fetch(db::Connection& connection, const QString& sql) {
    db::Query query(connection);
    query.setSql({sql});
    query.open();
    return query.takeDataset();
}

// A target's connection, opened with `password`; what opening it throws comes out of the constructor.
class TargetConnection {
public:
    TargetConnection(Target target, const QString& password) {
        if (target == Target::OdbcPostgres) {
            bare_ = postgresConnection(password);
            bare_->open();
        } else {
            holder_ = plantHolder(target, password);
            holder_->DBXConnection.open();
        }
    }
    db::Connection& get() { return holder_ ? holder_->DBXConnection : *bare_; }

private:
    std::unique_ptr<session::TGlobal_Library> holder_;
    std::unique_ptr<db::Connection> bare_;
};

QString correctPassword(Target target) {
    return target == Target::OdbcPostgres ? kPgPassword : QString::fromStdString(kPlantPassword);
}

// The text of the DatabaseError `call` throws (a failure when it throws none).
template <typename Error = db::DatabaseError>
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no " << typeid(Error).name() << " was thrown";
    return {};
}

// ---- The contract, on every target -----------------------------------------------------------

class BackendContract : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override { connection_ = std::make_unique<TargetConnection>(GetParam(), correctPassword(GetParam())); }
    db::Connection& connection() { return connection_->get(); }
    bool onPostgres() const { return GetParam() == Target::OdbcPostgres; }

private:
    std::unique_ptr<TargetConnection> connection_;
};

TEST_P(BackendContract, EachColumnComesWithItsMappedTypeItsValueAndItsNull) {
    struct Column {
        const char* name;
        FieldType type;
        QVariant value;  // of row 1; row 2 holds a null
    };
    const Column columns[] = {
        {"INTEIRO", FieldType::Int64, kInteiro},
        {"N2", FieldType::SByte, -42},
        {"N4", FieldType::Int16, 1234},
        {"N8", FieldType::Int32, -12345678},
        {"N10", FieldType::BCD, 1234567890},  // no rule for ten digits: the driver's exact type stays
        {"N12_3", FieldType::Double, 123456789.125},
        {"N14_3", FieldType::Double, -98765432109.875},
        {"DUPLO", FieldType::Double, 3.14159265358979},
        {"TEXTO", FieldType::String, kTexto},
        {"LONGO", FieldType::String, longText()},
        {"DIA", FieldType::DateTimeStamp, kDia},
        {"MOMENTO", FieldType::DateTimeStamp, kMomento},
        {"IMAGEM", FieldType::Blob, referenceBmp()},
    };
    QStringList names;
    for (const Column& column : columns) names << QString::fromLatin1(column.name);
    const auto rows = fetch(connection(), QStringLiteral("select %1 from ct_valores order by id").arg(names.join(QStringLiteral(", "))));
    ASSERT_EQ(rows->rowCount(), 2);
    for (const Column& column : columns) {
        SCOPED_TRACE(column.name);
        const int at = rows->fieldIndex(QString::fromLatin1(column.name));
        ASSERT_GE(at, 0);
        EXPECT_STREQ(db::fieldTypeName(rows->field(at).type), db::fieldTypeName(column.type));
        ASSERT_FALSE(rows->isNull(0, at));
        EXPECT_TRUE(rows->isNull(1, at));
        switch (column.type) {
            case FieldType::Double: EXPECT_DOUBLE_EQ(rows->asDouble(0, at), column.value.toDouble()); break;
            case FieldType::DateTimeStamp: EXPECT_EQ(rows->value(0, at).toDateTime(), column.value.toDateTime()); break;
            case FieldType::Blob: EXPECT_TRUE(rows->value(0, at).toByteArray() == column.value.toByteArray()); break;
            case FieldType::String: {
                const QString text = rows->asString(0, at);
                EXPECT_TRUE(text == column.value.toString()) << text.size() << " characters read, beginning " << text.left(80).toStdString();
                break;
            }
            default: EXPECT_EQ(rows->asInteger(0, at), column.value.toLongLong()); break;
        }
    }
}

TEST_P(BackendContract, TheCompanyLogoComesBackAsTheSamePicture) {
    QImage picture;
    if (onPostgres()) {
        // LogotipoEmpresa's statement asks TORVA.PKG_TORVA.GET_EMPRESA, a package PostgreSQL does
        // not have: the same bytes are read with a plain select and loaded the way it loads them.
        const auto rows = fetch(connection(), QStringLiteral("select imagem from ct_valores where id = 1"));
        ASSERT_EQ(rows->rowCount(), 1);
        const QByteArray bytes = rows->value(0, 0).toByteArray();
        ASSERT_TRUE(bytes == referenceBmp()) << bytes.size() << " bytes read, " << referenceBmp().size() << " written";
        ASSERT_TRUE(picture.loadFromData(bytes, "BMP"));
    } else {
        const std::optional<QImage> logo = session::LogotipoEmpresa(connection());
        ASSERT_TRUE(logo.has_value());
        picture = *logo;
    }
    EXPECT_EQ(picture.size(), referenceImage().size());
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == referenceImage());
}

TEST_P(BackendContract, EveryParameterTypeAndNullTravelsAndComesBack) {
    db::Query query(connection());
    query.setSql({QStringLiteral("select :texto texto, :inteiro inteiro, :real real_, :dia dia, :momento momento,"),
                  QStringLiteral("       :limpo limpo, :texto_vazio texto_vazio, :dia_nulo dia_nulo, :momento_nulo momento_nulo"),
                  QStringLiteral("  from dual")});
    query.paramByName(QStringLiteral("texto")).setAsString(kTexto);
    query.paramByName(QStringLiteral("inteiro")).setAsInteger(kInteiro);
    query.paramByName(QStringLiteral("real")).setAsFloat(123456789.125);
    query.paramByName(QStringLiteral("dia")).setAsDate(kDia.date());
    query.paramByName(QStringLiteral("momento")).setAsDateTime(kMomento);
    query.paramByName(QStringLiteral("limpo")).clear();
    query.paramByName(QStringLiteral("texto_vazio")).setAsString(QString());
    query.paramByName(QStringLiteral("dia_nulo")).setAsDate(QDate());
    query.paramByName(QStringLiteral("momento_nulo")).setAsDateTime(QDateTime());
    const db::Dataset& row = query.open();
    ASSERT_EQ(row.rowCount(), 1);

    struct Bound {
        const char* name;
        FieldType type;
        QVariant value;
    };
    const Bound values[] = {
        {"TEXTO", FieldType::String, kTexto},
        {"INTEIRO", FieldType::Int64, kInteiro},
        {"REAL_", FieldType::Double, 123456789.125},
        {"DIA", FieldType::DateTimeStamp, kDia},
        {"MOMENTO", FieldType::DateTimeStamp, kMomento},
    };
    for (const Bound& bound : values) {
        SCOPED_TRACE(bound.name);
        const int at = row.requireField(QString::fromLatin1(bound.name));
        // psqlodbc sends an integer parameter (SQL_BIGINT) without a type, unlike a float or a
        // date-time: alone in the select list, with nothing to compare it to, the server makes it
        // text. Compared to a column (below) it is a number there too.
        const bool untypedOnTheServer = onPostgres() && bound.type == FieldType::Int64;
        EXPECT_STREQ(db::fieldTypeName(row.field(at).type), db::fieldTypeName(untypedOnTheServer ? FieldType::String : bound.type));
        ASSERT_FALSE(row.isNull(0, at));
        switch (bound.type) {
            case FieldType::DateTimeStamp: EXPECT_EQ(row.value(0, at).toDateTime(), bound.value.toDateTime()); break;
            case FieldType::Int64: EXPECT_EQ(row.asInteger(0, at), bound.value.toLongLong()); break;
            case FieldType::Double: EXPECT_DOUBLE_EQ(row.asDouble(0, at), bound.value.toDouble()); break;
            default: EXPECT_EQ(row.asString(0, at), bound.value.toString()); break;
        }
    }
    // A column of nothing but nulls: its type is what the driver says (on SQLite, whose
    // expressions have no declared type, the values decide and there are none), so only the
    // null is the same everywhere.
    for (const char* name : {"LIMPO", "TEXTO_VAZIO", "DIA_NULO", "MOMENTO_NULO"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(row.isNull(0, row.requireField(QString::fromLatin1(name))));
    }

    // The same values select the row that holds them, and a null selects nothing.
    query.setSql({QStringLiteral("select id from ct_valores"),
                  QStringLiteral(" where texto = :texto and inteiro = :inteiro and n12_3 = :real"),
                  QStringLiteral("   and dia = :dia and momento = :momento")});
    EXPECT_EQ(query.params().size(), 5u);
    const db::Dataset& found = query.open();
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.asInteger(0, 0), 1);
    query.paramByName(QStringLiteral("momento")).setAsDateTime(QDateTime());
    EXPECT_EQ(query.open().rowCount(), 0);
}

// On a SQLite plant, by its declared column types, the adapter compares as Oracle does, through
// ODBC as well: a text bind meeting a NUMBER column is converted to a number, a number bind meeting
// a VARCHAR2 column converts the column (ORA-01722 for a text that is no number).
TEST_P(BackendContract, ABindMeetingAColumnOfTheOtherKindIsConvertedAsOracleConvertsIt) {
    if (onPostgres()) GTEST_SKIP() << "statements reach PostgreSQL as they are written";
    db::Query query(connection());
    query.setSql({QStringLiteral("select id from ct_valores where n2 = :v and n4 = :w")});
    query.paramByName(QStringLiteral("v")).setAsString(QStringLiteral("-42"));
    query.paramByName(QStringLiteral("w")).setAsString(QStringLiteral(" 1234 "));
    const db::Dataset& found = query.open();
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.asInteger(0, 0), 1);

    query.setSql({QStringLiteral("select id from ct_valores where texto = :n")});
    query.paramByName(QStringLiteral("n")).setAsInteger(5);
    EXPECT_NE(errorOf([&] { query.open(); }).find("ORA-01722"), std::string::npos);
}

TEST_P(BackendContract, AStatementTheServerRefusesIsADatabaseErrorInItsOwnWords) {
    struct Refused {
        const char* what;
        QString sql;
        const char* words;  // on SQLite (the adapter parses before SQLite sees the statement)
        const char* postgresWords;
    };
    const Refused cases[] = {
        {"syntax error", QStringLiteral("select id from from ct_valores"), "syntax error", "syntax error"},
        {"missing table", QStringLiteral("select id from ct_nada"), "no such table", "does not exist"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.what);
        const std::string message = errorOf([&] { fetch(connection(), refused.sql); });
        RecordProperty(refused.what, message);
        EXPECT_NE(message.find(onPostgres() ? refused.postgresWords : refused.words), std::string::npos) << message;
        // The connection is still good for the next statement.
        EXPECT_EQ(fetch(connection(), QStringLiteral("select count(*) n from ct_valores"))->asInteger(0, 0), 2);
    }
}

TEST_P(BackendContract, AWrongPasswordIsRefusedInTheServersWordsWithoutTheTypedPassword) {
    const QString wrong = QStringLiteral("Err4da;}{senha");
    const std::string message = errorOf([&] { TargetConnection refused(GetParam(), wrong); });
    RecordProperty("mensagem", message);
    EXPECT_NE(message.find(onPostgres() ? "password authentication failed" : "ORA-01017"), std::string::npos) << message;
    EXPECT_EQ(message.find(wrong.toStdString()), std::string::npos) << message;
    EXPECT_EQ(message.find(correctPassword(GetParam()).toStdString()), std::string::npos) << message;
}

TEST_P(BackendContract, AFetchCancelledFromItsProgressStopsAndTheConnectionGoesOn) {
    int calls = 0;
    int rowsAtCancel = -1;
    {
        db::FetchProgressScope watching(connection(), [&](int rowsFetched) {
            ++calls;
            if (rowsFetched == 0) return true;  // the statement ran; the first rows are on their way
            rowsAtCancel = rowsFetched;
            return false;
        });
        const std::string message =
            errorOf<db::FetchCancelled>([&] { fetch(connection(), QStringLiteral("select id, descricao from ct_muitas order by id")); });
        RecordProperty("mensagem", message);
    }
    EXPECT_GT(calls, 0);
    EXPECT_GT(rowsAtCancel, 0);
    EXPECT_LT(rowsAtCancel, kManyRows);
    const auto rows = fetch(connection(), QStringLiteral("select count(*) n from ct_muitas"));
    EXPECT_EQ(rows->asInteger(0, 0), kManyRows);
}

INSTANTIATE_TEST_SUITE_P(Targets, BackendContract, ::testing::Values(Target::Sqlite, Target::OdbcSqlite, Target::OdbcPostgres),
                         [](const ::testing::TestParamInfo<Target>& info) -> std::string { return targetName(info.param); });

// ---- PostgreSQL only: the server goes away under the connection ------------------------------

enum class StopPoint { BetweenTwoStatements, InTheMiddleOfAFetch };

const char* stopPointName(StopPoint point) {
    return point == StopPoint::BetweenTwoStatements ? "BetweenTwoStatements" : "InTheMiddleOfAFetch";
}
void PrintTo(StopPoint point, std::ostream* out) { *out << stopPointName(point); }

class PostgresServerLoss : public ::testing::TestWithParam<StopPoint> {
protected:
    void SetUp() override {
        connection_ = postgresConnection(kPgPassword);
        connection_->open();
    }
    // Whatever happened, the next test finds the server up.
    void TearDown() override {
        if (!server().running()) server().start();
    }
    PostgresServer& server() { return shared().server(); }
    db::Connection& connection() { return *connection_; }

private:
    std::unique_ptr<db::Connection> connection_;
};

TEST_P(PostgresServerLoss, IsAConnectionLostThenARefusedReconnectionThenWorksAgainWhenTheServerIsBack) {
    const QString many = QStringLiteral("select id, descricao from ct_muitas order by id");
    ASSERT_EQ(fetch(connection(), QStringLiteral("select count(*) n from ct_muitas"))->asInteger(0, 0), kManyRows);

    std::string lost;
    if (GetParam() == StopPoint::BetweenTwoStatements) {
        server().stop(true);
        lost = errorOf<db::ConnectionLost>([&] { fetch(connection(), many); });
    } else {
        // The driver fetches on demand, a hundred rows a round trip: the rows after the first
        // blocks need the server.
        int rowsWhenStopped = -1;
        db::FetchProgressScope watching(connection(), [&](int rowsFetched) {
            if (rowsFetched > 0 && rowsWhenStopped < 0) {
                rowsWhenStopped = rowsFetched;
                server().stop(true);
            }
            return true;
        });
        lost = errorOf<db::ConnectionLost>([&] { fetch(connection(), many); });
        EXPECT_GT(rowsWhenStopped, 0);
        EXPECT_LT(rowsWhenStopped, kManyRows);
    }
    RecordProperty("perdida", lost);
    EXPECT_NE(lost.find("A conexão com o banco de dados foi perdida"), std::string::npos) << lost;
    EXPECT_NE(lost.find("A próxima consulta refaz a conexão"), std::string::npos) << lost;

    // While the server is down, the next statement tries to connect again and says so.
    std::string refused;
    try {
        fetch(connection(), many);
        ADD_FAILURE() << "a statement ran with the server down";
    } catch (const db::ConnectionLost& e) {
        ADD_FAILURE() << "reported as a lost connection again: " << e.what();
    } catch (const db::DatabaseError& e) {
        refused = e.what();
    }
    RecordProperty("reconexao", refused);
    EXPECT_NE(refused.find("Não foi possível refazer a conexão com o banco de dados"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Verifique se o servidor está no ar e tente de novo"), std::string::npos) << refused;

    server().start();
    const auto rows = fetch(connection(), many);
    ASSERT_EQ(rows->rowCount(), kManyRows);
    EXPECT_EQ(rows->asString(kManyRows - 1, 1), QStringLiteral("Quarto %1").arg(kManyRows));
}

INSTANTIATE_TEST_SUITE_P(OdbcPostgres, PostgresServerLoss,
                         ::testing::Values(StopPoint::BetweenTwoStatements, StopPoint::InTheMiddleOfAFetch),
                         [](const ::testing::TestParamInfo<StopPoint>& info) -> std::string { return stopPointName(info.param); });

}  // namespace
}  // namespace r14::test
