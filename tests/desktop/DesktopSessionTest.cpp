// Whole sessions of a clerk on a real X server: the real r14-host loads the module, and the tests
// press keys and click as a person does. Every session ends with Sair and the program's exit code
// 0: a lookup closed, a preview shown, a report printed or saved never ends or crashes it.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <ostream>

#include "DesktopSession.h"
#include "plant_db/PlantDatabase.h"
#include "support/TempDir.h"

namespace r14::test::desktop {
namespace {

constexpr int kPlantDays = 26;  // a month of working days, ending today

// A control's place in the report window, in the window's own pixels (its designed left and top).
struct Place {
    int x, y;
};
constexpr Place kFamilia{100, 96};
constexpr Place kDataAbate{100, 120};
constexpr Place kDataAbateFinal{238, 120};
constexpr Place kFiltrarCarregamento{376, 146};
constexpr Place kHabilitacao{100, 170};
constexpr Place kRomaneio{100, 195};
constexpr Place kPedido{100, 220};
constexpr Place kSif{100, 245};

const QString kPesquisa = QStringLiteral("^Pesquisa $");
const QString kPreview = QStringLiteral("^Visualização$");

class DesktopSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        plantdb::GeneratorOptions options;
        options.seed = 20;
        options.headsPerDay = 100;
        options.days = kPlantDays;
        options.lastDay = QDate::currentDate().toString(Qt::ISODate).toStdString();
        options.userName = "R14BALCAO";
        options.userPassword = "senha-balcao";
        options.rolePassword = "papel-balcao";
        plantdb::generatePlant(dir_->path("plant.db").toStdString(), options);
        QFile settings(dir_->path("plant.settings"));
        settings.open(QIODevice::WriteOnly);
        settings.write(("SERVER NAME=" + dir_->path("plant.db") + "\r\nUSER NAME=R14BALCAO\r\nPASSWORD=senha-balcao\r\nDEFAULT COMPANY=1\r\n").toUtf8());
        qputenv("R14_ROLE_PASSWORD", "papel-balcao");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!desktopToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, xdotool or xprop not installed";
    }

    static QString settingsFile() { return dir_->path("plant.settings"); }

    // The message box on screen (its title is the program's name), closed with Enter; the
    // message it showed.
    static QString answerMessage(const XDisplay& x, const HostSession& host, int count) {
        const QString message = host.waitForMessage(count);
        const QString box = x.waitForWindow(QStringLiteral("^r14$"), 10);
        EXPECT_FALSE(box.isEmpty()) << "no message box for: " << message.toStdString();
        if (!box.isEmpty()) {
            x.keys(box, {QStringLiteral("Return")});
            EXPECT_TRUE(x.waitUntilGone(QStringLiteral("^r14$")));
        }
        return message;
    }

    // Sair, and the program's end.
    static void leave(const XDisplay& x, HostSession& host, const QString& window) {
        x.keys(window, {QStringLiteral("alt+s")});
        const std::optional<int> exit = host.waitForExit(30);
        ASSERT_TRUE(exit.has_value()) << "r14-host did not end after Sair";
        EXPECT_EQ(*exit, 0) << host.output().toStdString();
    }

    static TempDir* dir_;
};
TempDir* DesktopSession::dir_ = nullptr;

struct Desktop {
    const char* name;
    bool windowManager;
    bool modal;
};

void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

class EveryLookup : public DesktopSession, public ::testing::WithParamInterface<Desktop> {};

