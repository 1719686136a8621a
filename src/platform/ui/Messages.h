#pragma once
// The module's message boxes: modal, one OK button, of one of four kinds. Tests replace the sink
// to read the messages without a window waiting for a click.

#include <QString>
#include <functional>

class QWidget;

namespace r14::ui {

enum class MessageKind { Plain, Information, Warning, Error };

using MessageSink = std::function<void(MessageKind kind, const QString& text)>;

void showMessage(MessageKind kind, const QString& text, QWidget* parent = nullptr);

// Replaces where messages go (an empty sink restores the message boxes); returns the previous sink.
MessageSink setMessageSink(MessageSink sink);

}  // namespace r14::ui
