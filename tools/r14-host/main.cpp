// r14-host: stands in for the plant's host program. It loads the r14 library at run time and
// calls its exports in the order a host does: DBSyncXE, SetEmpresa, the report, LibExit.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <csignal>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "host/ExportFailure.h"
#include "host/Exports.h"
#include "host/HeadlessReport.h"
#include "host/Module.h"
#include "platform/system/LoadedLibrary.h"
#include "platform/ui/Messages.h"
#include "platform/files/FileTargets.h"
#include "platform/files/TemporaryFiles.h"
#include "platform/report/MemoryTuning.h"

namespace {

// Turns the command line into one set of options, then takes one of two paths. With a PDF or
// spreadsheet target, the module code linked into this program writes the report and no window
// opens. Otherwise the library is loaded at run time and its exports are called one after the
// other. Both paths hand over the settings first, then the company if one was given, then run the
// report, and end by unloading. Wrong arguments and the help request travel as exceptions to main,
// which turns them into the exit status.
const char* kUsage =
    "usage: r14-host --settings FILE [--company N] [--modal] [--library PATH] [--close-after MS]\n"
    "       r14-host --help\n"
    "  --settings FILE   NAME=VALUE lines: SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY\n"
    "  --company N       working company (SetEmpresa)\n"
    "  --modal           open the report window modally\n"
    "  --library PATH    the module (default: lib/" R14_MODULE_FILE_NAME " beside the program's folder, or $R14_LIBRARY)\n"
    "  --close-after MS  close the module's windows after MS milliseconds (unattended runs)\n"
    "\n"
    "Headless: the report written as PDF, or its rows as a spreadsheet, without a window (exit 0\n"
    "written, 3 nothing to write):\n"
    "  --pdf FILE                 write the report to FILE\n"
    "  --xlsx FILE                write the report's rows to FILE as a spreadsheet (.xlsx), with or\n"
    "                             without --pdf\n"
    "  --line ID                  production line (default: the first of the window's list)\n"
    "  --family CODE  --eligibility ID  --packing-list N  --order N  --sif TEXT\n"
    "  --slaughter D1[,D2]        slaughter period, dd/mm/yyyy (default: today)\n"
    "  --no-slaughter-filter      every slaughter date\n"
    "  --loading T1,T2            loading period, \"dd/mm/yyyy[ hh:mm:ss]\" each (default: every loading date)\n"
    "  --order-by slaughter|shipping\n"
    "  --hide LIST                columns and boxes not shown: camara,conforme,horario,peso,legenda\n"
    "  --no-order-break           one order group per date\n"
    "  --observation TEXT         the observation box\n"
    "Codes are whole numbers from 0 to 999999999999999 (0: all). The report options need --pdf or\n"
    "--xlsx, which open no window (no --modal, no --close-after). An existing FILE that is not a regular\n"
    "file (a device, a FIFO, a folder) is refused; a symbolic link is followed to its target.\n";

struct Options {
    std::string settings, library;
    // Empty when --company is absent, and then SetEmpresa is not called at all. An explicit
    // --company 0 is still passed on.
    std::optional<double> company;
    bool modal = false;
    // -1 stands for "not given". run arms the closing timer from 0 upward, so 0 is a real delay.
    int closeAfterMs = -1;
    // A non-empty pdf or xlsx is what selects the headless path. parse refuses an empty file name,
    // so empty can only mean "not given".
    std::string pdf;
    std::string xlsx;
    r14::host::HeadlessReportOptions report;
};

// A type of its own so that main can print the usage and exit with 2. It is also a std::exception,
// so a general catch placed before its own would swallow it.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --help: the usage is what was asked for.
struct HelpAsked {};

// Codes are kept as doubles by the window's fields: every code up to 15 digits is held exactly.
constexpr long long kMaxCode = 999'999'999'999'999LL;

// `text` as a whole number from `low` to `high`: digits only, nothing before or after them.
long long wholeNumber(const std::string& option, const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and stops at the first character that does not fit, so "12a"
    // leaves stop short of end and is refused. A number too large for long long comes back as an
    // error, and "-5" parses but falls below the low bound of 0 that the callers pass.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not \"" + text + "\"");
    return value;
}

QDate parseDate(const std::string& option, const std::string& text) {
    const QDate date = QDate::fromString(QString::fromStdString(text), QStringLiteral("dd/MM/yyyy"));
    // The calendar is checked as well as the form: 31/02/2024 gives an invalid date and is
    // refused.
    if (!date.isValid()) throw UsageError(option + " takes dates as dd/mm/yyyy, not \"" + text + "\"");
    return date;
}

QDateTime parseDateTime(const std::string& option, const std::string& text) {
    const QString value = QString::fromStdString(text);
    // Tried from the most to the least detailed form; the first that fits wins. "05/03/2024" fails
    // the two forms with a time, matches the last one and becomes 00:00:00 of that day.
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime moment = QDateTime::fromString(value, QString::fromLatin1(format));
        if (moment.isValid()) return moment;
    }
    throw UsageError(option + " takes moments as dd/mm/yyyy[ hh:mm[:ss]], not \"" + text + "\"");
}

