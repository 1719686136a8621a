#pragma once
// Progress of a long report run: a window-modal box that appears once the work has taken a
// moment, says what is being done, and offers "Cancelar". From the start of the work until the
// box is closed no window of the program takes input but the box (keys, clicks and closing are
// dropped, also before the box appears), so nothing else runs on the connection the work is
// using while the work lets window messages through.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace r14::ui {

class RunProgress {
public:
    explicit RunProgress(QWidget* owner);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Rows fetched so far; false once the user has cancelled.
    bool fetching(int rows);
    // Rows laid out of all rows; false once the user has cancelled.
    bool generating(int done, int total);
    bool cancelled() const { return cancelled_; }
    // The work this box watched is over (the next window may be the preview): the box goes.
    void close();

    // How long the work runs before the box appears (tests set 0); returns the previous delay.
    static int setDelayMs(int delayMs);

private:
    class InputGate;
    bool update(const QString& text, int done, int total);

    QPointer<QProgressDialog> dialog_;
    std::unique_ptr<InputGate> gate_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
};

}  // namespace r14::ui
