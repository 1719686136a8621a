// Loads the built module at run time, as the plant's host does, and drives its exports on an
// embedded plant database. This program is built with AddressSanitizer: a leak or a memory error
// anywhere in the module fails it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <memory>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>
#include <stdexcept>
#include <string>

#include "plant_db/PlantDatabase.h"
#include "support/TempDir.h"

namespace {

using DBSyncXEFn = void (*)(std::int32_t, std::int32_t, const char*);
using SetEmpresaFn = void (*)(double);
using LibExitFn = void (*)();
using ReportFn = void (*)(std::int32_t, std::uint8_t);

constexpr const char* kUser = "R14TESTE";
constexpr const char* kPassword = "senha-de-teste";
constexpr const char* kRolePassword = "papel-de-teste";

// The module's library, loaded for one test and unloaded at its end.
class LoadedModule {
public:
    // RTLD_NOW resolves the module's undefined functions at load, so a missing one fails here and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global scope; the
    // exports are reached through the handle alone.
    LoadedModule() {
        handle_ = dlopen(R14_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error(dlerror());
        dbSync = resolve<DBSyncXEFn>("DBSyncXE");
        setEmpresa = resolve<SetEmpresaFn>("SetEmpresa");
        libExit = resolve<LibExitFn>("LibExit");
        report = resolve<ReportFn>("Ex_F_RMapeamentoExpedicaoQuartosV8");
    }
    ~LoadedModule() { dlclose(handle_); }

    // These pointers lead into the loaded library and are dead once the destructor has closed the
    // handle.
    DBSyncXEFn dbSync;
    SetEmpresaFn setEmpresa;
    LibExitFn libExit;
    ReportFn report;

private:
    // The lookup is by plain name and the cast is unchecked: the function types above must match
    // the module's exported signatures exactly, or the call goes wrong without a compile error.
    template <typename Fn>
    Fn resolve(const char* name) {
        void* address = dlsym(handle_, name);
        if (!address) throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<Fn>(address);
    }
    void* handle_;
};

// Turns a call across the library boundary into text: empty when it returned normally, otherwise
// the exception's message. Anything not derived from std::exception passes through and fails the
// test.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

class HostLifecycle : public ::testing::Test {
protected:
    // One plant serves every test of the suite, and the role's password travels in the
    // environment, not in the settings text.
    static void SetUpTestSuite() {
        dir_ = new r14::test::TempDir();
        r14::plantdb::GeneratorOptions options;
        options.seed = 3;
        options.headsPerDay = 4;
        options.days = 2;
        options.userName = kUser;
        options.userPassword = kPassword;
        options.rolePassword = kRolePassword;
        r14::plantdb::generatePlant(dir_->path("plant.db").toStdString(), options);
        qputenv("R14_ROLE_PASSWORD", kRolePassword);
        // Must be set before a QApplication exists, because Qt picks its platform when that object
        // is built.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Builds the settings as CRLF-ended KEY=value lines. Callers keep the returned array in a
    // local variable, so the pointer handed to the module stays valid during the call.
    static QByteArray settings(const QString& password = kPassword) {
        return ("SERVER NAME=" + dir_->path("plant.db") + "\r\nUSER NAME=" + kUser + "\r\nPASSWORD=" + password +
                "\r\nDEFAULT COMPANY=1\r\n")
            .toLocal8Bit();
    }
    static r14::test::TempDir* dir_;
};
r14::test::TempDir* HostLifecycle::dir_ = nullptr;

}  // namespace

TEST_F(HostLifecycle, LoadConnectSelectCompanyExitAndUnload) {
    LoadedModule module;
    const QByteArray text = settings();
    EXPECT_EQ(failureOf([&] { module.dbSync(0, 0, text.constData()); }), "");
    // Company 2 differs from the settings' DEFAULT COMPANY=1, so this is a real change of company.
    EXPECT_EQ(failureOf([&] { module.setEmpresa(2); }), "");
    EXPECT_EQ(failureOf([&] { module.libExit(); }), "");
}

TEST(HostLibrary, ExportsOnlyItsFourFunctions) {
    // The library's own dynamic symbols (its dependencies' are not its exports).
    FILE* pipe = popen("nm -D --defined-only " R14_LIBRARY_PATH, "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> functions;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        char kind = 0;
        char name[400] = {};
        // Skips the address, then reads the symbol's kind and name; the skipped field is not
        // counted, hence 2. A line such as "0000000000001139 T LibExit" yields 'T' and "LibExit".
        // T is a global function and W a weak one, so a leaked inline or template function is
        // caught too. The width 399 leaves room for the terminator in name[400].
        if (sscanf(line, "%*s %c %399s", &kind, name) == 2 && (kind == 'T' || kind == 'W')) functions.emplace_back(name);
    }
    pclose(pipe);
    std::sort(functions.begin(), functions.end());
    EXPECT_EQ(functions, (std::vector<std::string>{"DBSyncXE", "Ex_F_RMapeamentoExpedicaoQuartosV8", "LibExit", "SetEmpresa"}));
}

TEST_F(HostLifecycle, CallsOutOfOrderFailWithAClearError) {
    LoadedModule module;
    // Before the connection, an error has to name DBSyncXE, the call that must come first.
    EXPECT_NE(failureOf([&] { module.setEmpresa(1); }).find("DBSyncXE"), std::string::npos);
    EXPECT_NE(failureOf([&] { module.report(0, 0); }).find("DBSyncXE"), std::string::npos);
    const QByteArray text = settings();
    module.dbSync(0, 0, text.constData());
    // A second connect on an open connection is refused; only the fact of an error is checked.
    EXPECT_NE(failureOf([&] { module.dbSync(0, 0, text.constData()); }), "");
    module.libExit();
    // LibExit is final for this load of the module: company change, second exit and reconnect all
    // fail with its name.
    EXPECT_NE(failureOf([&] { module.setEmpresa(1); }).find("LibExit"), std::string::npos);
    EXPECT_NE(failureOf([&] { module.libExit(); }).find("LibExit"), std::string::npos);
    EXPECT_NE(failureOf([&] { module.dbSync(0, 0, text.constData()); }).find("LibExit"), std::string::npos);
}

TEST_F(HostLifecycle, AWrongPasswordReachesTheHostWithoutThePassword) {
    LoadedModule module;
    const QByteArray text = settings("segredo-errado");
    const std::string failure = failureOf([&] { module.dbSync(0, 0, text.constData()); });
    EXPECT_NE(failure.find("ORA-01017"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("segredo-errado"), std::string::npos);
    // Also shows that LibExit is accepted after a connect that failed.
    module.libExit();
}

TEST_F(HostLifecycle, ANullSettingsPointerIsAnEmptyText) {
    LoadedModule module;
    // Every key is missing: the database name is empty and the connection cannot open.
    EXPECT_NE(failureOf([&] { module.dbSync(0, 0, nullptr); }), "");
    module.libExit();
}

TEST_F(HostLifecycle, AWrongRolePasswordFailsTheConnect) {
    qputenv("R14_ROLE_PASSWORD", "papel-errado");
    LoadedModule module;
    const QByteArray text = settings();
    const std::string failure = failureOf([&] { module.dbSync(0, 0, text.constData()); });
    // The variable belongs to the whole process, so the right password goes back before the
    // checks; otherwise later tests could not connect.
    qputenv("R14_ROLE_PASSWORD", kRolePassword);
    EXPECT_NE(failure.find("ORA-01979"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("papel-errado"), std::string::npos);
    module.libExit();
}

TEST_F(HostLifecycle, LibExitClosesTheWindowsLeftOpenAndTheApplicationObjectTheModuleMade) {
    LoadedModule module;
    const QByteArray text = settings();
    module.dbSync(0, 0, text.constData());
    // Two report windows shown non-modally and left open, as a host may leave them.
    module.report(0, 0);
    module.report(0, 0);
    ASSERT_NE(QApplication::instance(), nullptr);  // the module made it: this program has none
    int open = 0;
    // Adds 1 for each visible top-level widget and 0 for hidden ones, so helper widgets that are
    // not shown do not disturb the count.
    for (QWidget* window : QApplication::topLevelWidgets()) open += window->isVisible();
    EXPECT_EQ(open, 2);
    module.libExit();
    // Nothing of the module is left that could read the released connection.
    EXPECT_EQ(QApplication::instance(), nullptr);
}

TEST_F(HostLifecycle, AHostThatDestroysItsApplicationObjectBeforeLibExitExitsCleanly) {
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // outlive it.
    static int argc = 1;
    static char name[] = "host";
    static char* argv[] = {name, nullptr};
    // Held by pointer so that it can be destroyed in the middle of the test, while the module is
    // still loaded with a report window open.
    auto application = std::make_unique<QApplication>(argc, argv);
    {
        LoadedModule module;
        const QByteArray text = settings();
        module.dbSync(0, 0, text.constData());
        module.report(0, 0);
        // The host's own shutdown order: its application object first, the module's LibExit after.
        application.reset();
        EXPECT_EQ(failureOf([&] { module.libExit(); }), "");
    }
}