// "A,B" → {A, B}; "A" → {A, A}.
std::pair<std::string, std::string> splitPeriod(const std::string& text) {
    // Only the first comma splits. "A,B,C" gives {A, "B,C"}, and the date parser then refuses the
    // second part.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return {text, text};
    return {text.substr(0, comma), text.substr(comma + 1)};
}

// Handles one report option and returns true, or returns false with nothing consumed so that parse
// can report the name as unknown. Values are pulled through next only inside the matching branch,
// which keeps flags such as --no-order-break from eating the argument after them.
template <typename Next>
bool parseReportOption(const std::string& a, Next next, r14::host::HeadlessReportOptions& r) {
    auto code = [&] { return wholeNumber(a, next(), 0, kMaxCode); };
    if (a == "--line") r.productionLine = static_cast<qlonglong>(code());
    else if (a == "--family") r.family = code();
    else if (a == "--eligibility") r.eligibility = code();
    else if (a == "--packing-list") r.packingList = code();
    else if (a == "--order") r.order = code();
    else if (a == "--sif") r.sif = QString::fromStdString(next());
    else if (a == "--slaughter") {
        const auto [first, last] = splitPeriod(next());
        // Giving a period also switches its filter on. The opposite option only clears this flag,
        // so with both given the later one would win; refuseContradictions rules that pair out.
        r.slaughterFilter = true;
        r.slaughterFirst = parseDate(a, first);
        r.slaughterLast = parseDate(a, last);
    } else if (a == "--no-slaughter-filter") r.slaughterFilter = false;
    else if (a == "--loading") {
        const auto [first, last] = splitPeriod(next());
        r.loadingFilter = true;
        r.loadingFirst = parseDateTime(a, first);
        r.loadingLast = parseDateTime(a, last);
    } else if (a == "--no-loading-filter") r.loadingFilter = false;
    else if (a == "--order-by") {
        const std::string by = next();
        if (by != "slaughter" && by != "shipping") throw UsageError("--order-by takes slaughter or shipping");
        // 1 orders by shipping, 0 by slaughter. Any other word has been refused by the check just
        // before.
        r.ordering = by == "shipping" ? 1 : 0;
    } else if (a == "--hide") {
        // Empty items are skipped, so "peso,,legenda" hides two things. Items only ever switch a
        // flag off, so the effect of several --hide options adds up.
        for (const QString& item : QString::fromStdString(next()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (item == QLatin1String("camara")) r.camara = false;
            else if (item == QLatin1String("conforme")) r.conformePara = false;
            else if (item == QLatin1String("horario")) r.horarioExpedicao = false;
            else if (item == QLatin1String("peso")) r.peso = false;
            else if (item == QLatin1String("legenda")) r.legenda = false;
            else throw UsageError("--hide: unknown item " + item.toStdString());
        }
    } else if (a == "--no-order-break") r.quebrarPorPedido = false;
    else if (a == "--observation") r.observation = QString::fromLocal8Bit(next().c_str());
    else return false;
    return true;
}

// Options that cannot go together: each says the opposite of the other, or the second has
// nothing to act on.
void refuseContradictions(const std::set<std::string>& given) {
    // Looks at the option names that were given, not at the values they set: once parsed, a
    // cleared filter flag no longer shows whether another option had set it before.
    auto both = [&](const char* a, const char* b) { return given.count(a) && given.count(b); };
    for (const auto& [a, b] : {std::pair{"--slaughter", "--no-slaughter-filter"},
                               {"--loading", "--no-loading-filter"},
                               {"--order", "--no-order-break"},
                               {"--pdf", "--modal"},
                               {"--pdf", "--close-after"},
                               {"--xlsx", "--modal"},
                               {"--xlsx", "--close-after"}})
        if (both(a, b)) throw UsageError(std::string(a) + " and " + b + " cannot go together");
}

// Whether two paths lead to one file (links followed; a target that is no regular file is refused later).
bool sameTarget(const std::string& a, const std::string& b) {
    const auto target = [](const std::string& path) {
        try {
            return QFileInfo(r14::files::requireRegularTarget(QString::fromLocal8Bit(path.c_str()))).absoluteFilePath();
        } catch (const r14::files::FileError&) {
            // A refused target is not reported from here. Its plain absolute path is compared
            // instead, so this check can finish and the refusal is left to the writing step.
            return QFileInfo(QString::fromLocal8Bit(path.c_str())).absoluteFilePath();
        }
    };
    return target(a) == target(b);
}

Options parse(int argc, char** argv) {
    Options o;
    // Every option name seen so far; it serves both the "given twice" check and the check for
    // contradicting pairs.
    std::set<std::string> given;
    std::string reportOption;  // the first report option given: they need --pdf
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value, so the loop goes on with the argument after it. The value is
        // taken as it stands, even when it begins with dashes.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        // Ends parsing at once: arguments after --help are not looked at, while a wrong one before
        // it has already been reported.
        if (a == "--help" || a == "-h") throw HelpAsked();
        if (a == "--settings") o.settings = next();
        else if (a == "--company") o.company = static_cast<double>(wholeNumber(a, next(), 0, kMaxCode));
        else if (a == "--modal") o.modal = true;
        else if (a == "--library") o.library = next();
        else if (a == "--close-after") o.closeAfterMs = static_cast<int>(wholeNumber(a, next(), 0, INT_MAX));
        else if (a == "--pdf" || a == "--xlsx") {
            std::string& file = a == "--pdf" ? o.pdf : o.xlsx;
            file = next();
            if (file.empty()) throw UsageError(a + " needs a file name");
        } else if (parseReportOption(a, next, o.report)) {
            if (reportOption.empty()) reportOption = a;
        } else throw UsageError("unknown option " + a);
        // insert reports false for a name already in the set. Only --hide may be repeated, because
        // its lists add up where a second value of another option would silently replace the
        // first.
        if (!given.insert(a).second && a != "--hide") throw UsageError(a + " given twice");
    }
    if (o.settings.empty()) throw UsageError("--settings is required");
    refuseContradictions(given);
    // Either output file is enough. Without one, the window path would ignore the report options,
    // so the first of them is named in the error.
    if (!reportOption.empty() && o.pdf.empty() && o.xlsx.empty())
        throw UsageError(reportOption + " is a filter of the PDF run: it needs --pdf FILE");
    if (!o.pdf.empty() && !o.xlsx.empty() && sameTarget(o.pdf, o.xlsx))
        throw UsageError("--pdf and --xlsx name the same file: the spreadsheet would take the PDF's place");
    return o;
}

