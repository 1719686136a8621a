#pragma once
// A clerk's desktop for whole-session tests: an X server of the test's own (Xvfb, on a display
// number it picks itself, no TCP), optionally a window manager (openbox), and the real r14-host
// on it, driven with real key and mouse events (xdotool, through the XTEST extension) as a
// person drives it. Messages the module shows are read from its message log (R14_MESSAGE_LOG).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "support/TempDir.h"

namespace r14::test::desktop {

// Whether the programs these tests need are installed (scripts/install-deps.sh installs them).
bool desktopToolsInstalled();

class XDisplay {
public:
    // Starts the X server and, when asked, the window manager; throws when either fails.
    explicit XDisplay(bool windowManager);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const QString& name() const { return name_; }  // ":N"
    bool hasWindowManager() const { return windowManager_ != nullptr; }

    // xdotool with `arguments` on this display; its output, trimmed. Throws when it fails.
    QString xdotool(const QStringList& arguments) const;
    // The visible windows whose title matches `pattern` (a regular expression), newest last.
    QStringList windows(const QString& pattern) const;
    // Waits up to `seconds` for a visible window whose title matches; empty when none came.
    QString waitForWindow(const QString& pattern, double seconds = 20) const;
    // Waits up to `seconds` until no visible window's title matches.
    bool waitUntilGone(const QString& pattern, double seconds = 10) const;

    // Gives `window` the keyboard focus (through the window manager when there is one).
    void focus(const QString& window) const;
    // Real key strokes, in xdotool's names ("F3", "alt+v", "ctrl+End", "Return").
    void keys(const QString& window, const QStringList& keys) const;
    // Text typed key by key.
    void type(const QString& window, const QString& text) const;
    // A click with the left button at (x, y) inside `window`.
    void click(const QString& window, int x, int y) const;
    // The whole screen as a PNG file (ImageMagick's import).
    void screenshot(const QString& path) const;

private:
    QProcessEnvironment environment() const;

    TempDir dir_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    QString name_;
};

// r14-host started on a display, in a folder of its own (its HOME and current folder).
class HostSession {
public:
    HostSession(const XDisplay& display, const QString& settingsFile, const QStringList& extraArguments = {});
    ~HostSession();

    // The report window, once it is on screen.
    QString reportWindow(double seconds = 30) const;
    // Whether the program still runs.
    bool running() const;
    // Waits for the end of the program: its exit code, or nothing when it did not end in time.
    // A crash gives 128 plus the signal's number, as a shell reports it.
    std::optional<int> waitForExit(double seconds = 30);
    // Everything the program wrote to its standard and error outputs.
    QString output() const;
    // The messages shown so far, one "kind<TAB>text" line each.
    QStringList messages() const;
    // Waits up to `seconds` for message number `count` (1-based); its line, or empty.
    QString waitForMessage(int count, double seconds = 10) const;
    // The session's folder: HOME and current folder of the program.
    QString folder() const { return dir_.root(); }
    QString path(const QString& name) const { return dir_.path(name); }

private:
    TempDir dir_;
    QProcess process_;
    const XDisplay* display_ = nullptr;
    mutable QString output_;
};

}  // namespace r14::test::desktop
