/*
 * Runs a private X server and the host program on it, and drives them through command-line tools.
 * XDisplay starts the server first, learns its display number and passes it on in the environment
 * of every later process. Windows are found by polling xdotool, and input goes to whichever window
 * has the focus, so each input method calls focus first. HostSession keeps a pointer to its
 * XDisplay, which must therefore outlive it. Waiting is done by repeated checks against a
 * deadline, since the tools offer no signal to wait on.
 */
#include "DesktopSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <stdexcept>

namespace r14::test::desktop {

namespace {

// Pause between two checks in the polling loops.
constexpr int kStepMs = 100;

// Passing exitCode means the caller judges the result: a failing program then raises no exception.
// Without it, any abnormal end or non-zero code throws with the program's error output. Running
// beyond 20 seconds throws in both cases.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment, int* exitCode = nullptr) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(" did not end")).toStdString());
    }
    if (exitCode) *exitCode = process.exitCode();
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") +
                                  QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

void pause(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// Asks politely first, so the program can clean up, and kills it only after 5 seconds; the second
// wait collects the ended process.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace

bool desktopToolsInstalled() {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

XDisplay::XDisplay(bool windowManager) : server_(std::make_unique<QProcess>()) {
    // The server picks a free display number itself and writes it on its output.
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    // The argument 1 after -displayfd is the standard output. Separate channels keep the server's
    // warnings on the error output from mixing with the number.
    server_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QDeadlineTimer deadline(15000);
    QString number;
    while (!deadline.hasExpired() && number.isEmpty()) {
        server_->waitForReadyRead(kStepMs);
        number = QString::fromLatin1(server_->readAllStandardOutput()).trimmed();
        // A server that has already ended will send no number, so waiting out the 15 seconds would
        // be pointless.
        if (server_->state() == QProcess::NotRunning) break;
    }
    // When a constructor throws, its destructor does not run; the QProcess members are still
    // destroyed, and that kills a server left running.
    if (number.isEmpty()) throw std::runtime_error("Xvfb did not start: " + server_->readAllStandardError().toStdString());
    name_ = QLatin1Char(':') + number;
    if (!windowManager) return;

    windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    // A HOME of its own keeps the user's openbox settings from changing how windows behave in the
    // tests.
    env.insert(QStringLiteral("HOME"), dir_.root());
    windowManager_->setProcessEnvironment(env);
    windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Ready once it has announced itself on the root window.
    deadline.setRemainingTime(15000);
    int code = 1;
    while (!deadline.hasExpired()) {
        // The exit code is taken so that a failed query during start-up leads to another try, not
        // an exception. Code 0 alone is not enough: xprop also ends normally when the property is
        // not there, hence the test for "window id".
        const QString answer = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, env, &code);
        if (code == 0 && answer.contains(QStringLiteral("window id"))) return;
        pause(kStepMs);
    }
    throw std::runtime_error("openbox did not start");
}

// The window manager is a client of the server, so it goes first; otherwise it would lose its
// display while running.
XDisplay::~XDisplay() {
    if (windowManager_) stop(*windowManager_);
    stop(*server_);
}

QProcessEnvironment XDisplay::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    return env;
}

QString XDisplay::xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments, environment()); }

QStringList XDisplay::windows(const QString& pattern) const {
    int code = 0;
    const QString found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, environment(), &code);
    // xdotool search ends with a non-zero code when nothing matches, which is an ordinary answer
    // here. Other failures of the search also read as no windows.
    if (code != 0) return {};
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// With 0 seconds the deadline has passed at once and the result is empty without a single look.
QString XDisplay::waitForWindow(const QString& pattern, double seconds) const {
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (!deadline.hasExpired()) {
        const QStringList found = windows(pattern);
        if (!found.isEmpty()) {
            pause(300);  // mapped: let it finish its first paint and take the focus
            // The newest match, so a dialog just opened wins over an older window with a matching
            // title.
            return found.last();
        }
        pause(kStepMs);
    }
    return {};
}

bool XDisplay::waitUntilGone(const QString& pattern, double seconds) const {
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (!deadline.hasExpired()) {
        if (windows(pattern).isEmpty()) return true;
        pause(kStepMs);
    }
    // Reaching the deadline is reported, not thrown, so the caller has to check the result.
    return false;
}

