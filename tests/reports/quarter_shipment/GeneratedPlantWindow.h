#pragma once
// The report window on a small generated plant, as the tests of the printed report use it: the
// loading period not filtered, an observation typed, the messages it shows collected.

#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <vector>

#include "WindowFixture.h"
#include "support/GeneratedPlant.h"

namespace r14::test::window {

class GeneratedPlantWindow {
public:
    GeneratedPlantWindow(std::uint64_t seed, int headsPerDay, int days)
        : plant(seed, headsPerDay, days), window(plant.session().DBXConnection, nullptr, nullptr) {
        window.FormShow();
        window.cbFiltrarDataCarregamento->setChecked(false);
        window.edtObservacao->setPlainText(QStringLiteral("Carga conferida pela expedição."));
        previousSink_ = ui::setMessageSink([this](ui::MessageKind, const QString& text) { messages.push_back(text); });
    }
    ~GeneratedPlantWindow() { ui::setMessageSink(std::move(previousSink_)); }

    GeneratedPlant plant;
    TF_RMapeamentoExpedicaoQuartosV8 window;
    std::vector<QString> messages;

private:
    ui::MessageSink previousSink_;
};

inline bool hasPdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of a PDF as `pdftotext -layout` lays it out, pages split at form feeds.
inline QString pdftotextLayout(const QString& path) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace r14::test::window
