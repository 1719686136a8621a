// Times a large result fetched from PostgreSQL through ODBC by the module's database layer, beside
// psql copying the same rows out, in the same run: 100,000 rows of 30 columns of the kinds a plant
// report reads (whole numbers, decimals, doubles, accented texts of varied length, dates, time
// stamps, some nulls). The server is a throwaway one in a temporary folder, on a Unix socket only.
//
//     odbc_fetch_bench [--rows N] [--block N] [--rounds N]
//     odbc_fetch_bench --profile [--rows N] [--block N] [--declare-fetch 0|1]
//
// Our fetch is Query::open() on an open connection: every row into the in-memory dataset. It is
// timed with the tests' connection string (psqlODBC declares a cursor and FETCHes 1000 rows at a
// time, or our block if that is larger) and blocks of --block rows (default 1000); with blocks of
// one row, first on that connection string, then with the driver's FETCH down to one row as well
// (a round trip per row); and with the driver reading the whole result at execute
// (UseDeclareFetch=0: no faster here, and the driver holds the whole result beside the dataset).
// Before the timing, the statements each of these sends are counted in the server's log.
//
// psql's copy is timed from its start to its exit, its output read from a pipe and counted. One
// warm-up, then alternating rounds; each round is printed, then the medians and the ratio of our
// fetch to psql's copy. --profile fetches once with our layer and nothing else (for valgrind
// --tool=callgrind on a smaller --rows, or perf).

#include <sys/resource.h>

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sql.h>
#include <sqlext.h>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/PostgresServer.h"

using namespace r14;

