#include "host/Exports.h"

#include "host/ExportFailure.h"
#include "host/Module.h"

namespace {
// Runs when the library is loaded and when it is unloaded. The host releases the module's
// objects with LibExit; unloading then only frees what holds no Qt object.
struct LibraryLifetime {
    LibraryLifetime() { r14::host::Module::instance().load(); }
    ~LibraryLifetime() { r14::host::Module::instance().unloadAtExit(); }
};
}  // namespace

// Built after the module's other static data (the mapping tables are built inside load()).
static LibraryLifetime gLifetime;

using r14::host::Module;
using r14::host::reportingFailures;

R14_EXPORT void R14_CALL DBSyncXE(std::int32_t, std::int32_t, const char* Settings) {
    reportingFailures([&] { Module::instance().DBSyncXE(Settings); });
}

R14_EXPORT void R14_CALL SetEmpresa(double Empresa) {
    reportingFailures([&] { Module::instance().SetEmpresa(Empresa); });
}

R14_EXPORT void R14_CALL LibExit() {
    reportingFailures([] { Module::instance().LibExit(); });
}

R14_EXPORT void R14_CALL Ex_F_RMapeamentoExpedicaoQuartosV8(std::int32_t, std::uint8_t Modal) {
    reportingFailures([&] { Module::instance().openReport(Modal != 0); });
}
