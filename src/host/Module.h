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
    void load(const QString& moduleSettings = {});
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
