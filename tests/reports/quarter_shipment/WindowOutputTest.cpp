// The end of a run of the report window: the report previewed or printed, the header filled from
// the window at print time, the checks that keep bad filters from reaching the database, and a
// long run cancelled from its progress box.

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>

#include "WindowFixture.h"
#include "platform/report/Generator.h"
#include "platform/report/ReportModel.h"
#include "support/GeneratedPlant.h"
#include "support/TempDir.h"
#include "ui/framework/RunProgress.h"

namespace r14::test::window {
namespace {

using ui::MessageKind;

// The header test expects these two days as text, "01/12/2026" and "02/12/2026 00:00:00 a
// 02/12/2026 23:59:59", so a change here must be made there too.
const QDate kSlaughterDay(2026, 12, 1);
const QDate kShippingDay(2026, 12, 2);

class RunOutput : public WindowTest {
protected:
    // The base constructor has already shown the window by now, so these dates replace whatever it
    // held after showing. The slaughter period is one day, and the loading period is the whole of
    // the next day, to its last second.
    RunOutput() {
        window.cxDateEditDataAbate->setDate(kSlaughterDay);
        window.cxDateEditDataAbateFinal->setDate(kSlaughterDay);
        window.cxDtCarregamentoInicial->setDateTime(kShippingDay.startOfDay());
        window.cxDtCarregamentoFinal->setDateTime(QDateTime(kShippingDay, QTime(23, 59, 59)));
    }
    // The different texts an object prints on the pages of the report for the window as it is now.
    QStringList printed(const char* object) {
        // Generates again from the report as the last run left it, so a test calls SalvarPdf
        // first. Settings changed since then, such as ImprimiDataEmissao or the observation text,
        // show up here without another run.
        const report::PageDocument document = report::generate(*window.ppRelatorio);
        QStringList texts;
        for (int page = 0; page < document.pageCount(); ++page) texts << document.page(page).textsOf(QString::fromLatin1(object));
        // A header text repeats on every page, so three equal pages give one entry. An object that
        // prints nowhere gives an empty list, and a text that differs between pages leaves several
        // entries and fails the comparison.
        texts.removeDuplicates();
        return texts;
    }
};

TEST_F(RunOutput, ImprimePrintsWithoutAPreview) {
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    // Counts the calls of the fixture's printer factory: exactly one printer is made for a run.
    EXPECT_EQ(printer.printers, 1);
    EXPECT_EQ(previews.shown, 0);
    QFile file(printer.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(window.commandRunning());
}

TEST_F(RunOutput, VisualizaShowsThePreviewAndPrintsNothing) {
    typeAndEnter(window.edtFamilia, "102");
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // The click returns only after the watcher, fired by its timer inside the preview's event
    // loop, has closed the window, so the counts are final here.
    EXPECT_EQ(previews.shown, 1);
    EXPECT_EQ(previews.pages, 1);
    // The watcher adds the texts of each page and keeps duplicates; the single entry fits the
    // single page of family 102.
    EXPECT_EQ(previews.texts, QStringList{"102 - DIANTEIRO"});
    EXPECT_EQ(printer.printers, 0);
    EXPECT_FALSE(QFile::exists(printer.path));
    EXPECT_TRUE(messages.empty());
}

TEST_F(RunOutput, ClosingThePreviewWhileItsPagesAreMadeEndsTheRun) {
    // Lets the watcher close the preview as soon as it has a document, even if pages are still
    // being made. The page count it then records depends on timing, so it is not checked for this
    // first preview.
    previews.closeWhileGenerating = true;
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(previews.shown, 1);
    EXPECT_FALSE(window.commandRunning());
    // And the next preview is whole.
    previews.closeWhileGenerating = false;
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // The watcher's count runs on through the test: one for the interrupted preview and one for
    // this one.
    EXPECT_EQ(previews.shown, 2);
    EXPECT_EQ(previews.pages, 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(RunOutput, TheProgressBoxIsGoneWhenThePreviewComes) {
    // The delay is shared by all runs in the program, so the old value is kept and put back below.
    // With 0 the box does not wait, which gives even a short run the chance to show it.
    const int previousDelay = ui::RunProgress::setDelayMs(0);
    bool progressBesidePreview = false;
    QTimer spy;
    // Fires whenever an event loop runs during the click, the preview's own included, and looks at
    // both windows at the same instant.
    QObject::connect(&spy, &QTimer::timeout, [&] {
        bool preview = false, progress = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            preview |= qobject_cast<ui::TCF_Preview7*>(widget) && widget->isVisible();
            progress |= widget->objectName() == QLatin1String("ProgressoRelatorio") && widget->isVisible();
        }
        // Once true it stays true, so a single overlap in any sample fails the test.
        progressBesidePreview |= preview && progress;
    });
    spy.start(1);
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    spy.stop();
    ui::RunProgress::setDelayMs(previousDelay);
    EXPECT_EQ(previews.shown, 1);
    EXPECT_FALSE(progressBesidePreview);
    // The box must be destroyed, not merely hidden: a hidden one would still be found among the
    // window's children.
    EXPECT_TRUE(window.findChildren<QProgressDialog*>().isEmpty());
}

TEST_F(RunOutput, TheProgressBoxNeverComesUpOverTheMessageOfARunThatFoundNothing) {
    // Shorter than the 300 ms the message stays up: a box still waiting for its 50 ms would appear
    // during that wait and be seen.
    const int previousDelay = ui::RunProgress::setDelayMs(50);
    bool progressOverMessage = false;
    int shown = 0;
    // Takes the place of the fixture's sink for this run, so the message is counted in `shown` and
    // does not reach `messages`.
    auto previousSink = ui::setMessageSink([&](ui::MessageKind, const QString&) {
        ++shown;
        // The message stays up a while, its event loop running, as a real one does.
        QTest::qWait(300);
        for (QWidget* widget : QApplication::topLevelWidgets())
            progressOverMessage |= widget->objectName() == QLatin1String("ProgressoRelatorio") && widget->isVisible();
    });
    window.cxDateEditDataAbate->setDate(QDate(2020, 1, 1));
    window.cxDateEditDataAbateFinal->setDate(QDate(2020, 1, 1));
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    // The sink refers to locals of this test, so it must be replaced before they go out of scope.
    ui::setMessageSink(std::move(previousSink));
    ui::RunProgress::setDelayMs(previousDelay);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(progressOverMessage);
    EXPECT_FALSE(window.commandRunning());
}

TEST_F(RunOutput, TheHeaderDescribesTheFiltersOfTheWindow) {
    ASSERT_TRUE(window.SalvarPdf(dir.path("r.pdf")));
    EXPECT_EQ(printed("ppLbFamilia"), QStringList{"<Todas>"});
    EXPECT_EQ(printed("ppLbProcedencia"), QStringList{"<Todas>"});
    EXPECT_EQ(printed("ppLbPedidoRel"), QStringList{"<Todos>"});
    EXPECT_EQ(printed("ppLabelDataInicial"), QStringList{"01/12/2026"});
    EXPECT_EQ(printed("ppLblCarregaIniFimRel"), QStringList{"02/12/2026 00:00:00 a 02/12/2026 23:59:59"});
    EXPECT_EQ(printed("ppLabel3"), QStringList{"Emissão:"}) << "company 1 asks for the emission date";
    EXPECT_TRUE(window.ImprimiDataEmissao);

    // Typed with leading zeros: the header prints the codes as their fields show them.
    typeAndEnter(window.edtFamilia, "0101");
    typeAndEnter(window.edRomaneio, "060");
    typeAndEnter(window.edtPedido, "0900");
    // The filter is on until this click, as the period printed above shows; the click turns it
    // off.
    QTest::mouseClick(window.cbFiltrarDataCarregamento, Qt::LeftButton);
    ASSERT_TRUE(window.SalvarPdf(dir.path("r.pdf")));
    EXPECT_EQ(printed("ppLbFamilia"), QStringList{"101 - TRASEIRO"});
    EXPECT_EQ(printed("ppLbRomaneio"), QStringList{"60"});
    EXPECT_EQ(printed("ppLbPedidoRel"), QStringList{"900"});
    EXPECT_TRUE(printed("ppLblCarregaIniFimRel").isEmpty()) << "the loading region is hidden";

    // The flag is read by the run: with it off, no "Emissão:" on any page.
    window.ImprimiDataEmissao = false;
    // No new SalvarPdf is needed, because `printed` generates the pages again with the flag as it
    // stands.
    EXPECT_TRUE(printed("ppLabel3").isEmpty());
    EXPECT_TRUE(printed("ppSystemVariable1").isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RunOutput, TheObservationBoxPrintsOnlyWithText) {
    // Spaces, tabs and line breaks alone count as no text.
    window.edtObservacao->setPlainText(" \n\t\n  ");
    ASSERT_TRUE(window.SalvarPdf(dir.path("r.pdf")));
    EXPECT_TRUE(printed("ppMemoObservacao").isEmpty());
    window.edtObservacao->setPlainText("\n  Lacre 123\n");
    const report::PageDocument document = report::generate(*window.ppRelatorio);
    const report::Page& last = document.page(document.pageCount() - 1);
    // The two line breaks split the text into three lines, the first and last empty. The blanks
    // before "Lacre" are kept, so the text is not trimmed when printed.
    EXPECT_EQ(last.textsOf(u"ppMemoObservacao"), (QStringList{"", "  Lacre 123", ""}));
    EXPECT_EQ(last.textsOf(u"ppLabel28"), QStringList{"Observação"});
}

TEST_F(RunOutput, BadFiltersStopTheRunWithAMessageBeforeAnyQuery) {
    // One bad setting, the one message it must bring, and the field that must have the focus
    // afterwards.
    struct Case {
        const char* how;
        std::function<void(TF_RMapeamentoExpedicaoQuartosV8&)> set;
        Message shown;
        std::function<QWidget*(TF_RMapeamentoExpedicaoQuartosV8&)> focused;
    };
    using W = TF_RMapeamentoExpedicaoQuartosV8;
    // The date field's minimum stands for an empty date. The Arabic-Indic and full-width rows
    // matter because Unicode counts those characters as digits too, so a check with QChar::isDigit
    // would accept them.
    const Case cases[]{
        {"empty first loading time",
         [](W& w) { w.cxDtCarregamentoInicial->setDateTime(w.cxDtCarregamentoInicial->minimumDateTime()); },
         {MessageKind::Warning, "Informe a Data do Carregamento!"}, [](W& w) -> QWidget* { return w.cxDtCarregamentoInicial; }},
        {"SIF with letters", [](W& w) { w.EdtSIF->setText("25A3"); },
         {MessageKind::Warning, "Informe o SIF de origem com números, ou 0 para todos!"}, [](W& w) -> QWidget* { return w.EdtSIF; }},
        {"SIF in Arabic-Indic digits", [](W& w) { w.EdtSIF->setText(QString::fromUtf8("٢٥٤٣")); },
         {MessageKind::Warning, "Informe o SIF de origem com números, ou 0 para todos!"}, [](W& w) -> QWidget* { return w.EdtSIF; }},
        {"SIF in full-width digits", [](W& w) { w.EdtSIF->setText(QString::fromUtf8("２５４３")); },
         {MessageKind::Warning, "Informe o SIF de origem com números, ou 0 para todos!"}, [](W& w) -> QWidget* { return w.EdtSIF; }},
        {"SIF of blanks only", [](W& w) { w.EdtSIF->setText("   "); },
         {MessageKind::Warning, "Informe o SIF de origem com números, ou 0 para todos!"}, [](W& w) -> QWidget* { return w.EdtSIF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        messages.clear();
        // Drops the rows of any earlier run, so a dataset found after the click could only come
        // from this one.
        window.cds_Relatorio.reset();
        c.set(window);
        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        EXPECT_EQ(messages, std::vector<Message>{c.shown});
        EXPECT_EQ(window.cds_Relatorio, nullptr) << "no query ran";
        EXPECT_TRUE(c.focused(window)->hasFocus());
        // Both fields get valid values again, so the next case fails for its own setting alone.
        window.cxDtCarregamentoInicial->setDateTime(kShippingDay.startOfDay());
        window.EdtSIF->setText("0");
    }
    // Blanks around the number are ignored, as the database ignores them.
    std::vector<int> rowsBySif;
    for (const char* sif : {"2543", " 2543 "}) {
        messages.clear();
        window.EdtSIF->setText(sif);
        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        EXPECT_TRUE(messages.empty()) << sif;
        ASSERT_NE(window.cds_Relatorio, nullptr) << sif;
        rowsBySif.push_back(window.cds_Relatorio->rowCount());
    }
    // Without this, two runs that found nothing would pass as equal.
    EXPECT_GT(rowsBySif[0], 0);
    EXPECT_EQ(rowsBySif[1], rowsBySif[0]);
    // An empty SIF is let through: it selects nothing.
    messages.clear();
    window.EdtSIF->setText("");
    EXPECT_FALSE(window.SalvarPdf(dir.path("r.pdf")));
    // Information and not Warning: the text passed the filter check and the run ended for want of
    // rows.
    EXPECT_EQ(messages, (std::vector<Message>{{MessageKind::Information, "Não foi encontrado dados para a impressão do relatório!"}}));
}

// Uses a generated plant instead of the fixture's, and a window without lookup dialogs that is
// never shown, hence the direct call of FormShow.
TEST(RunCancel, ALongRunCancelledFromItsProgressBoxEndsSilently) {
    application();
    GeneratedPlant plant(8, 30, 3);
    TF_RMapeamentoExpedicaoQuartosV8 window(plant.session().DBXConnection, nullptr, nullptr);
    window.FormShow();
    // With both date filters off, no period narrows the rows, which makes the run longer.
    window.cbFiltrarDataAbate->setChecked(false);
    window.cbFiltrarDataCarregamento->setChecked(false);
    std::vector<QString> messages;
    auto previousSink = ui::setMessageSink([&](ui::MessageKind, const QString& text) { messages.push_back(text); });
    const int previousDelay = ui::RunProgress::setDelayMs(0);

    // "Cancelar" is pressed as soon as the box is there.
    int boxes = 0;
    // An interval of 0 fires on every pass of the event loop, so the box is caught soon after it
    // appears.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (auto* box : window.findChildren<QProgressDialog*>(QStringLiteral("ProgressoRelatorio")))
            if (!box->wasCanceled()) {
                // A cancelled box may live on for some passes; the wasCanceled test keeps it from
                // being counted twice.
                ++boxes;
                box->cancel();
            }
    });
    canceller.start(0);
    TempDir dir;
    EXPECT_FALSE(window.SalvarPdf(dir.path("cancelado.pdf")));
    // Stopped before the second run, which it would otherwise cancel as well.
    canceller.stop();
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(QFile::exists(dir.path("cancelado.pdf")));
    EXPECT_TRUE(messages.empty());

    // The next run is whole.
    EXPECT_TRUE(window.SalvarPdf(dir.path("inteiro.pdf")));
    EXPECT_GT(window.cds_Relatorio->rowCount(), 100);
    ui::RunProgress::setDelayMs(previousDelay);
    ui::setMessageSink(std::move(previousSink));
}

}  // namespace
}  // namespace r14::test::window