void XDisplay::focus(const QString& window) const {
    // windowactivate is a request that a window manager must carry out. Without one, windowfocus
    // sets the input focus directly. With --sync xdotool returns only after the change has
    // happened.
    if (hasWindowManager()) xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    else xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    pause(150);
}

void XDisplay::keys(const QString& window, const QStringList& keys) const {
    focus(window);
    // No --window here: xdotool would then send synthetic events, which programs can tell from
    // real keys and may ignore. The keys reach the focused window, hence the focus call before.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + keys);
    pause(250);
}

void XDisplay::type(const QString& window, const QString& text) const {
    focus(window);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    pause(250);
}

void XDisplay::click(const QString& window, int x, int y) const {
    focus(window);
    // Moving and clicking are chained in one xdotool call, so nothing comes between them. The
    // coordinates count from the window's top left corner.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y), QStringLiteral("click"),
             QStringLiteral("1")});
    pause(250);
}

void XDisplay::screenshot(const QString& path) const {
    run(QStringLiteral("import"), {QStringLiteral("-display"), name_, QStringLiteral("-window"), QStringLiteral("root"), path}, environment());
}

HostSession::HostSession(const XDisplay& display, const QString& settingsFile, const QStringList& extraArguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the real X platform, as on a clerk's desktop
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), dir_.root());
    QDir(dir_.root()).mkdir(QStringLiteral("run"));
    // The runtime folder is meant to be open to its owner alone, and Qt complains about wider
    // permissions.
    QFile::setPermissions(dir_.path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path(QStringLiteral("run")));
    // The same file that messages() reads back.
    env.insert(QStringLiteral("R14_MESSAGE_LOG"), dir_.path(QStringLiteral("messages.log")));
    // A machine that is not set to Portuguese: the module speaks it all the same.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // LC_ALL overrides LANG and the single LC_ categories, so settings inherited from the machine
    // have no say.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(dir_.root());
    // Both outputs arrive in one stream, which lets output() return them together.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Another build of the program and the module can be tried the same way (an earlier one, to
    // see a fault come back).
    const QString program = qEnvironmentVariable("R14_DESKTOP_HOST", QStringLiteral(R14_HOST_PATH));
    const QString library = qEnvironmentVariable("R14_DESKTOP_LIBRARY", QStringLiteral(R14_LIBRARY_PATH));
    process_.start(program, QStringList{QStringLiteral("--settings"), settingsFile, QStringLiteral("--library"), library} + extraArguments);
    if (!process_.waitForStarted(10000)) throw std::runtime_error("r14-host did not start");
    display_ = &display;
}

HostSession::~HostSession() { stop(process_); }

QString HostSession::reportWindow(double seconds) const {
    // The anchors demand the whole title, so a window that merely contains these words does not
    // match.
    return display_->waitForWindow(QStringLiteral("^R14 - Mapeamento Expedição Quartos$"), seconds);
}

bool HostSession::running() const { return process_.state() != QProcess::NotRunning; }

std::optional<int> HostSession::waitForExit(double seconds) {
    // waitForFinished also returns false when the process had already ended, so only one that
    // still runs counts as out of time.
    if (!process_.waitForFinished(static_cast<int>(seconds * 1000)) && running()) return std::nullopt;
    // On Unix the exit code of a crashed QProcess is the signal number: signal 11 gives 139.
    return process_.exitStatus() == QProcess::CrashExit ? 128 + process_.exitCode() : process_.exitCode();
}

QString HostSession::output() const {
    auto& process = const_cast<QProcess&>(process_);
    // readAll takes the text out of the process, so it is gathered in output_ and each call
    // returns everything since the start. Reading changes the QProcess, hence the const_cast in a
    // const method.
    output_ += QString::fromLocal8Bit(process.readAll());
    return output_;
}

QStringList HostSession::messages() const {
    QFile log(dir_.path(QStringLiteral("messages.log")));
    // Before the first message there may be no file yet, which counts as no messages.
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString HostSession::waitForMessage(int count, double seconds) const {
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (!deadline.hasExpired()) {
        const QStringList shown = messages();
        // Message 1 is entry 0, so count must be at least 1. Testing for "at least" rather than
        // "exactly" still finds the message when later ones have already arrived.
        if (shown.size() >= count) return shown.at(count - 1);
        pause(kStepMs);
    }
    return {};
}

}  // namespace r14::test::desktop