namespace {

const QString kTable = QStringLiteral("mapa_expedicao");
constexpr int kColumns = 30;
constexpr int kTimeoutMs = 300'000;

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// A shipping map row: the carcass quarter, its order and client, weights and prices, the load.
// Every 50th quarter has a remark, every 7th no invoice yet, every 13th no pH reading, every 11th
// is not on a truck yet.
QString createTableSql(int rows) {
    return QStringLiteral(
               "CREATE TABLE %1 (\n"
               "  id integer PRIMARY KEY,\n"
               "  id_linha_producao smallint NOT NULL,\n"
               "  lote integer NOT NULL,\n"
               "  sequencial integer NOT NULL,\n"
               "  cod_produto numeric(10) NOT NULL,\n"
               "  cod_cliente numeric(10) NOT NULL,\n"
               "  num_pedido numeric(10) NOT NULL,\n"
               "  num_nota numeric(10),\n"
               "  peso_bruto numeric(12,3) NOT NULL,\n"
               "  peso_liquido numeric(12,3) NOT NULL,\n"
               "  tara numeric(12,3) NOT NULL,\n"
               "  peso_carcaca numeric(14,3) NOT NULL,\n"
               "  valor_total numeric(14,3) NOT NULL,\n"
               "  preco_kg double precision NOT NULL,\n"
               "  temperatura double precision NOT NULL,\n"
               "  ph double precision,\n"
               "  descricao_produto varchar(60) NOT NULL,\n"
               "  cliente varchar(80) NOT NULL,\n"
               "  cidade_destino varchar(40) NOT NULL,\n"
               "  uf varchar(2) NOT NULL,\n"
               "  placa varchar(8) NOT NULL,\n"
               "  motorista varchar(60) NOT NULL,\n"
               "  lado varchar(10) NOT NULL,\n"
               "  tipificacao varchar(3) NOT NULL,\n"
               "  observacao varchar(200),\n"
               "  lacre varchar(20) NOT NULL,\n"
               "  data_abate date NOT NULL,\n"
               "  data_producao date NOT NULL,\n"
               "  data_carregamento timestamp(0) NOT NULL,\n"
               "  data_embarque timestamp(0)\n"
               ");\n"
               "INSERT INTO %1\n"
               "SELECT i,\n"
               "  1 + i % 3,\n"
               "  20240000 + i / 400,\n"
               "  1 + i % 400,\n"
               "  1000 + i % 850,\n"
               "  500000 + i % 997,\n"
               "  7000000 + i / 25,\n"
               "  CASE WHEN i % 7 = 0 THEN NULL ELSE 3000000 + i / 40 END,\n"
               "  round(62 + (i * 37 % 5000) / 100.0, 3),\n"
               "  round(60 + (i * 37 % 5000) / 100.0 - (i % 9) / 8.0, 3),\n"
               "  round(1.85 + (i % 40) / 1000.0, 3),\n"
               "  round(240 + (i * 53 % 16000) / 100.0, 3),\n"
               "  round((62 + (i * 37 % 5000) / 100.0) * (21.5 + (i % 300) / 100.0), 3),\n"
               "  21.5 + (i % 300) / 100.0,\n"
               "  -1.5 + (i % 70) / 20.0,\n"
               "  CASE WHEN i % 13 = 0 THEN NULL ELSE 5.4 + (i % 60) / 100.0 END,\n"
               "  (ARRAY['Traseiro Exportação ', 'Dianteiro com Acém ', 'Ponta de Agulha ', 'Traseiro Serrote "
               "Cota Hilton '])[1 + i % 4] || i,\n"
               "  (ARRAY['Frigorífico São João Ltda - Filial ', 'Distribuidora de Carnes Paraná S.A. ', 'Açougue "
               "Irmãos Conceição ', 'Comércio de Alimentos Três Corações Importação e Exportação '])[1 + i % 4] || "
               "(i % 997),\n"
               "  (ARRAY['São Paulo', 'Goiânia', 'Cuiabá', 'Belém', 'Ribeirão Preto', 'Florianópolis', 'Maceió', "
               "'Vitória da Conquista'])[1 + i % 8],\n"
               "  (ARRAY['SP', 'GO', 'MT', 'PA', 'SP', 'SC', 'AL', 'BA'])[1 + i % 8],\n"
               "  'QJ' || chr(65 + i % 26) || (1000 + (i / 30) % 9000),\n"
               "  (ARRAY['José Antônio da Conceição', 'João Lúcio Gonçalves', 'Sebastião Araújo', 'Zé Brás'])[1 + i "
               "% 4] || ' ' || (i % 311),\n"
               "  (ARRAY['Dianteiro', 'Traseiro'])[1 + i % 2],\n"
               "  (ARRAY['A', 'B', 'C', 'D', 'E'])[1 + i % 5] || (i % 3),\n"
               "  CASE WHEN i % 50 = 0 THEN repeat('Câmara fria nº 3, reinspeção SIF; ', 1 + i % 5) || i END,\n"
               "  'LAC-' || lpad((i * 7919 % 1000000)::text, 7, '0'),\n"
               "  date '2024-01-02' + i / 400,\n"
               "  date '2024-01-03' + i / 400,\n"
               "  timestamp '2024-01-04 05:00:00' + (i / 400) * interval '1 day' + (i % 400) * interval '97 seconds',\n"
               "  CASE WHEN i % 11 = 0 THEN NULL ELSE timestamp '2024-01-04 18:30:00' + (i / 400) * interval '1 day' END\n"
               "FROM generate_series(1, %2) AS i;")
        .arg(kTable)
        .arg(rows);
}

QString fetchSql() { return QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(kTable); }

// The parts of an ODBC connection string, split at the semicolons outside braces.
QStringList connectionItems(const QString& text) {
    QStringList items;
    QString item;
    bool braced = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (braced && c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) item += text[++i];  // "}}" inside braces
            else braced = false;
        } else if (!braced && c == QLatin1Char('{')) {
            braced = true;
        } else if (!braced && c == QLatin1Char(';')) {
            if (!item.trimmed().isEmpty()) items.append(item);
            item.clear();
            continue;
        }
        item += c;
    }
    if (!item.trimmed().isEmpty()) items.append(item);
    return items;
}

// The server's connection string without the login (the connection's parameters bring it), with
// psqlODBC reading the result through a cursor, a block at a time, or whole at execute.
// `driverFetch`, when above 0, is the rows psqlODBC asks for per FETCH (its Fetch setting).
QString odbcDatabase(const test::PostgresServer& server, bool declareFetch, int driverFetch) {
    QStringList kept;
    for (const QString& item : connectionItems(server.odbcConnectionString(QStringLiteral("postgres"), false))) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        auto is = [&](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("UID") || is("PWD") || is("UseDeclareFetch") || (driverFetch > 0 && is("Fetch"))) continue;
        kept.append(item);
    }
    kept.append(QStringLiteral("UseDeclareFetch=%1").arg(declareFetch ? 1 : 0));
    if (driverFetch > 0) kept.append(QStringLiteral("Fetch=%1").arg(driverFetch));
    return kept.join(QLatin1Char(';'));
}

