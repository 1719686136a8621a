// r14-host: stands in for the plant's host program. It loads the r14 library at run time and
// calls its exports in the order a host does: DBSyncXE, SetEmpresa, the report, LibExit.

#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* kUsage =
    "usage: r14-host --settings FILE [--company N] [--modal] [--library PATH] [--close-after MS]\n"
    "  --settings FILE   NAME=VALUE lines: SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY\n"
    "  --company N       working company (SetEmpresa)\n"
    "  --modal           open the report window modally\n"
    "  --library PATH    the module (default: lib/libr14.so beside the program's folder, or $R14_LIBRARY)\n"
    "  --close-after MS  close the module's windows after MS milliseconds (unattended runs)\n";

using DBSyncXEFn = void (*)(std::int32_t, std::int32_t, const char*);
using SetEmpresaFn = void (*)(double);
using LibExitFn = void (*)();
using ReportFn = void (*)(std::int32_t, std::uint8_t);

struct Options {
    std::string settings, library, company;
    bool modal = false;
    int closeAfterMs = -1;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--settings") o.settings = next();
        else if (a == "--company") o.company = next();
        else if (a == "--modal") o.modal = true;
        else if (a == "--library") o.library = next();
        else if (a == "--close-after") o.closeAfterMs = std::stoi(next());
        else throw UsageError("unknown option " + a);
    }
    if (o.settings.empty()) throw UsageError("--settings is required");
    return o;
}

std::string defaultLibrary(const char* program) {
    if (const char* env = std::getenv("R14_LIBRARY")) return env;
    const QString folder = QFileInfo(QString::fromLocal8Bit(program)).absolutePath();
    return (folder + QStringLiteral("/../../lib/libr14.so")).toStdString();
}

bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) return platform != "offscreen" || qEnvironmentVariableIsSet("R14_ALLOW_OFFSCREEN");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

template <typename Fn>
Fn symbol(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (!address) throw std::runtime_error(std::string("the module does not export ") + name);
    return reinterpret_cast<Fn>(address);
}

int run(int argc, char** argv) {
    const Options options = parse(argc, argv);
    QFile settingsFile(QString::fromLocal8Bit(options.settings.c_str()));
    if (!settingsFile.open(QIODevice::ReadOnly)) throw UsageError("cannot read " + options.settings);
    const QByteArray settings = settingsFile.readAll();

    const std::string libraryPath = options.library.empty() ? defaultLibrary(argv[0]) : options.library;
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(std::string("cannot load the module: ") + dlerror());

    int status = 0;
    try {
        const auto dbSync = symbol<DBSyncXEFn>(library, "DBSyncXE");
        const auto setEmpresa = symbol<SetEmpresaFn>(library, "SetEmpresa");
        const auto libExit = symbol<LibExitFn>(library, "LibExit");
        const auto report = symbol<ReportFn>(library, "Ex_F_RMapeamentoExpedicaoQuartosV8");
        try {
            dbSync(0, 0, settings.constData());
            if (!options.company.empty()) setEmpresa(std::stod(options.company));
            if (!displayAvailable()) {
                std::cout << "r14-host: no display is available; the report window is not opened.\n";
            } else {
                if (options.closeAfterMs >= 0) {
                    QTimer::singleShot(options.closeAfterMs, [] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->isVisible()) w->close();
                    });
                }
                report(0, options.modal ? 1 : 0);
                if (!options.modal) {
                    // The module's windows belong to its hidden application window, so Qt does not
                    // see them as last windows: the loop ends when none of them is on screen.
                    QTimer watcher;
                    QObject::connect(&watcher, &QTimer::timeout, [] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->isVisible()) return;
                        QApplication::quit();
                    });
                    watcher.start(200);
                    QApplication::exec();
                }
            }
        } catch (const std::exception& e) {
            std::cerr << "r14-host: " << e.what() << "\n";
            status = 1;
        }
        libExit();
    } catch (const std::exception& e) {
        std::cerr << "r14-host: " << e.what() << "\n";
        status = 1;
    }
    dlclose(library);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "r14-host: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "r14-host: " << e.what() << "\n";
        return 1;
    }
}
