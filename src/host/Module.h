#pragma once
// The module's lifetime: what load creates, what the exports do in order, what LibExit releases.

#include <QPointer>
#include <QWidget>
#include <memory>

class QApplication;

namespace r14::host {

class Module {
public:
    enum class State { Loaded, Connected, Released };

    static Module& instance();

    // Start-up and shutdown of the library itself.
    void load();
    void unload();

    void DBSyncXE(const char* settings);
    void SetEmpresa(double empresa);
    void LibExit();
    void openReport(bool modal);

    State state() const { return state_; }

private:
    void requireConnected(const char* operation) const;
    void ensureApplication();
    QWidget* applicationWindow();

    State state_ = State::Released;
    std::unique_ptr<QApplication> ownApplication_;
    QPointer<QWidget> applicationWindow_;
};

}  // namespace r14::host
