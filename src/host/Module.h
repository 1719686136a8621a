#pragma once
// The module's lifetime: what load creates, what the exports do in order, what LibExit releases.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QApplication;

namespace r14::host {

class Module {
public:
    enum class State { Loaded, Connected, Released };

    static Module& instance();

    // Start-up and shutdown of the library itself. The module's settings file is r14.settings
    // beside the code unless `moduleSettings` names another (a program that links the module in).
    // unload() runs LibExit first when the host has not: call it while Qt still runs.
    void load(const QString& moduleSettings = {});
    void unload();
    // What the library's own static destructor does: it can run after the host's main() has
    // returned, when Qt's per-thread data is gone, so it destroys no Qt object. What the host
    // left open (no LibExit) is left to the operating system. Runs before the module's other
    // static objects go.
    void unloadAtExit();

    void DBSyncXE(const char* settings);
    void SetEmpresa(double empresa);
    void LibExit();
    void openReport(bool modal);

    State state() const { return state_; }

private:
    void requireConnected(const char* operation) const;
    void ensureApplication();
    QWidget* applicationWindow();
    // Destroys the module's windows (the report windows still open), before what they use goes.
    void closeWindows();

    State state_ = State::Released;
    bool mappingsBuilt_ = false;
    std::unique_ptr<QApplication> ownApplication_;
    QPointer<QWidget> applicationWindow_;
};

}  // namespace r14::host
