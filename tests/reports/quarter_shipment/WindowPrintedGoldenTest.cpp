// What a generated plant's report prints, held in files beside this test: the page model (every
// text, line, box and image with its place to the hundredth of a millimetre) and the text of the
// PDF the window writes. The run without the window prints the same pages from the same filters. Work on speed or on the devices must leave both as they are; a change
// that is meant to change the print rewrites them with R14_UPDATE_GOLDEN=1 and shows in review.

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "GeneratedPlantWindow.h"
#include "platform/report/Generator.h"
#include "platform/report/TextDump.h"
#include "support/TempDir.h"

namespace r14::test::window {
namespace {

QString goldenPath(const QString& name) { return QStringLiteral(R14_GOLDEN_DIR "/") + name; }

// The page model as text, the print moment set aside.
QString pagesText(const report::PageDocument& document) {
    QString text;
    for (const report::Page& page : document.pages()) {
        for (const report::Primitive& primitive : page.primitives()) {
            QString line = report::dumpPrimitive(page, primitive);
            if (page.objectName(primitive) == u"ppSystemVariable1") line = line.section(QLatin1Char('|'), 0, -2) + QStringLiteral("| <momento>");
            text += line + QLatin1Char('\n');
        }
    }
    return text;
}

// The PDF's text as pdftotext lays it out, the print moment set aside (the blanks after it follow
// the width of the time printed, so runs of blanks count as one).
QString pdfText(const QString& path) {
    QString text = pdftotextLayout(path);
    text.replace(QRegularExpression(QStringLiteral(R"(Emissão: \d\d/\d\d/\d{4} \d\d:\d\d(:\d\d)?)")), QStringLiteral("Emissão: <momento>"));
    text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return text;
}

// Compares `actual` with the golden file, or rewrites the file when asked. On a difference the
// first differing line is shown and the whole text is left in the temporary folder to compare.
void expectGolden(const QString& name, const QString& actual) {
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIsSet("R14_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString() << " is missing: run with R14_UPDATE_GOLDEN=1";
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual) return;
    const QStringList want = expected.split(QLatin1Char('\n')), got = actual.split(QLatin1Char('\n'));
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
    const QString failedCopy = QDir::temp().filePath(QStringLiteral("r14-printed-") + name);
    QFile copy(failedCopy);
    if (copy.open(QIODevice::WriteOnly)) copy.write(actual.toUtf8());
    ADD_FAILURE() << name.toStdString() << " differs at line " << line + 1 << "\n  expected: "
                  << want.value(line).toStdString() << "\n  printed:  " << got.value(line).toStdString()
                  << "\n(" << want.size() << " lines expected, " << got.size() << " printed; all of it in "
                  << failedCopy.toStdString() << ")";
}

struct Scenario {
    const char* name;
    QDate firstDay, lastDay;  // slaughter period
    bool allColumns;          // chamber, conformity, shipping time and weight, order break
    int ordenacao;
};

TEST(PrintedGolden, AGeneratedPlantPrintsAsItDidPageByPageAndInItsPdf) {
    application();
    // Without pdftotext (Windows programs under Wine cannot run it) the page model is still checked.
    const bool readsPdf = hasPdftotext();
    if (!readsPdf) RecordProperty("pdf", "not read back: pdftotext not installed");
    GeneratedPlantWindow run(8, 15, 3);
    TF_RMapeamentoExpedicaoQuartosV8& window = run.window;
    TempDir dir;

    const Scenario scenarios[] = {
        {"one_day", QDate(2026, 11, 2), QDate(2026, 11, 2), false, 0},
        {"all_columns_by_shipping_time", QDate(2026, 11, 3), QDate(2026, 11, 3), true, 1},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        window.cxDateEditDataAbate->setDate(s.firstDay);
        window.cxDateEditDataAbateFinal->setDate(s.lastDay);
        for (QCheckBox* box : {window.ckbExibirCamara, window.ckbComformePara, window.ckbHorarioExpedicao, window.ckbPesoExpedicao,
                               window.ckbQuebrarPorPedido})
            box->setChecked(s.allColumns);
        window.setOrdenacao(s.ordenacao);
        const QString pdf = dir.path(QString::fromLatin1(s.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(window.SalvarPdf(pdf));
        const report::PageDocument document = report::generate(*window.ppRelatorio);
        ASSERT_GT(document.pageCount(), 2);
        const QString base = QString::fromLatin1(s.name);
        expectGolden(base + QStringLiteral(".pages.txt"), pagesText(document));
        if (readsPdf) expectGolden(base + QStringLiteral(".pdf.txt"), pdfText(pdf));

        // The same filters as a value, run without the window: the same pages.
        const reports::RunFilters filters = window.currentFilters();
        reports::QuarterShipmentRun alone(run.plant.session().DBXConnection);
        alone.familyReference(filters.familia);
        ASSERT_FALSE(reports::QuarterShipmentRun::checkFilters(filters).has_value());
        ASSERT_TRUE(alone.fetch(filters));
        alone.emissionDateWanted(filters.codigoEmpresa);
        EXPECT_EQ(pagesText(alone.generate()).toStdString(), pagesText(document).toStdString());
    }
    EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace r14::test::window
