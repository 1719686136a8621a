#include "host/ReportEntry.h"

#include <QDateTime>
#include <QTime>
#include <QDialog>
#include <QPointer>
#include <memory>

#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/U_Global_Library.h"
#include "session/U_Rotinas7.h"
#include "ui/lookup/C_PesquisaGlobal7.h"
#include "ui/lookup/C_PesquisaGlobal7Report.h"

namespace r14::host {

namespace {
// The report window most recently created; nothing else reads it.
QPointer<QDialog> F_RMapeamentoExpedicaoQuartosV8;

constexpr qint64 kMaxClockDifferenceSeconds = 3 * 60 * 60;  // 0.125 day

QDialog* createReportWindow(QWidget* owner) {
    auto* window = new reports::TF_RMapeamentoExpedicaoQuartosV8(session::Global_Library->DBXConnection,
                                                                 lookupDialogs().F_PesquisaGlobal7.get(),
                                                                 lookupDialogs().F_PesquisaGlobal7Report.get(), owner);
    window->setWindowFlag(Qt::Window);
    return window;
}
}  // namespace

LookupDialogs::LookupDialogs() = default;
LookupDialogs::~LookupDialogs() = default;

LookupDialogs& lookupDialogs() {
    // Made at load, on first use: it outlives the object that runs the module's start-up and shutdown.
    static LookupDialogs dialogs;
    return dialogs;
}

void createLookupDialogs() {
    db::Connection* connection = &session::Global_Library->DBXConnection;
    lookupDialogs().F_PesquisaGlobal7 = std::make_unique<ui::lookup::TF_PesquisaGlobal7>(connection);
    lookupDialogs().F_PesquisaGlobal7Report = std::make_unique<ui::lookup::TF_PesquisaGlobal7Report>(connection);
}

void abandonLookupDialogs() {
    // Without an application object a widget cannot be destroyed: the dialogs are let go of.
    static_cast<void>(lookupDialogs().F_PesquisaGlobal7.release());
    static_cast<void>(lookupDialogs().F_PesquisaGlobal7Report.release());
}

void releaseLookupDialogs() {
    // Each reference is cleared before its dialog goes.
    auto single = std::move(lookupDialogs().F_PesquisaGlobal7);
    single.reset();
    auto multiple = std::move(lookupDialogs().F_PesquisaGlobal7Report);
    multiple.reset();
}

bool clocksAgree(const QDateTime& local, const QDateTime& server) {
    // The server's clock has whole seconds: the local one is compared at the same resolution.
    QDateTime localSeconds = local;
    localSeconds.setTime(QTime(local.time().hour(), local.time().minute(), local.time().second()));
    const qint64 difference = server.secsTo(localSeconds);
    return difference >= -kMaxClockDifferenceSeconds && difference <= kMaxClockDifferenceSeconds;
}

void showReportWindow(QWidget* owner, bool modal) {
    F_RMapeamentoExpedicaoQuartosV8 = createReportWindow(owner);
    if (!modal) {
        F_RMapeamentoExpedicaoQuartosV8->show();
        return;
    }
    std::unique_ptr<QDialog> window(F_RMapeamentoExpedicaoQuartosV8.data());
    const QDateTime server = session::DataHoraServidor();
    if (!clocksAgree(QDateTime::currentDateTime(), server)) {
        ui::showMessage(ui::MessageKind::Warning,
                        QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    window->exec();
}

}  // namespace r14::host
