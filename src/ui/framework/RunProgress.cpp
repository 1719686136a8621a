#include "ui/framework/RunProgress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace r14::ui {

namespace {
int delayMs = 700;
// Events are handled at most this often: often enough to repaint and see a click on "Cancelar",
// seldom enough to cost nothing next to the work.
constexpr qint64 kEventIntervalMs = 40;
}  // namespace

int RunProgress::setDelayMs(int delay) {
    const int previous = delayMs;
    delayMs = delay;
    return previous;
}

RunProgress::RunProgress(QWidget* owner) : dialog_(new QProgressDialog(owner)) {
    dialog_->setObjectName(QStringLiteral("ProgressoRelatorio"));
    dialog_->setWindowTitle(QStringLiteral("Aguarde"));
    dialog_->setCancelButtonText(QStringLiteral("&Cancelar"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(delayMs);
    dialog_->setRange(0, 0);  // busy until the row count is known
    dialog_->setValue(0);     // starts the delay after which the box appears
}

RunProgress::~RunProgress() { close(); }

void RunProgress::close() { delete dialog_.data(); }

bool RunProgress::fetching(int rows) {
    return update(QStringLiteral("Buscando os dados do relatório... %1 linhas").arg(QLocale().toString(rows)), 0, 0);
}

bool RunProgress::generating(int done, int total) {
    return update(QStringLiteral("Gerando as páginas do relatório..."), done, total);
}

bool RunProgress::update(const QString& text, int done, int total) {
    if (cancelled_ || !dialog_) return false;
    const bool finished = total > 0 && done >= total;
    // The first call always looks at the events: a click that came before the work began counts.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs && !finished) return true;
    sinceEvents_.start();
    dialog_->setLabelText(text);
    if (dialog_->maximum() != total) dialog_->setRange(0, total);
    if (total > 0) dialog_->setValue(done);
    // The box's own timer shows it once the delay has passed.
    QCoreApplication::processEvents();
    cancelled_ = dialog_->wasCanceled();
    return !cancelled_;
}

}  // namespace r14::ui