std::unique_ptr<db::Connection> connectOdbc(const test::PostgresServer& server, bool declareFetch, int blockRows, int driverFetch = 0) {
    auto connection = std::make_unique<db::Connection>();
    db::ConnectionParams& params = connection->params();
    params.driverId = QStringLiteral("odbc");
    params.database = odbcDatabase(server, declareFetch, driverFetch);
    params.userName = server.user();
    params.password = server.password();
    params.statementsAsWritten = true;
    params.fetchBlockRows = blockRows;
    connection->open();
    return connection;
}

struct Timing {
    qint64 rows = 0;
    double seconds = 0;
    double cpu = 0;
    qint64 bytes = 0;
};

// Query::open(): the statement runs and every row lands in the dataset. Freeing the dataset is
// left out of the time.
Timing fetchOurs(db::Connection& connection, qint64 expectedRows) {
    db::Query query(connection);
    query.addLine(fetchSql());
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = bench::cpuSeconds();
    const db::Dataset& rows = query.open();
    const Timing timing{rows.rowCount(), clock.nsecsElapsed() / 1e9, bench::cpuSeconds() - cpuAtStart, 0};
    if (timing.rows != expectedRows || rows.fieldCount() != kColumns)
        fail(QStringLiteral("our fetch brought %1 rows of %2 columns").arg(timing.rows).arg(rows.fieldCount()));
    return timing;
}

// The driver alone: the same statement through the bare ODBC calls, every column bound as the
// module binds it (whole numbers as 64-bit integers, decimals and doubles as doubles, dates as
// time stamps, texts as text) in arrays of `blockRows`, and nothing done with the values. This is
// the floor under any fetch through psqlODBC.
Timing fetchDriverAlone(const test::PostgresServer& server, int blockRows, qint64 expectedRows) {
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray text = server.odbcConnectionString().toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
        fail(QStringLiteral("the driver alone could not connect"));
    text.fill('\0');
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = bench::cpuSeconds();
    const QByteArray sql = fetchSql().toUtf8();
    SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQL_NTS);
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    std::vector<std::vector<char>> buffers(static_cast<std::size_t>(count));
    std::vector<std::vector<SQLLEN>> indicators(static_cast<std::size_t>(count));
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(blockRows)), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt, i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLLEN width = static_cast<SQLLEN>(size) * 4 + 1;
        switch (type) {
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT: cType = SQL_C_SBIGINT, width = 8; break;
            case SQL_NUMERIC:
            case SQL_DECIMAL: cType = digits == 0 && size <= 18 ? SQL_C_SBIGINT : SQL_C_DOUBLE, width = 8; break;
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE: cType = SQL_C_DOUBLE, width = 8; break;
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIMESTAMP: cType = SQL_C_TYPE_TIMESTAMP, width = sizeof(SQL_TIMESTAMP_STRUCT); break;
            default: break;
        }
        buffers[i - 1].resize(static_cast<std::size_t>(width * blockRows));
        indicators[i - 1].resize(static_cast<std::size_t>(blockRows));
        SQLBindCol(stmt, i, cType, buffers[i - 1].data(), width, indicators[i - 1].data());
    }
    qint64 rows = 0;
    while (SQL_SUCCEEDED(SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0))) rows += static_cast<qint64>(fetched);
    const Timing timing{rows, clock.nsecsElapsed() / 1e9, bench::cpuSeconds() - cpuAtStart, 0};
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    if (rows != expectedRows) fail(QStringLiteral("the driver alone brought %1 rows").arg(rows));
    return timing;
}

