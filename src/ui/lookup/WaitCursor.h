#pragma once
// The hourglass while a statement runs; the default cursor comes back when the scope ends,
// also when it ends by an exception.

#include <QGuiApplication>

namespace r14::ui::lookup {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace r14::ui::lookup
