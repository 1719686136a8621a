// The run's rows on a small generated plant: each filter of the window selects exactly the rows
// of the unfiltered run that it should, checked against the rows themselves and the plant's tables.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSet>
#include <functional>
#include <map>
#include <set>

#include "platform/db/Query.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Generator.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "support/GeneratedPlant.h"
#include "support/QtApplication.h"
#include "support/TempDir.h"
#include "ui/framework/NumEdit.h"

namespace r14::test {
namespace {

using reports::TF_RMapeamentoExpedicaoQuartosV8;

// Runs the report on a generated plant and checks the fetched rows against each other, the plant's
// tables and the printed totals. The plant is built on first use and never deleted, so the tests
// share one set of data, while the fixture gives each test its own window with both date filters
// off. run exports a PDF and copies the rows of cds_Relatorio, so an earlier result survives the
// next run. The filter tests rely on this: they fetch the unfiltered rows first, set a filter, run
// again and compare counts.
GeneratedPlant& plant() {
    static GeneratedPlant* shared = new GeneratedPlant(21, 8, 3);
    return *shared;
}

// One fetched row, by column name.
struct Row {
    // Keyed by the column name as the dataset spells it. at() throws for an unknown name, so a
    // misspelt column fails the test instead of reading as null.
    std::map<QString, QVariant> values;
    QString text(const char* column) const { return values.at(QString::fromLatin1(column)).toString(); }
    double number(const char* column) const { return values.at(QString::fromLatin1(column)).toDouble(); }
    // text() turns a null into an empty string and number() turns it into 0, so a test that must
    // tell a null from those values asks here.
    bool isNull(const char* column) const { return values.at(QString::fromLatin1(column)).isNull(); }
};

// Values of the first column of a statement on the plant.
std::vector<QVariant> column(const QString& sql) {
    db::Query query(plant().session().DBXConnection);
    query.setSql({sql});
    const db::Dataset& rows = query.open();
    std::vector<QVariant> values;
    for (int row = 0; row < rows.rowCount(); ++row) values.push_back(rows.value(row, 0));
    return values;
}

class RunData : public ::testing::Test {
protected:
    RunData() : window(plant().session().DBXConnection, nullptr, nullptr) {
        // The sink captures this and so must not outlive the fixture; the destructor puts the
        // previous one back. It is installed before FormShow so that messages raised there are
        // recorded too. The date filters are switched off after FormShow, so nothing it sets can
        // overrule that.
        previousSink_ = ui::setMessageSink([this](ui::MessageKind, const QString& text) { messages << text; });
        window.FormShow();
        // Every slaughter and loading date unless a case says otherwise.
        window.cbFiltrarDataAbate->setChecked(false);
        window.cbFiltrarDataCarregamento->setChecked(false);
    }
    ~RunData() override { ui::setMessageSink(std::move(previousSink_)); }

    std::vector<Row> run() {
        std::vector<Row> rows;
        // A failed export gives an empty list. A check that all rows meet a condition also holds
        // for an empty list, 0 being equal to 0, so the size has to be checked separately.
        if (!window.SalvarPdf(dir.path("run.pdf"))) return rows;
        const db::Dataset& data = *window.cds_Relatorio;
        for (int row = 0; row < data.rowCount(); ++row) {
            Row values;
            for (int field = 0; field < data.fieldCount(); ++field) values.values[data.field(field).name] = data.value(row, field);
            rows.push_back(std::move(values));
        }
        return rows;
    }

    static std::size_t countWhere(const std::vector<Row>& rows, const std::function<bool(const Row&)>& test) {
        return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), test));
    }

    // Its place matters: members are built in the order of their declaration, and a widget cannot
    // be made before the QApplication exists. Moved below window, it would come too late.
    struct ApplicationFirst {
        ApplicationFirst() { application(); }
    } application_;
    TempDir dir;
    TF_RMapeamentoExpedicaoQuartosV8 window;
    QStringList messages;

private:
    ui::MessageSink previousSink_;
};

