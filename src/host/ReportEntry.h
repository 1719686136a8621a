#pragma once
// Opening the report window for the host, and the long-lived lookup dialogs it uses.

#include <memory>

class QDateTime;
class QWidget;

namespace r14::ui::lookup {
class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;
}  // namespace r14::ui::lookup

namespace r14::host {

// The module's lookup dialogs, reused by every lookup from load to LibExit.
struct LookupDialogs {
    LookupDialogs();
    ~LookupDialogs();
    std::unique_ptr<ui::lookup::TF_PesquisaGlobal7> F_PesquisaGlobal7;
    std::unique_ptr<ui::lookup::TF_PesquisaGlobal7Report> F_PesquisaGlobal7Report;
};
LookupDialogs& lookupDialogs();

void createLookupDialogs();
void releaseLookupDialogs();
// Forgets the dialogs without destroying them, when the host's application object is gone.
void abandonLookupDialogs();

// Creates a new report window owned by `owner`. Non-modal: shown and left open. Modal: shown
// after the workstation's clock is checked against the server's, and destroyed before returning.
void showReportWindow(QWidget* owner, bool modal);

// Whether the local clock is within three hours of the server's, either way.
bool clocksAgree(const QDateTime& local, const QDateTime& server);

}  // namespace r14::host
