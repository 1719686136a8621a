#include "platform/ui/Messages.h"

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
    box.exec();
}

MessageSink setMessageSink(MessageSink replacement) {
    MessageSink previous = std::move(sink());
    sink() = std::move(replacement);
    return previous;
}

}  // namespace r14::ui
