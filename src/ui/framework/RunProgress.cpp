#include "ui/framework/RunProgress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>

#include "platform/ui/Portuguese.h"

namespace r14::ui {

namespace {
int delayMs = 700;
// Events are handled at most this often: often enough to repaint and see a click on "Cancelar",
// seldom enough to cost nothing next to the work.
constexpr qint64 kEventIntervalMs = 40;
}  // namespace

// Drops the user's input to every window but the progress box while the work runs.
class RunProgress::InputGate : public QObject {
public:
    explicit InputGate(QProgressDialog* box) : box_(box) { QCoreApplication::instance()->installEventFilter(this); }
    ~InputGate() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!isInput(event->type())) return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget) return false;  // a window hands the event on to its widget, which is judged here
        if (box_ && (widget == box_ || box_->isAncestorOf(widget))) return false;
        if (event->type() == QEvent::Close && !widget->isWindow()) return false;
        event->ignore();
        return true;
    }

private:
    static bool isInput(QEvent::Type type) {
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }
    QPointer<QProgressDialog> box_;
};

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
    gate_ = std::make_unique<InputGate>(dialog_);
}

RunProgress::~RunProgress() { close(); }

void RunProgress::close() {
    gate_.reset();
    delete dialog_.data();
}

bool RunProgress::fetching(int rows) {
    return update(QStringLiteral("Buscando os dados do relatório... %1 linhas").arg(moduleLocale().toString(rows)), 0, 0);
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
