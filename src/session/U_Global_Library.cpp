/*
 * Prepares each database session of the main connection and appends messages to a log file. The
 * constructor copies the settings into the connection's parameters and hooks afterConnect, so that
 * a connect sets the role, then the NLS parameters, then the company. SetEmpresa changes the
 * company in the current session and stores it in hostCompany_, which the hook reads at the next
 * connect; while that holds NaN, defaultCompany supplies the code. SaveLog does not touch the
 * database.
 */
#include "session/U_Global_Library.h"

#include <cmath>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "plant_db/PlantDatabase.h"
#include "platform/FormatSettings.h"
#include "platform/db/Query.h"

namespace r14::session {

TGlobal_Library* Global_Library = nullptr;

namespace {
const QString kSetEmpresa = QStringLiteral("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;");

void runSetEmpresa(db::Connection& connection, double company) {
    db::Query query(connection);
    query.setSql({kSetEmpresa});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    query.execute();
}

// SET ROLE takes no bind variable: the password goes in as a quoted name, and a password that
// could end that name is refused so that no setting can change the statement. A quoted name
// cannot be empty: a missing password is said to be missing, with where it is read from.
QString setRoleStatement(const ModuleSettings& settings) {
    const QString& password = settings.rolePassword;
    if (password.isEmpty()) {
        // Settings made in code carry no path, so the message then names the usual file and its
        // place instead of an empty pair of quotes.
        const QString file = settings.file.isEmpty() ? QStringLiteral("r14.settings, ao lado do módulo")
                                                     : QStringLiteral("'%1'").arg(settings.file);
        throw std::runtime_error(QStringLiteral("A senha do papel TORVA_USER não foi informada: ela é lida da linha "
                                                "ROLE PASSWORD= do arquivo %1 ou da variável de ambiente "
                                                "R14_ROLE_PASSWORD.")
                                     .arg(file)
                                     .toStdString());
    }
    if (password.contains(QLatin1Char('"')))
        throw std::runtime_error("A senha do papel TORVA_USER não pode conter aspas duplas (\")");
    return QStringLiteral("SET ROLE TORVA_USER IDENTIFIED BY \"") + password + QLatin1Char('"');
}
}  // namespace

double defaultCompany(const db::ConnectionParams& params) {
    QString text = params.extraParam(QStringLiteral("DEFAULT COMPANY")).value_or(QString()).trimmed();
    text.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double company = text.toDouble(&ok);
    // "inf" and "nan" read as numbers but name no company.
    return ok && std::isfinite(company) ? company : 0.0;
}

// The `settings` argument has been moved from once the body starts, so the body must read
// settings_.
TGlobal_Library::TGlobal_Library(QObject* owner, ModuleSettings settings)
    : QObject(owner), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection.params().driverId = settings_.driver;
    DBXConnection.params().fetchBlockRows = settings_.fetchRows;
    if (settings_.driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        DBXConnection.params().sqliteLogOn = plantdb::logOn;
    // Set before anyone can open the connection, or the first session would go without role and
    // company. The lambda holds `this`: the object must outlive every connection that carries the
    // hook.
    DBXConnection.afterConnect = [this](db::Connection& c) { DBXConnectionAfterConnect(c); };
    FormCreate();
}

TGlobal_Library::~TGlobal_Library() {
    // Closed while settings_ and hostCompany_, which the hook reads, still exist: they are
    // declared after the connections and so are destroyed before them.
    DBXConnection.close();
    SQLconectionThreads.close();
}

void TGlobal_Library::FormCreate() { SQLconectionThreads.close(); }

void TGlobal_Library::DBXConnectionAfterConnect(db::Connection& connection) {
    // A settings problem stops the sequence before any statement is sent. A throw at any step
    // skips those after it: with no role password, neither the NLS call nor the company selection
    // runs.
    if (!settings_.problem.isEmpty()) throw std::runtime_error(settings_.problem.toStdString());
    db::Query query(connection);
    query.setSql({setRoleStatement(settings_)});
    query.execute();
    query.setSql({QStringLiteral("BEGIN TORVA.SET_NLS_PARAMETERS; END;")});
    query.execute();
    // The host's choice outlives the session it was made in: a reconnection would otherwise
    // silently fall back to the settings' company.
    const double company = hostCompany_.load();
    query.setSql({kSetEmpresa});
    // The stored company was loaded once, so the test and the bound value agree even if another
    // thread calls SetEmpresa meanwhile. After SetEmpresa(3) a reconnection sends 3; before any
    // choice, a connection without DEFAULT COMPANY sends 0.
    query.paramByName(QStringLiteral("empresa")).setAsFloat(std::isnan(company) ? defaultCompany(connection.params()) : company);
    query.execute();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
    // Session first, memory second: when the statement throws, hostCompany_ keeps the previous
    // company and a later connect does not select the refused one.
    runSetEmpresa(DBXConnection, codigo_empresa);
    hostCompany_ = codigo_empresa;
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome) {
    const QString root = logRoot_.isEmpty() ? QCoreApplication::applicationDirPath() : logRoot_;
    const QString folder = QDir(root).filePath(QStringLiteral("LogPDV"));
    // A folder that cannot be created drops the message silently, whereas a file that cannot be
    // opened or written throws.
    if (!QDir().mkpath(folder)) return;

    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    const QString name = (Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome) + day + QStringLiteral(".txt");
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("Erro de E/S ao abrir o arquivo de log " + name.toStdString());

    QString text;
    // The match is case-sensitive and anywhere in the message. INICIO is tested first, so a text
    // with both words gets one line end; FIM alone adds a blank line to close the block. Neither
    // gets a time stamp.
    if (msg.contains(QLatin1String("INICIO"))) {
        text = msg + QStringLiteral("\r\n");
    } else if (msg.contains(QLatin1String("FIM"))) {
        text = msg + QStringLiteral("\r\n\r\n");
    } else {
        text = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + msg +
               QStringLiteral("\r\n");
    }
    // The count compared is that of the encoded bytes, which can differ from the number of
    // characters. QFile buffers its writes, so a full disk may show only at flush.
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("Erro de E/S ao gravar o arquivo de log " + name.toStdString());
}

}  // namespace r14::session
