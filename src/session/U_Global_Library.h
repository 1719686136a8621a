#pragma once
// The module's data holder: the main database connection, the statements that prepare each
// database session, the working company and the notification log.

#include <QObject>
#include <atomic>
#include <limits>
#include <QString>

#include "platform/db/Connection.h"
#include "session/ModuleSettings.h"

namespace r14::session {

class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject* owner = nullptr, ModuleSettings settings = ModuleSettings::load());
    ~TGlobal_Library() override;

    db::Connection DBXConnection;
    // Kept closed: nothing in the module uses a second connection.
    db::Connection SQLconectionThreads;

    // Selects the working company in the database session, and keeps it: every later connect (a
    // reconnection after a lost connection, a run's twin connections) selects it again.
    void SetEmpresa(double codigo_empresa);
    void SaveLog(const QString& msg, const QString& Nome);

    // Folder under which SaveLog keeps "LogPDV"; the host program's folder unless set.
    void setLogRoot(const QString& folder) { logRoot_ = folder; }

private:
    void FormCreate();
    void DBXConnectionAfterConnect(db::Connection& connection);

    ModuleSettings settings_;
    QString logRoot_;
    // The company the host last chose; NaN until it chooses one (the settings' DEFAULT COMPANY
    // serves till then). Read by connections opened on other threads.
    std::atomic<double> hostCompany_{std::numeric_limits<double>::quiet_NaN()};
};

// The module's one instance, created at load and released by LibExit.
extern TGlobal_Library* Global_Library;

// Company code from the connection's "DEFAULT COMPANY" parameter: 0 when missing, empty or not a number.
double defaultCompany(const db::ConnectionParams& params);

}  // namespace r14::session
