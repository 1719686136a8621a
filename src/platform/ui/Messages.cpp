#include "platform/ui/Messages.h"

#include "platform/ui/Abort.h"

#include <QApplication>
#include <QFile>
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

// With R14_MESSAGE_LOG naming a file, every message shown is also appended to it, one line each
// ("warning<TAB>text"): whole sessions driven from outside can tell which message came up.
void logMessage(MessageKind kind, const QString& text) {
    const QString path = qEnvironmentVariable("R14_MESSAGE_LOG");
    if (path.isEmpty()) return;
    QFile log(path);
    if (!log.open(QIODevice::Append | QIODevice::Text)) return;
    static const char* const kinds[] = {"plain", "information", "warning", "error"};
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    log.write(QByteArray(kinds[static_cast<int>(kind)]) + '\t' + line.toUtf8() + '\n');
}
}  // namespace

void showMessage(MessageKind kind, const QString& text, QWidget* parent) {
    if (sink()) {
        sink()(kind, text);
        return;
    }
    logMessage(kind, text);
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
    } catch (...) {
        // Nothing of the module throws anything else; a library under it might.
        showMessage(MessageKind::Error, QStringLiteral("Erro inesperado: o comando foi interrompido."), parent);
    }
    return false;
}

MessageSink setMessageSink(MessageSink replacement) {
    MessageSink previous = std::move(sink());
    sink() = std::move(replacement);
    return previous;
}

}  // namespace r14::ui
