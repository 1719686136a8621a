// The run's rows as a spreadsheet, read back and held against what the same run printed: a row a
// printed piece with its weight to the gram, the dates, products and SIFs the pages show, the
// legend's totals, and the filters of the header.

#include <QCheckBox>
#include <QDateEdit>
#include <cmath>

#include "GeneratedPlantWindow.h"
#include "platform/report/Generator.h"
#include "reports/quarter_shipment/ReportColumns.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

namespace r14::test::window {
namespace {

// The texts an object printed, page after page.
QStringList printed(const report::PageDocument& document, QStringView object) {
    QStringList texts;
    for (const report::Page& page : document.pages()) texts << page.textsOf(object);
    return texts;
}

// A printed number in the report's pt-BR form ("1.234,567").
double printedNumber(QString text) {
    text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return text.trimmed().toDouble();
}

// Consecutive repeats as one: group headers print again on every page of their group.
QStringList runs(const QStringList& texts) {
    QStringList result;
    for (const QString& text : texts)
        if (result.isEmpty() || result.last() != text) result << text;
    return result;
}

int columnOf(const XlsxSheet& sheet, const QString& caption) {
    const QStringList header = sheet.rowTexts(0);
    return static_cast<int>(header.indexOf(caption));
}

TEST(RunSpreadsheet, HoldsARowAPrintedPieceWithThePrintedWeightsDatesTextsAndLegendTotals) {
    application();
    GeneratedPlantWindow run(8, 30, 3);
    TF_RMapeamentoExpedicaoQuartosV8& window = run.window;
    window.cxDateEditDataAbate->setDate(QDate(2026, 11, 2));
    window.cxDateEditDataAbateFinal->setDate(QDate(2026, 11, 3));
    TempDir dir;
    ASSERT_TRUE(window.SalvarPdf(dir.path(QStringLiteral("r.pdf"))));
    const report::PageDocument document = report::generate(*window.ppRelatorio);
    const QString path = dir.path(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(window.reportRun().writeSpreadsheet(path));
    const XlsxBook book = readXlsx(path);
    EXPECT_EQ(book.sheetNames(), (QStringList{"Peças", "Legenda", "Filtros"}));

    const XlsxSheet& pieces = *book.sheet(QStringLiteral("Peças"));
    const QStringList weights = printed(document, u"ppdbtcamaPeso");
    const int rows = window.cds_Relatorio->rowCount();
    ASSERT_GT(rows, 100);
    ASSERT_EQ(weights.size(), rows);
    ASSERT_EQ(pieces.lastRow, rows);  // the header, then a row a piece
    const int weight = columnOf(pieces, QStringLiteral("Peso (kg)"));
    ASSERT_GE(weight, 0) << pieces.rowTexts(0).join(u'|').toStdString();
    for (int row = 0; row < rows; ++row) {
        const XlsxCell* cell = pieces.cell(row + 1, weight);
        ASSERT_TRUE(cell && cell->isNumber()) << "row " << row + 1;
        EXPECT_LT(std::abs(cell->number() - printedNumber(weights[row])), 0.0005) << "row " << row + 1 << ": " << weights[row].toStdString();
    }

    struct Printed {
        const char* caption;
        const char16_t* object;
    };
    for (const Printed& p : {Printed{"Data Expedição", u"ppDBText2"}, Printed{"Descrição do Produto", u"ppDBText10"},
                             Printed{"SIF", u"ppdbtccamaSif"}}) {
        SCOPED_TRACE(p.caption);
        const int column = columnOf(pieces, QString::fromUtf8(p.caption));
        ASSERT_GE(column, 0);
        QStringList inSheet;
        for (int row = 1; row <= rows; ++row) {
            const XlsxCell* cell = pieces.cell(row, column);
            inSheet << (cell ? cell->shown() : QString());
        }
        const QStringList onPages = printed(document, p.object);
        if (onPages.size() == rows) {
            for (int row = 0; row < rows; ++row)
                EXPECT_EQ(inSheet[row].toDouble(), onPages[row].trimmed().toDouble()) << "row " << row + 1;
        } else {
            EXPECT_EQ(runs(inSheet), runs(onPages));
        }
    }

    // The legend's totals row holds what the legend printed under each column.
    const XlsxSheet& legend = *book.sheet(QStringLiteral("Legenda"));
    const int totals = legend.lastRow;
    EXPECT_EQ(legend.cell(totals, 0)->text, QStringLiteral("Total"));
    int checked = 0;
    for (const reports::columns::LegendQuarter& quarter : reports::columns::kLegendQuarters) {
        for (const auto& [sub, caption] : {std::pair{&quarter.pieces, QStringLiteral("Peças")}, std::pair{&quarter.weights, QStringLiteral("Pesos (kg)")}}) {
            const QStringList total = printed(document, sub->total);
            ASSERT_EQ(total.size(), 1) << sub->total.toString().toStdString();
            const int column = columnOf(legend, quarter.title.toString() + QStringLiteral(" - ") + caption);
            ASSERT_GE(column, 0) << caption.toStdString();
            const XlsxCell* cell = legend.cell(totals, column);
            ASSERT_NE(cell, nullptr);
            // A quarter kind without pieces prints its total blank.
            const double expected = total[0].trimmed().isEmpty() ? 0 : printedNumber(total[0]);
            EXPECT_LT(std::abs(cell->number() - expected), 0.0005) << sub->total.toString().toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 8);

    // The filters as the header printed them.
    const XlsxSheet& filters = *book.sheet(QStringLiteral("Filtros"));
    QStringList lines;
    for (int row = 1; row <= filters.lastRow; ++row) lines << filters.rowTexts(row).join(QLatin1Char('='));
    EXPECT_TRUE(lines.contains(QStringLiteral("Data do Abate:=02/11/2026 a 03/11/2026"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Família:=") + printed(document, u"ppLbFamilia").value(0))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Usuário:=") + printed(document, u"ppDBText4").value(0))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace r14::test::window