std::string defaultLibrary(const char* program) {
    // The environment variable wins over the built-in place. Otherwise the library is looked for
    // two levels above the program's folder: /r14/tools/host/r14-host leads to /r14/lib/.
    if (const char* env = std::getenv("R14_LIBRARY")) return env;
    const QString folder = QFileInfo(QString::fromLocal8Bit(program)).absolutePath();
    return (folder + QStringLiteral("/../../lib/" R14_MODULE_FILE_NAME)).toStdString();
}

bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform named explicitly decides alone, without looking at the display variables.
    // "offscreen" counts as no display unless R14_ALLOW_OFFSCREEN is set, whatever its value.
    if (!platform.isEmpty()) return platform != "offscreen" || qEnvironmentVariableIsSet("R14_ALLOW_OFFSCREEN");
#if defined(_WIN32)
    return true;  // the desktop is always there
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

QByteArray readSettings(const Options& options) {
    QFile settingsFile(QString::fromLocal8Bit(options.settings.c_str()));
    if (!settingsFile.open(QIODevice::ReadOnly)) throw UsageError("cannot read " + options.settings);
    return settingsFile.readAll();
}

// The module's own code, linked in: no window is shown, its messages go to the error output.
int runHeadless(const Options& options, const std::string& libraryPath) {
    // Read before the module is touched and outside the try below. An unreadable file therefore
    // reaches main as a usage error with status 2, and there is nothing to unload yet.
    const QByteArray settings = readSettings(options);
#if !defined(_WIN32)
    // No window is shown: no display is needed. (Windows' own platform needs none either, and is
    // the one whose fonts the report prints with.)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Installed before the module is loaded, so that messages raised during load and DBSyncXE are
    // covered too.
    r14::ui::setMessageSink([](r14::ui::MessageKind, const QString& text) {
        std::cerr << "r14-host: " << text.toLocal8Bit().constData() << "\n";
    });
    r14::host::Module& module = r14::host::Module::instance();
    // The same module settings as the library's: the file beside it.
    module.load(QFileInfo(QString::fromLocal8Bit(libraryPath.c_str())).absolutePath() + QStringLiteral("/r14.settings"));
    int status = 0;
    try {
        module.DBSyncXE(settings.constData());
        if (options.company) module.SetEmpresa(*options.company);
        const QString pdf = QString::fromLocal8Bit(options.pdf.c_str());
        const QString xlsx = QString::fromLocal8Bit(options.xlsx.c_str());
        // Both paths go into one call; the one that was not asked for is an empty string.
        if (r14::host::saveReport(options.report, pdf, xlsx) == r14::host::HeadlessResult::Written) {
            for (const std::string& file : {options.pdf, options.xlsx})
                if (!file.empty()) std::cout << "r14-host: " << file << "\n";
        } else {
            // Kept apart from 1, so that a calling script can tell an empty report from a failed
            // one.
            status = 3;
        }
    } catch (const std::exception& e) {
        std::cerr << "r14-host: " << e.what() << "\n";
        status = 1;
    }
    // Reached after a written report, an empty one and a caught failure alike, which keeps load
    // and unload paired.
    module.unload();
    return status;
}

