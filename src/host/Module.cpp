#include "host/Module.h"

#include <QApplication>
#include <QMessageBox>
#include <stdexcept>

#include "export_mapping/UMapeamentoDadosParaJSON.h"
#include "host/ReportEntry.h"
#include "platform/FormatSettings.h"
#include "platform/db/SettingsText.h"
#include "platform/ui/Portuguese.h"
#include "session/U_Global_Library.h"

namespace r14::host {

namespace {
// Qt keeps references to these for the application's whole life.
int gArgc = 1;
char gProgramName[] = "r14";
char* gArgv[] = {gProgramName, nullptr};
}  // namespace

Module& Module::instance() {
    static Module module;
    return module;
}

void Module::ensureApplication() {
    if (QCoreApplication::instance()) return;
#if !defined(_WIN32)
    // Without a display Qt would abort the whole host: fall back to drawing off screen. Windows
    // always has its desktop (and has no DISPLAY).
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ownApplication_ = std::make_unique<QApplication>(gArgc, gArgv);
    ui::installPortuguese(*ownApplication_);
}

QWidget* Module::applicationWindow() {
    if (!applicationWindow_) {
        applicationWindow_ = new QWidget();
        applicationWindow_->setObjectName(QStringLiteral("ApplicationWindow"));
    }
    return applicationWindow_;
}

void Module::load(const QString& moduleSettings) {
    export_mapping::CriarMapeamentos();
    mappingsBuilt_ = true;
    ensureApplication();
    session::Global_Library =
        new session::TGlobal_Library(QCoreApplication::instance(), session::ModuleSettings::load(moduleSettings));
    // A host that destroys its application object before LibExit takes the data holder with it.
    QObject::connect(session::Global_Library, &QObject::destroyed, [] { session::Global_Library = nullptr; });
    createLookupDialogs();
    formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    state_ = State::Loaded;
}

void Module::unload() {
    if (state_ != State::Released) LibExit();
    unloadAtExit();
}

void Module::unloadAtExit() {
    if (state_ != State::Released) {
        // The host never called LibExit: its Qt objects are let go of, not destroyed.
        abandonLookupDialogs();
        static_cast<void>(ownApplication_.release());
        return;
    }
    if (!mappingsBuilt_) return;
    export_mapping::LiberarMapeamentos();
    mappingsBuilt_ = false;
}

void Module::requireConnected(const char* operation) const {
    if (state_ == State::Released) throw std::logic_error(std::string(operation) + ": o módulo já foi finalizado (LibExit)");
    if (state_ != State::Connected)
        throw std::logic_error(std::string(operation) + ": a conexão ainda não foi configurada (DBSyncXE)");
}

void Module::DBSyncXE(const char* settings) {
    if (state_ == State::Released) throw std::logic_error("DBSyncXE: o módulo já foi finalizado (LibExit)");
    if (state_ == State::Connected) throw std::logic_error("DBSyncXE: a conexão já foi configurada");
    applicationWindow();
    const db::SettingsText text(settings ? QString::fromLocal8Bit(settings) : QString());
    db::ConnectionParams& params = session::Global_Library->DBXConnection.params();
    params.database = text.valueOr(QStringLiteral("SERVER NAME"));
    params.userName = text.valueOr(QStringLiteral("USER NAME"));
    params.password = text.valueOr(QStringLiteral("PASSWORD"));
    params.setExtraParam(QStringLiteral("DEFAULT COMPANY"), text.valueOr(QStringLiteral("DEFAULT COMPANY")));
    session::Global_Library->DBXConnection.open();
    state_ = State::Connected;
}

void Module::SetEmpresa(double empresa) {
    requireConnected("SetEmpresa");
    session::Global_Library->SetEmpresa(empresa);
}

void Module::closeWindows() {
    if (!applicationWindow_) return;
    // Report windows are the application window's children: they go with it.
    QWidget* window = applicationWindow_.data();
    applicationWindow_.clear();
    delete window;
}

void Module::LibExit() {
    if (state_ == State::Released) throw std::logic_error("LibExit: o módulo já foi finalizado");
    state_ = State::Released;
    if (!QCoreApplication::instance()) {
        // The host destroyed its application object first: widgets can no longer be destroyed
        // safely, and the data holder went with the application object.
        applicationWindow_.clear();
        abandonLookupDialogs();
        return;
    }
    closeWindows();
    releaseLookupDialogs();
    session::TGlobal_Library* holder = session::Global_Library;
    session::Global_Library = nullptr;
    delete holder;
    // The application object the module made at load goes at LibExit: after it the host may only
    // unload the module.
    ownApplication_.reset();
}

void Module::openReport(bool modal) {
    requireConnected("Ex_F_RMapeamentoExpedicaoQuartosV8");
    showReportWindow(applicationWindow(), modal);
}

}  // namespace r14::host