// What the dataset holds is what the table holds: accents, numbers, dates and nulls.
void checkOurRows(db::Connection& connection) {
    db::Query query(connection);
    query.addLine(QStringLiteral("SELECT * FROM %1 WHERE id IN (7, 50) ORDER BY id").arg(kTable));
    const db::Dataset& rows = query.open();
    auto expect = [&](int row, const char* field, const QString& wanted) {
        const QString got = rows.asString(row, rows.requireField(QString::fromLatin1(field)));
        if (got != wanted) fail(QStringLiteral("row %1, %2: '%3', expected '%4'").arg(row).arg(QLatin1String(field), got, wanted));
    };
    expect(0, "descricao_produto", QStringLiteral("Traseiro Serrote Cota Hilton 7"));
    expect(0, "cidade_destino", QStringLiteral("Vitória da Conquista"));
    expect(0, "num_nota", QString());
    expect(0, "cod_produto", QStringLiteral("1007"));
    expect(0, "peso_bruto", QStringLiteral("64.59"));
    expect(0, "data_abate", QStringLiteral("02/01/2024"));
    expect(0, "data_carregamento", QStringLiteral("04/01/2024 05:11:19"));
    expect(1, "observacao", QStringLiteral("Câmara fria nº 3, reinspeção SIF; 50"));
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// psql runs `sql` with its output read from a pipe and counted; the password reaches it through
// its own environment only. Wall time from its start to its exit; its processor time (user and
// system) from the finished children's account.
Timing runPsql(const test::PostgresServer& server, const QString& sql) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        if (key.startsWith(QStringLiteral("PG"))) env.remove(key);
    env.insert(QStringLiteral("PGPASSWORD"), server.password());
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(server.socketDir());
    const QStringList args{QStringLiteral("-h"), server.socketDir(), QStringLiteral("-p"), QString::number(server.port()),
                           QStringLiteral("-U"), server.user(),      QStringLiteral("-d"), QStringLiteral("postgres"),
                           QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-c"), sql};
    Timing timing;
    auto drain = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        timing.bytes += chunk.size();
        timing.rows += chunk.count('\n');
    };
    const double cpuAtStart = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    process.start(server.psqlPath(), args);
    if (!process.waitForStarted(kTimeoutMs)) fail(QStringLiteral("cannot run psql: ") + process.errorString());
    process.closeWriteChannel();
    while (process.waitForReadyRead(kTimeoutMs)) drain();
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished(5'000);
        fail(QStringLiteral("psql did not finish"));
    }
    timing.seconds = clock.nsecsElapsed() / 1e9;
    drain();
    timing.cpu = childrenCpuSeconds() - cpuAtStart;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("psql failed: ") + QString::fromUtf8(process.readAllStandardError()).trimmed());
    return timing;
}

Timing copyWithPsql(const test::PostgresServer& server, qint64 expectedRows) {
    const Timing timing = runPsql(server, QStringLiteral("COPY (%1) TO STDOUT").arg(fetchSql()));
    if (timing.rows != expectedRows) fail(QStringLiteral("psql copied %1 rows").arg(timing.rows));
    return timing;
}