int run(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const std::string libraryPath = options.library.empty() ? defaultLibrary(argv[0]) : options.library;
    // The headless path leaves before any library is loaded. It uses libraryPath only to find the
    // settings file in the same folder.
    if (!options.pdf.empty() || !options.xlsx.empty()) return runHeadless(options, libraryPath);
    // dbSync receives a pointer into this buffer, so the buffer has to stay alive and unchanged
    // during that call.
    const QByteArray settings = readSettings(options);

    // Stands outside the try: when loading throws, there is no LibExit to call, and main ends the
    // program with status 1.
    r14::platform::LoadedLibrary library(libraryPath);

    int status = 0;
    try {
        // All four exports are looked up before the first one is called. A lookup that throws
        // therefore ends the run before a session is begun that would need LibExit.
        const auto dbSync = library.function<DBSyncXEFunction>("DBSyncXE");
        const auto setEmpresa = library.function<SetEmpresaFunction>("SetEmpresa");
        const auto libExit = library.function<LibExitFunction>("LibExit");
        const auto report = library.function<ReportFunction>("Ex_F_RMapeamentoExpedicaoQuartosV8");
        // The inner try lets a failure in DBSyncXE, SetEmpresa or the report still go on to
        // LibExit. The outer one catches failed lookups and a failure of LibExit itself.
        try {
            using r14::host::callExport;
            callExport([&] { dbSync(0, 0, settings.constData()); });
            if (options.company) callExport([&] { setEmpresa(*options.company); });
            // A missing display is not a failure: the settings and the company have been handed
            // over by now, the status stays 0 and LibExit still follows.
            if (!displayAvailable()) {
                std::cout << "r14-host: no display is available; the report window is not opened.\n";
            } else {
                if (options.closeAfterMs >= 0) {
                    // Armed before the report call. With --modal no event loop is started here
                    // afterwards, so the timer has to fire while that call is still running.
                    QTimer::singleShot(options.closeAfterMs, [] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->isVisible()) w->close();
                    });
                }
                callExport([&] { report(0, options.modal ? 1 : 0); });
                if (!options.modal) {
                    // The module's windows belong to its hidden application window, so Qt does not
                    // see them as last windows: the loop ends when none of them is on screen.
                    QTimer watcher;
                    // Returns at the first visible window; quit is reached only when the whole
                    // list holds none.
                    QObject::connect(&watcher, &QTimer::timeout, [] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->isVisible()) return;
                        QApplication::quit();
                    });
                    // The end is noticed up to about 200 ms after the last window closes. The
                    // watcher belongs to this block, so it is gone before LibExit runs.
                    watcher.start(200);
                    QApplication::exec();
                }
            }
        } catch (const std::exception& e) {
            std::cerr << "r14-host: " << e.what() << "\n";
            status = 1;
        }
        r14::host::callExport([&] { libExit(); });
    } catch (const std::exception& e) {
        std::cerr << "r14-host: " << e.what() << "\n";
        status = 1;
    }
    // Comes last because the function pointers taken above point into the library and must not be
    // used after it.
    library.unload();
    return status;
}

}  // namespace

#if !defined(_WIN32)
// Cleans up, then lets the signal end the process after all. The default action is restored first,
// otherwise raise would lead back into this handler. Ending by the signal itself, not by an exit
// code, lets the parent process see why the program stopped.
extern "C" void removeTemporaryFilesAndEnd(int signal) {
    r14::files::removeTemporaryFilesNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

int main(int argc, char** argv) {
    // This program writes long reports; the library leaves the allocator to the program.
    r14::report::keepFreedMemoryForReuse();
#ifdef SIGXFSZ
    // A file past the size limit (ulimit -f) is then a failed write, told as such, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#if !defined(_WIN32)
    // Ended from outside (SIGTERM, Ctrl+C, the terminal closed): no half-written file is left
    // beside its target.
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) std::signal(ending, removeTemporaryFilesAndEnd);
#endif
    // UsageError is caught before std::exception, its base, or it would end with 1 and no usage
    // text. Requested help goes to the standard output with status 0; the usage after an error
    // goes to the error output with status 2.
    try {
        return run(argc, argv);
    } catch (const HelpAsked&) {
        std::cout << kUsage;
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "r14-host: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "r14-host: " << e.what() << "\n";
        return 1;
    }
}
