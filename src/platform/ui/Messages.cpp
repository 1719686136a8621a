#include "platform/ui/Messages.h"

#include "platform/ui/Abort.h"

#include <QApplication>
#include <QMessageBox>

namespace r14::ui {

namespace {
MessageSink& sink() {
    static MessageSink current;
    return current;
}

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void showMessage(MessageKind kind, const QString& text, QWidget* parent) {
    if (sink()) {
        sink()(kind, text);
        return;
    }
    QMessageBox box(iconOf(kind), QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    // A message of the module never ends the host's message loop when it closes.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.exec();
}

void reportFailure(const std::exception& failure, QWidget* parent) {
    if (dynamic_cast<const Abort*>(&failure)) return;
    showMessage(MessageKind::Error, QString::fromUtf8(failure.what()), parent);
}

bool runCommand(const std::function<void()>& action, QWidget* parent) {
    try {
        action();
        return true;
    } catch (const std::exception& failure) {
        reportFailure(failure, parent);
    }
    return false;
}

MessageSink setMessageSink(MessageSink replacement) {
    MessageSink previous = std::move(sink());
    sink() = std::move(replacement);
    return previous;
}

}  // namespace r14::ui