// What psqlODBC asks of the server for one fetch of ours: every statement of that fetch is logged
// for the moment, and the log's FETCH statements are counted with the rows each asks for.
QString wireCheck(const test::PostgresServer& server, bool declareFetch, int blockRows, int driverFetch, qint64 expectedRows) {
    QFile log(server.logPath());
    const qint64 logStart = QFileInfo(log.fileName()).size();
    server.psql(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'"));
    server.psql(QStringLiteral("SELECT pg_reload_conf()"));
    // A session started once the server has read the setting again logs what it is asked.
    for (int tries = 0; server.psql(QStringLiteral("SHOW log_statement")) != QLatin1String("all"); ++tries)
        if (tries == 100) fail(QStringLiteral("the server does not take log_statement"));
    auto connection = connectOdbc(server, declareFetch, blockRows, driverFetch);
    fetchOurs(*connection, expectedRows);
    connection.reset();
    server.psql(QStringLiteral("ALTER SYSTEM RESET log_statement"));
    server.psql(QStringLiteral("SELECT pg_reload_conf()"));
    if (!log.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read the server log"));
    log.seek(logStart);
    const QString text = QString::fromUtf8(log.readAll());
    static const QRegularExpression fetchStatement(QStringLiteral("\\bfetch\\s+(?:forward\\s+)?(\\d+)\\s+in\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
    std::map<int, int> sizes;  // rows asked -> how many times
    int fetches = 0;
    for (auto match = fetchStatement.globalMatch(text); match.hasNext();) {
        ++sizes[match.next().captured(1).toInt()];
        ++fetches;
    }
    const bool declared = text.contains(QLatin1String("declare"), Qt::CaseInsensitive);
    QString what = QStringLiteral("%1 FETCH statements").arg(fetches);
    if (!sizes.empty()) {
        QStringList parts;
        for (const auto& [size, times] : sizes) parts.append(QStringLiteral("%1 x %2 rows").arg(times).arg(size));
        what += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    what += declared ? QStringLiteral(", cursor declared") : QStringLiteral(", no cursor (whole result at execute)");
    return what;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Series {
    QString label;
    std::vector<double> seconds, cpu;
    void add(const Timing& timing) {
        seconds.push_back(timing.seconds);
        cpu.push_back(timing.cpu);
    }
};

void printTiming(const char* prefix, const QString& label, const Timing& timing) {
    std::printf("%s%s: %lld rows in %.3f s (cpu %.3f s)", prefix, qPrintable(label), static_cast<long long>(timing.rows),
                timing.seconds, timing.cpu);
    if (timing.bytes) std::printf(", %.1f MB read", timing.bytes / 1e6);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Our ODBC fetch from PostgreSQL beside psql's copy of the same rows."));
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows in the table (100000)."), QStringLiteral("n"),
                                        QStringLiteral("100000"));
    const QCommandLineOption blockOption(QStringLiteral("block"), QStringLiteral("Rows per block of our fetch (1000)."),
                                         QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Timed rounds after the warm-up (5)."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption profileOption(QStringLiteral("profile"), QStringLiteral("One fetch of ours, nothing else."));
    const QCommandLineOption declareOption(QStringLiteral("declare-fetch"),
                                           QStringLiteral("With --profile: psqlODBC's UseDeclareFetch (1)."), QStringLiteral("0|1"),
                                           QStringLiteral("1"));
    parser.addOptions({rowsOption, blockOption, roundsOption, profileOption, declareOption});
    parser.process(app);
    bool rowsOk = false, blockOk = false, roundsOk = false;
    const int rows = parser.value(rowsOption).toInt(&rowsOk);
    const int block = parser.value(blockOption).toInt(&blockOk);
    const int rounds = parser.value(roundsOption).toInt(&roundsOk);
    if (!rowsOk || rows < 100 || !blockOk || block < 1 || !roundsOk || rounds < 1) {
        std::cerr << "odbc_fetch_bench: --rows (at least 100), --block and --rounds take a positive number\n";
        return 2;
    }

    try {
        test::PostgresServer server;
        server.start();
        QElapsedTimer clock;
        clock.start();
        server.psql(createTableSql(rows));
        server.psql(QStringLiteral("VACUUM ANALYZE ") + kTable);
        std::printf("table %s: %d rows x %d columns, %s on the server, made in %.1f s\n", qPrintable(kTable), rows, kColumns,
                    qPrintable(server.psql(QStringLiteral("SELECT pg_size_pretty(pg_table_size('%1'))").arg(kTable))),
                    clock.nsecsElapsed() / 1e9);

        if (parser.isSet(profileOption)) {
            const bool declareFetch = parser.value(declareOption) != QLatin1String("0");
            auto connection = connectOdbc(server, declareFetch, block);
            const Timing timing = fetchOurs(*connection, rows);
            printTiming("", QStringLiteral("ours, blocks of %1 (UseDeclareFetch=%2)").arg(block).arg(declareFetch ? 1 : 0), timing);
            std::printf("peak memory: %.1f MB\n", bench::peakMegabytes());
            connection.reset();
            server.stop();
            return 0;
        }

        // Ours as the tests' connection string has it (psqlODBC declares a cursor and FETCHes 1000
        // rows at a time, or our block if larger); with blocks of one row, first as that string
        // has it, then with the driver's FETCH down to one row too (a round trip per row); and
        // with the whole result read at execute.
        struct Variant {
            Series series;
            bool declareFetch;
            int blockRows;
            int driverFetch;  // 0: the connection string's
            std::unique_ptr<db::Connection> connection;
        };
        std::vector<Variant> ours;
        ours.push_back({{QStringLiteral("ours, blocks of %1").arg(block)}, true, block, 0});
        ours.push_back({{QStringLiteral("ours, blocks of 1")}, true, 1, 0});
        ours.push_back({{QStringLiteral("ours, blocks of 1, driver Fetch=1")}, true, 1, 1});
        ours.push_back({{QStringLiteral("ours, blocks of %1, UseDeclareFetch=0").arg(block)}, false, block, 0});

        std::printf("on the wire, one fetch of ours:\n");
        for (const Variant& variant : ours) {
            std::printf("  %s: %s\n", qPrintable(variant.series.label),
                        qPrintable(wireCheck(server, variant.declareFetch, variant.blockRows, variant.driverFetch, rows)));
            std::fflush(stdout);
        }

        // The connections stay open: what is timed is the query, as a report run sends it.
        for (Variant& variant : ours)
            variant.connection = connectOdbc(server, variant.declareFetch, variant.blockRows, variant.driverFetch);
        checkOurRows(*ours.front().connection);
        Series psql{QStringLiteral("psql COPY")};
        Series driverAlone{QStringLiteral("psqlODBC alone, arrays of %1").arg(block)};
        Series psqlStart{QStringLiteral("psql start, connect and SELECT 1")};

        auto runOurs = [&](const char* prefix, bool record) {
            for (Variant& variant : ours) {
                const Timing timing = fetchOurs(*variant.connection, rows);
                if (record) variant.series.add(timing);
                printTiming(prefix, variant.series.label, timing);
            }
        };
        auto runPsqlCopy = [&](const char* prefix, bool record) {
            const Timing timing = copyWithPsql(server, rows);
            if (record) psql.add(timing);
            printTiming(prefix, psql.label, timing);
            const Timing start = runPsql(server, QStringLiteral("SELECT 1"));
            if (record) psqlStart.add(start);
            const Timing floor = fetchDriverAlone(server, block, rows);
            if (record) driverAlone.add(floor);
            printTiming(prefix, driverAlone.label, floor);
        };

        runOurs("warm-up: ", false);
        runPsqlCopy("warm-up: ", false);
        for (int round = 1; round <= rounds; ++round) {
            const QByteArray prefix = QStringLiteral("round %1: ").arg(round).toUtf8();
            // Which goes first alternates, so neither always finds the other's leftovers.
            if (round % 2) {
                runOurs(prefix.constData(), true);
                runPsqlCopy(prefix.constData(), true);
            } else {
                runPsqlCopy(prefix.constData(), true);
                runOurs(prefix.constData(), true);
            }
        }

        std::printf("medians of %d rounds:\n", rounds);
        for (const Variant& variant : ours)
            std::printf("  %s: %.3f s (cpu %.3f s)\n", qPrintable(variant.series.label), median(variant.series.seconds),
                        median(variant.series.cpu));
        std::printf("  %s: %.3f s (cpu %.3f s)\n", qPrintable(psql.label), median(psql.seconds), median(psql.cpu));
        std::printf("  %s: %.3f s (cpu %.3f s)\n", qPrintable(psqlStart.label), median(psqlStart.seconds), median(psqlStart.cpu));
        std::printf("  %s: %.3f s (cpu %.3f s)\n", qPrintable(driverAlone.label), median(driverAlone.seconds), median(driverAlone.cpu));
        const double psqlMedian = median(psql.seconds);
        for (const Variant& variant : ours)
            std::printf("ratio %s / psql COPY: %.2f\n", qPrintable(variant.series.label), median(variant.series.seconds) / psqlMedian);
        std::printf("ratio %s / psql COPY: %.2f\n", qPrintable(driverAlone.label), median(driverAlone.seconds) / psqlMedian);
        std::printf("peak memory: %.1f MB\n", bench::peakMegabytes());

        ours.clear();
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "odbc_fetch_bench: " << e.what() << "\n";
        return 1;
    }
}