TEST_P(EveryLookup, OpensAndClosesAndTheReportWindowStays) {
    const Desktop desktop = GetParam();
    XDisplay x(desktop.windowManager);
    HostSession host(x, settingsFile(), desktop.modal ? QStringList{QStringLiteral("--modal")} : QStringList{});
    const QString window = host.reportWindow();
    ASSERT_FALSE(window.isEmpty()) << host.output().toStdString();

    struct Way {
        const char* field;
        Place place;
        QString close;  // Esc, Cancela (Alt+C) or OK (Alt+O)
    };
    const Way ways[] = {
        {"Família", kFamilia, QStringLiteral("Escape")},   {"Família", kFamilia, QStringLiteral("alt+c")},
        {"Família", kFamilia, QStringLiteral("alt+o")},    {"Habilitação", kHabilitacao, QStringLiteral("Escape")},
        {"Habilitação", kHabilitacao, QStringLiteral("alt+o")}, {"Romaneio", kRomaneio, QStringLiteral("Escape")},
        {"Romaneio", kRomaneio, QStringLiteral("alt+o")},  {"Pedido", kPedido, QStringLiteral("alt+c")},
        {"Pedido", kPedido, QStringLiteral("alt+o")},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.field) + " closed with " + way.close.toStdString());
        x.click(window, way.place.x, way.place.y);
        x.keys(window, {QStringLiteral("F3")});
        const QString lookup = x.waitForWindow(kPesquisa);
        ASSERT_FALSE(lookup.isEmpty()) << host.output().toStdString();
        x.keys(lookup, {way.close});
        ASSERT_TRUE(x.waitUntilGone(kPesquisa));
        QThread::msleep(500);
        ASSERT_TRUE(host.running()) << host.output().toStdString();
        ASSERT_FALSE(x.windows(QStringLiteral("^R14 - Mapeamento Expedição Quartos$")).isEmpty());
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    leave(x, host, window);
}

INSTANTIATE_TEST_SUITE_P(Desktops, EveryLookup,
                         ::testing::Values(Desktop{"NonModalWithAWindowManager", true, false}, Desktop{"ModalWithAWindowManager", true, true},
                                           Desktop{"NonModalWithoutAWindowManager", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopSession, EachBadFilterSaysWhatIsWrongAndTheSessionGoesOn) {
    XDisplay x(true);
    HostSession host(x, settingsFile());
    const QString window = host.reportWindow();
    ASSERT_FALSE(window.isEmpty()) << host.output().toStdString();
    int shown = 0;

    struct Code {
        Place place;
        const char* typed;
        const char* message;
    };
    const Code codes[] = {
        {kFamilia, "999999", "warning\tFamília de Rendimento não encontrada no Sistema!"},
        {kHabilitacao, "999999", "error\tHabilitação não encontrada!"},
        {kPedido, "99999999", "error\tPedido não encontrado!"},
    };
    for (const Code& code : codes) {
        SCOPED_TRACE(code.message);
        x.click(window, code.place.x, code.place.y);
        x.type(window, QString::fromUtf8(code.typed));
        x.keys(window, {QStringLiteral("Return")});  // Enter moves on: the field's check runs
        EXPECT_EQ(answerMessage(x, host, ++shown), QString::fromUtf8(code.message));
    }

    // The SIF must be digits; the run says so before it reads anything.
    x.click(window, kSif.x, kSif.y);
    x.keys(window, {QStringLiteral("ctrl+a")});
    x.type(window, QStringLiteral("abc"));
    x.keys(window, {QStringLiteral("alt+v")});
    EXPECT_EQ(answerMessage(x, host, ++shown), QStringLiteral("warning\tInforme o SIF de origem com números, ou 0 para todos!"));
    x.click(window, kSif.x, kSif.y);
    x.keys(window, {QStringLiteral("ctrl+a")});
    x.type(window, QStringLiteral("0"));

    // A final slaughter date before the first, typed as a clerk types it.
    x.click(window, kDataAbateFinal.x, kDataAbateFinal.y);
    x.type(window, QStringLiteral("01012020"));
    x.keys(window, {QStringLiteral("Return"), QStringLiteral("alt+v")});
    const QString period = answerMessage(x, host, ++shown);
    EXPECT_TRUE(period.startsWith(QStringLiteral("plain\tData de Abate Final"))) << period.toStdString();

    EXPECT_TRUE(x.windows(kPreview).isEmpty());
    EXPECT_EQ(host.messages().size(), shown) << host.messages().join(QLatin1Char('\n')).toStdString();
    leave(x, host, window);
}

// Pages of a PDF file, 0 when it is none.
int pdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0) return 0;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return 0;
}

