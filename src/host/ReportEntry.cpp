#include "host/ReportEntry.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "platform/ui/Messages.h"
#include "session/U_Rotinas7.h"

namespace r14::host {

namespace {
// The report window most recently created; nothing else reads it.
QPointer<QDialog> F_RMapeamentoExpedicaoQuartosV8;

constexpr qint64 kMaxClockDifferenceSeconds = 3 * 60 * 60;  // 0.125 day

QDialog* createReportWindow(QWidget* owner) {
    auto* window = new QDialog(owner, Qt::Window);
    window->setObjectName(QStringLiteral("F_RMapeamentoExpedicaoQuartosV8"));
    window->setWindowTitle(QStringLiteral("R14 - Mapeamento Expedição Quartos"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("R14 - Mapeamento Expedição Quartos"), window));
    window->resize(543, 537);
    return window;
}
}  // namespace

void createLookupDialogs() {}
void releaseLookupDialogs() {}

bool clocksAgree(const QDateTime& local, const QDateTime& server) {
    const qint64 difference = server.secsTo(local);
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
