#pragma once
// Opening the report window for the host, and the long-lived lookup dialogs it uses.

class QDateTime;
class QWidget;

namespace r14::host {

void createLookupDialogs();
void releaseLookupDialogs();

// Creates a new report window owned by `owner`. Non-modal: shown and left open. Modal: shown
// after the workstation's clock is checked against the server's, and destroyed before returning.
void showReportWindow(QWidget* owner, bool modal);

// Whether the local clock is within three hours of the server's, either way.
bool clocksAgree(const QDateTime& local, const QDateTime& server);

}  // namespace r14::host