TEST_F(RunData, EachCodeFilterSelectsExactlyItsRowsOfTheWholeRun) {
    const std::vector<Row> all = run();
    ASSERT_GT(all.size(), 50u);
    // The filter values are taken from a row of the run itself, so they are sure to occur in this
    // plant's data and no case can pass merely because nothing matches.
    const Row& sample = all[all.size() / 2];

    struct Case {
        const char* filter;
        std::function<void(TF_RMapeamentoExpedicaoQuartosV8&)> set;
        std::function<bool(const Row&)> selects;
    };
    const QString habilitacao = sample.text("HABILITACAO");
    const double pedido = sample.number("SEQUENCIAL_PEDIDO");
    const QString sif = sample.text("CODIGO_SIF").trimmed();
    const QString grupo = sample.text("GRUPO");
    // The rows carry the eligibility's sigla while the field takes its id, so the id is looked up
    // in the table.
    const QVariant destino = column("select id_destino_abate from torva_pec.destino_abate where sigla = '" + habilitacao + "'").at(0);
    // The family filter selects by quarter kind, so any family of the right kind will do and min
    // picks one. The kind follows from the printed group: 1 for Traseiro, 2 for Ponta de Agulha
    // and 3 otherwise.
    const QVariant familia = column(QStringLiteral("select min(codigo_familia) from torva_pcp.familia where referencia_rastreabilidade = ") +
                                    QString::number(grupo == "Traseiro" ? 1 : grupo == "Ponta de Agulha" ? 2 : 3))
                                 .at(0);
    const Case cases[]{
        {"eligibility", [&](auto& w) { w.edtHabilitacao->setValue(destino.toDouble()); },
         [&](const Row& r) { return r.text("HABILITACAO") == habilitacao; }},
        {"order", [&](auto& w) { w.edtPedido->setValue(pedido); },
         [&](const Row& r) { return r.number("SEQUENCIAL_PEDIDO") == pedido; }},
        {"SIF of origin", [&](auto& w) { w.EdtSIF->setText(sif); },
         [&](const Row& r) { return r.text("CODIGO_SIF").trimmed() == sif; }},
        // Blanks around the digits are let through by the check: they select what the digits do.
        {"SIF of origin between blanks", [&](auto& w) { w.EdtSIF->setText("  " + sif + " "); },
         [&](const Row& r) { return r.text("CODIGO_SIF").trimmed() == sif; }},
        {"family, by its quarter kind", [&](auto& w) { w.edtFamilia->setValue(familia.toDouble()); },
         [&](const Row& r) { return r.text("GRUPO") == grupo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // All four filters return to their no-filter values, so each case acts alone.
        window.edtHabilitacao->setValue(0);
        window.edtPedido->setValue(0);
        window.EdtSIF->setText("0");
        window.edtFamilia->setValue(0);
        c.set(window);
        const std::vector<Row> filtered = run();
        // Both counts are needed. The first alone would accept the right number of wrong rows; the
        // second alone would accept a run that lost some of the right ones.
        EXPECT_EQ(filtered.size(), countWhere(all, c.selects));
        EXPECT_EQ(countWhere(filtered, c.selects), filtered.size());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_F(RunData, ThePackingListAndThePeriodsNarrowTheRun) {
    const std::vector<Row> all = run();
    ASSERT_FALSE(all.empty());

    // A packing list: only the pieces of its orders.
    const QVariant romaneio = column("select min(sequencial_romaneio) from torva_ven.pedido where sequencial_romaneio is not null").at(0);
    // Doubles, because Row::number returns one; whole order numbers of ordinary size compare
    // exactly.
    std::set<double> ordersOfList;
    for (const QVariant& order : column("select sequencial_pedido from torva_ven.pedido where sequencial_romaneio = " + romaneio.toString()))
        ordersOfList.insert(order.toDouble());
    window.edRomaneio->setValue(romaneio.toDouble());
    std::vector<Row> rows = run();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.size(), countWhere(all, [&](const Row& r) { return ordersOfList.count(r.number("SEQUENCIAL_PEDIDO")) > 0; }));
    window.edRomaneio->setValue(0);

    // A slaughter day: its carcasses only, and the day on every row.
    const QDate day = QDate::fromString(all.front().text("RASTREABILIDADE").section('-', 1, 1), "dd/MM/yyyy");
    ASSERT_TRUE(day.isValid());
    window.cbFiltrarDataAbate->setChecked(true);
    window.cxDateEditDataAbate->setDate(day);
    window.cxDateEditDataAbateFinal->setDate(day);
    rows = run();
    // The text holds the slaughter date between two hyphens. The search includes both, so 1
    // December 2026 is sought as "-01/12/2026-" and digits elsewhere in the text cannot match.
    const auto slaughteredThatDay = [&](const Row& r) { return r.text("RASTREABILIDADE").contains(day.toString("-dd/MM/yyyy-")); };
    EXPECT_EQ(rows.size(), countWhere(all, slaughteredThatDay));
    EXPECT_EQ(countWhere(rows, [&](const Row& r) { return r.values.at("P_DATA_ABATE").toDate() == day; }), rows.size());
    EXPECT_EQ(countWhere(all, [](const Row& r) { return !r.isNull("P_DATA_ABATE"); }), 0u) << "no slaughter filter: no date";
    window.cbFiltrarDataAbate->setChecked(false);

    // A loading period of one billing day: the pieces billed that day.
    const QDate billed = all.front().values.at("DATA_SAIDA").toDate();
    window.cbFiltrarDataCarregamento->setChecked(true);
    window.cxDtCarregamentoInicial->setDateTime(billed.startOfDay());
    // The last full second of the day, so that the period covers pieces billed at any time on it.
    window.cxDtCarregamentoFinal->setDateTime(QDateTime(billed, QTime(23, 59, 59)));
    rows = run();
    ASSERT_FALSE(rows.empty());
    // Shows that the period took effect. The next count alone would also hold for an unfiltered
    // run in which everything was billed on one day.
    EXPECT_LT(rows.size(), all.size());
    EXPECT_EQ(countWhere(rows, [&](const Row& r) { return r.values.at("DATA_SAIDA").toDate() == billed; }), rows.size());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_F(RunData, TheSwitchesChangeTheDataAsWellAsTheLayout) {
    const std::vector<Row> all = run();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(countWhere(all, [](const Row& r) { return r.number("NUMERO_PEDIDO") > 0 && r.number("SEQUENCIAL_PEDIDO") > 0; }),
              all.size());
    EXPECT_GT(countWhere(all, [](const Row& r) { return r.number("NOTA_SAIDA") > 0; }), 0u);
    EXPECT_EQ(countWhere(all, [](const Row& r) { return r.number("ORDEM") == r.number("SEQUENCIA_ABATE"); }), all.size());

    // Without the order break the three order columns are 0 on every row.
    window.ckbQuebrarPorPedido->setChecked(false);
    // setChecked does not emit clicked, so the click handler is called by hand, both here and when
    // the box is checked again.
    window.ckbQuebrarPorPedidoClick();
    std::vector<Row> rows = run();
    EXPECT_EQ(rows.size(), all.size());
    EXPECT_EQ(countWhere(rows, [](const Row& r) {
                  return r.number("NUMERO_PEDIDO") == 0 && r.number("SEQUENCIAL_PEDIDO") == 0 && r.number("NOTA_SAIDA") == 0;
              }),
              rows.size());
    window.ckbQuebrarPorPedido->setChecked(true);
    window.ckbQuebrarPorPedidoClick();

    // Ordered by shipping time: the key is the movement's day, month, year (no leading zero as a
    // number), then the time printed on the line.
    window.setOrdenacao(1);
    rows = run();
    EXPECT_EQ(countWhere(rows, [](const Row& r) {
                  // The key has up to 14 digits, too many for an int, and QString::number would
                  // write a double of that size with an exponent.
                  const QString key = QString::number(static_cast<qint64>(r.number("ORDEM")));
                  // The last six digits are the time and the rest is the date without its leading
                  // zero. 2122026063015 splits into 063015, which must match 06:30:15, and
                  // 2122026, padded to 02122026, which is 2 December 2026. The movement may lie up
                  // to three days before or after the billing date.
                  const QDate moved = QDate::fromString(key.left(key.size() - 6).rightJustified(8, '0'), "ddMMyyyy");
                  const QDate billed = r.values.at("DATA_SAIDA").toDate();
                  return key.right(6) == QString(r.text("HORARIO_EXPEDICAO")).remove(':') && moved.isValid() &&
                         std::abs(moved.daysTo(billed)) <= 3;
              }),
              rows.size());
    window.setOrdenacao(0);

    // "Exibir Câmara" off: the side-A pieces slaughtered here lose their "Conforme Para" text.
    window.ckbExibirCamara->setChecked(false);
    rows = run();
    ASSERT_EQ(rows.size(), all.size());
    const auto withStatus = [](const Row& r) { return !r.isNull("STATUS"); };
    EXPECT_LT(countWhere(rows, withStatus), countWhere(all, withStatus));
    // The B side serves as the control: it must have as many rows without a status as before, so
    // the loss found above lies on the other side.
    EXPECT_EQ(countWhere(rows, [](const Row& r) { return r.text("BANDA") == "B" && r.isNull("STATUS"); }),
              countWhere(all, [](const Row& r) { return r.text("BANDA") == "B" && r.isNull("STATUS"); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_F(RunData, ThePrintedTotalsAreTheSumsOfTheFetchedRows) {
    const std::vector<Row> rows = run();
    ASSERT_FALSE(rows.empty());
    const report::PageDocument document = report::generate(*window.ppRelatorio);
    auto printedOnAllPages = [&](const char* object) {
        QStringList texts;
        // Gathered page by page, so a total is found wherever it falls, and one printed twice
        // would show as an extra entry.
        for (int page = 0; page < document.pageCount(); ++page) texts << document.page(page).textsOf(QString::fromLatin1(object));
        return texts;
    };
    const report::NumberFormat weight = report::NumberFormat::weight();
    const report::NumberSeparators& separators = window.ppRelatorio->separators();

    // Grand total.
    double total = 0;
    for (const Row& r : rows) total += r.number("PESO");
    EXPECT_EQ(printedOnAllPages("ppDBCalc3"), QStringList{QString::number(rows.size())});
    EXPECT_EQ(printedOnAllPages("ppcalccamaTotalPeso"), QStringList{weight.format(total, separators)});

    // Per family and per shipping date, in report order (the rows come in that order).
    auto totalsBy = [&](std::function<QString(const Row&)> key) {
        QStringList counts, weights;
        // Splits the rows into unbroken stretches of equal key, the way a report group breaks:
        // keys A, A, B give the counts 2 and 1. A key that came back later would open a new group.
        // The row at first always matches itself, so each pass moves on by at least one row.
        for (std::size_t first = 0; first < rows.size();) {
            std::size_t end = first;
            double sum = 0;
            while (end < rows.size() && key(rows[end]) == key(rows[first])) sum += rows[end++].number("PESO");
            counts << QString::number(end - first);
            weights << weight.format(sum, separators);
            first = end;
        }
        return std::pair{counts, weights};
    };
    const auto [familyCounts, familyWeights] = totalsBy([](const Row& r) { return r.text("GRUPO"); });
    EXPECT_EQ(printedOnAllPages("ppDBCalc1"), familyCounts);
    EXPECT_EQ(printedOnAllPages("ppcalccamaFamiliaPeso"), familyWeights);
    // The family belongs to the key: if one family ended on the date with which the next began,
    // the date alone would merge the two into one total.
    const auto [dateCounts, dateWeights] = totalsBy([](const Row& r) { return r.text("GRUPO") + r.text("DATA_SAIDA"); });
    EXPECT_EQ(printedOnAllPages("ppDBCalc6"), dateCounts);
    EXPECT_EQ(printedOnAllPages("ppcalccamaDataPeso"), dateWeights);

    // Each shipping date of a family starts its own page.
    for (int page = 0; page < document.pageCount(); ++page) {
        const QStringList dates = document.page(page).textsOf(u"ppDBText2");
        ASSERT_FALSE(dates.isEmpty()) << "page " << page + 1;
        // The set folds repeated prints of the same date into one entry, so the size is 1 however
        // often the page shows it.
        EXPECT_EQ(QSet<QString>(dates.begin(), dates.end()).size(), 1) << "page " << page + 1;
    }
}

TEST_F(RunData, TheEmissionDateFollowsTheCompanyOfTheChosenLine) {
    // Company 1 asks for it, company 3 does not.
    for (const auto& [company, wanted] : {std::pair{1, true}, std::pair{3, false}}) {
        SCOPED_TRACE(company);
        int index = -1;
        // The combo box stores only the line's id, so the company is read from the table for each
        // line until one fits. If none does, index stays -1 and the assertion below stops the
        // test.
        for (int i = 0; i < window.DBLookupComboBoxLinha->count() && index < 0; ++i) {
            const QVariant line = window.DBLookupComboBoxLinha->itemData(i);
            if (column("select codigo_empresa from torva_pcp.linha_producao where id_linha_producao = " + line.toString()).at(0).toInt() ==
                company)
                index = i;
        }
        ASSERT_GE(index, 0);
        window.DBLookupComboBoxLinha->setCurrentIndex(index);
        // Preset to the opposite of the expected value, so that only the run itself can make the
        // comparison hold.
        window.ImprimiDataEmissao = !wanted;
        const std::vector<Row> rows = run();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(window.ImprimiDataEmissao, wanted);
        // Every row is of the chosen line's company and names the chosen line.
        const QString line = window.DBLookupComboBoxLinha->currentData().toString();
        EXPECT_EQ(countWhere(rows, [&](const Row& r) { return r.text("ID_LINHA_PRODUCAO") == line; }), rows.size());
    }
}

}  // namespace
}  // namespace r14::test
