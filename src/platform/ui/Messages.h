#pragma once
// The module's message boxes: modal, one OK button, of one of four kinds. Tests replace the sink
// to read the messages without a window waiting for a click.

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace r14::ui {

enum class MessageKind { Plain, Information, Warning, Error };

using MessageSink = std::function<void(MessageKind kind, const QString& text)>;

void showMessage(MessageKind kind, const QString& text, QWidget* parent = nullptr);

// The standard error report: the failure's text in an error box; a silent abort shows nothing.
void reportFailure(const std::exception& failure, QWidget* parent = nullptr);

// Runs an action as a window command: a silent abort ends it quietly, any other failure is shown
// by the standard error report (one that is no std::exception as an unexpected error). Returns
// whether the action ran to its end.
bool runCommand(const std::function<void()>& action, QWidget* parent = nullptr);

// Replaces where messages go (an empty sink restores the message boxes); returns the previous sink.
MessageSink setMessageSink(MessageSink sink);

}  // namespace r14::ui