bool waitForFile(const QString& path, double seconds = 30) {
    for (int waited = 0; waited < seconds * 10; ++waited) {
        if (QFileInfo(path).size() > 0) {
            QThread::msleep(500);  // written through a temporary file: renamed whole
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

TEST_F(DesktopSession, AMonthFromVisualizaThroughThePreviewToSavedFilesAndThePrinter) {
    XDisplay x(true);
    HostSession host(x, settingsFile());
    const QString window = host.reportWindow();
    ASSERT_FALSE(window.isEmpty()) << host.output().toStdString();

    // The whole month, every loading: the first slaughter day typed into the first date.
    const QDate first = QDate::currentDate().addDays(-40);
    x.click(window, kDataAbate.x, kDataAbate.y);
    x.type(window, first.toString(QStringLiteral("dd/MM/yyyy")));
    x.click(window, kFiltrarCarregamento.x, kFiltrarCarregamento.y);
    const QString shots = qEnvironmentVariable("R14_DESKTOP_SHOTS");
    if (!shots.isEmpty()) x.screenshot(shots + QStringLiteral("/desktop-window.png"));
    x.keys(window, {QStringLiteral("alt+v")});

    const QString preview = x.waitForWindow(kPreview, 60);
    ASSERT_FALSE(preview.isEmpty()) << host.output().toStdString() << host.messages().join(QLatin1Char('\n')).toStdString();
    QThread::msleep(2000);  // the pages are made while the preview shows the first ones
    x.keys(preview, {QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("ctrl+End"), QStringLiteral("Prior"),
                     QStringLiteral("ctrl+Home")});
    x.keys(preview, {QStringLiteral("ctrl+z"), QStringLiteral("Down"), QStringLiteral("Return")});
    if (!shots.isEmpty()) x.screenshot(shots + QStringLiteral("/desktop-preview.png"));

    // Salvar PDF and Salvar Planilha, each accepting the name and folder it proposes: the report's
    // name in the current folder, as the session's HOME has no documents folder.
    struct Save {
        QString keys, dialog, file;
    };
    const Save saves[] = {
        {QStringLiteral("alt+p"), QStringLiteral("^Salvar o relatório em PDF$"), host.path(QStringLiteral("Report.pdf"))},
        {QStringLiteral("alt+h"), QStringLiteral("^Salvar as linhas do relatório em uma planilha$"), host.path(QStringLiteral("Report.xlsx"))},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.file.toStdString());
        QString dialog;
        for (int attempt = 0; attempt < 20 && dialog.isEmpty(); ++attempt) {
            x.keys(preview, {save.keys});
            dialog = x.waitForWindow(save.dialog, 3);
            // Still making pages: the preview says so; asked again a moment later.
            if (dialog.isEmpty() && !x.windows(QStringLiteral("^r14$")).isEmpty()) answerMessage(x, host, host.messages().size());
        }
        ASSERT_FALSE(dialog.isEmpty());
        x.keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(waitForFile(save.file)) << QDir(host.folder()).entryList().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_GT(pdfPages(host.path(QStringLiteral("Report.pdf"))), 100);

    // Esc closes the preview; Imprime prints to the print dialog's PDF printer (no printer here).
    x.keys(preview, {QStringLiteral("Escape")});
    ASSERT_TRUE(x.waitUntilGone(kPreview));
    // The print dialog proposes the same name in the same folder: the saved copy moves aside.
    ASSERT_TRUE(QFile::rename(host.path(QStringLiteral("Report.pdf")), host.path(QStringLiteral("saved.pdf"))));
    const QStringList before = QDir(host.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    x.keys(window, {QStringLiteral("alt+i")});
    const QString print = x.waitForWindow(QStringLiteral("^Imprimir"), 60);
    ASSERT_FALSE(print.isEmpty()) << host.output().toStdString();
    if (!shots.isEmpty()) x.screenshot(shots + QStringLiteral("/desktop-print-dialog.png"));
    x.keys(print, {QStringLiteral("Return")});
    ASSERT_TRUE(x.waitUntilGone(QStringLiteral("^Imprimir")));
    QString printed;
    for (int waited = 0; waited < 600 && printed.isEmpty(); ++waited) {
        for (const QString& name : QDir(host.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name) && pdfPages(host.path(name)) > 100) printed = name;
        QThread::msleep(100);
    }
    EXPECT_FALSE(printed.isEmpty()) << QDir(host.folder()).entryList().join(QLatin1Char(' ')).toStdString();

    EXPECT_TRUE(host.messages().filter(QStringLiteral("error")).isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    leave(x, host, window);
}

}  // namespace
}  // namespace r14::test::desktop
