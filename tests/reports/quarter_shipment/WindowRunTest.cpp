// The start of a run of the report window: the family reference, the slaughter period's checks,
// and the rows fetched for the window's filters.

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>

#include "WindowFixture.h"

namespace r14::test::window {
namespace {

using ReportRun = WindowTest;
using ui::MessageKind;

// Both ends of the slaughter period for the tests on RunOnThePlant, with loading on the day after;
// the product lists expected below hold for this pair of days.
const QDate kSlaughterDay(2026, 12, 1);
const QDate kShippingDay(2026, 12, 2);

// Compared with the whole message shown, so a change of even one character in the window's text
// fails the test.
const QString kNoData = QStringLiteral("Não foi encontrado dados para a impressão do relatório!");

// The products of the fetched rows, in report order.
QStringList productsOf(const TF_RMapeamentoExpedicaoQuartosV8& window) {
    // A null result and a result without rows both give an empty list here, so a test that must
    // tell them apart looks at cds_Relatorio itself. Repeated pieces stay as separate entries.
    QStringList products;
    if (!window.cds_Relatorio) return products;
    const db::Dataset& rows = *window.cds_Relatorio;
    for (int row = 0; row < rows.rowCount(); ++row)
        products << rows.asString(row, rows.requireField(u"CODIGO_PRODUTO")) + "/" +
                        rows.asString(row, rows.requireField(u"BANDA"));
    return products;
}

// Sets both periods before each test body: slaughter from 1 to 1 December, loading from 00:00:00
// to 23:59:59 on 2 December. Tests on plain ReportRun keep the window's own dates.
class RunOnThePlant : public ReportRun {
protected:
    RunOnThePlant() {
        window.cxDateEditDataAbate->setDate(kSlaughterDay);
        window.cxDateEditDataAbateFinal->setDate(kSlaughterDay);
        window.cxDtCarregamentoInicial->setDateTime(kShippingDay.startOfDay());
        window.cxDtCarregamentoFinal->setDateTime(QDateTime(kShippingDay, QTime(23, 59, 59)));
    }
};

TEST_F(RunOnThePlant, BothButtonsFetchTheRowsOfTheFilters) {
    // The lists are compared by order and count, so "TR01/A" twice means two rows: dropping the
    // slaughter period raises the result from three rows to four.
    struct Case {
        const char* how;
        std::function<void(TF_RMapeamentoExpedicaoQuartosV8&)> filters;
        QStringList products;
        int reference;
    };
    const Case cases[]{
        {"the day's slaughter", [](auto&) {}, {"DT01/B", "PA01/A", "TR01/A"}, 0},
        {"no slaughter period: the received quarter too",
         [](auto& w) { QTest::mouseClick(w.cbFiltrarDataAbate, Qt::LeftButton); },
         {"DT01/B", "PA01/A", "TR01/A", "TR01/A"}, 0},
        {"a forequarter family", [this](auto& w) { typeAndEnter(w.edtFamilia, "102"); }, {"DT01/B"}, 3},
    };
    // All six runs share one window, so each case must leave the filters as it found them.
    for (QToolButton* button : {window.B_Visualiza, window.B_Imprime}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.how) + " / " + button->objectName().toStdString());
            c.filters(window);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(productsOf(window), c.products);
            EXPECT_EQ(window.referencia_rastreabilidade, c.reference);
            // Back to the day's slaughter without a family for the next case.
            if (!window.cbFiltrarDataAbate->isChecked()) QTest::mouseClick(window.cbFiltrarDataAbate, Qt::LeftButton);
            // The family case leaves reference 3, and the second button then starts with a case
            // expecting 0, which needs the family cleared here.
            typeAndEnter(window.edtFamilia, "0");
        }
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(window.commandRunning());
}

TEST_F(RunOnThePlant, AnUnknownFamilyBeingEditedIsCheckedFirstAndTheRunGoesOnWithoutIt) {
    // The text is typed without Enter, so the value is still being edited when the button is
    // clicked; without focus the keys would not test that path.
    window.edtFamilia->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(window.edtFamilia->hasFocus());
    QTest::keyClicks(window.edtFamilia, "999");
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(messages, (std::vector<Message>{{MessageKind::Warning, "Família de Rendimento não encontrada no Sistema!"}}));
    EXPECT_EQ(window.edtFamilia->value(), 0);
    EXPECT_EQ(window.referencia_rastreabilidade, 0);
    EXPECT_EQ(productsOf(window), (QStringList{"DT01/B", "PA01/A", "TR01/A"}));
}

TEST_F(ReportRun, NoRowsShowTheInformationAndKeepAnEmptyResult) {
    // Today's slaughter and loading: nothing on the plant.
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(messages, (std::vector<Message>{{MessageKind::Information, kNoData}}));
    // Not null but empty means the query ran and found nothing; a run stopped by the period checks
    // leaves the pointer null instead.
    ASSERT_NE(window.cds_Relatorio, nullptr);
    EXPECT_TRUE(window.cds_Relatorio->isEmpty());
    EXPECT_FALSE(window.commandRunning());
}

TEST_F(RunOnThePlant, TheSlaughterPeriodIsCheckedBeforeAnyQuery) {
    struct Case {
        const char* how;
        QDate first, last;
        Message shown;
        // A pointer to member lets the table name the date field that must get the focus; it is
        // applied to the window in the loop.
        QDateEdit* TF_RMapeamentoExpedicaoQuartosV8::*focused;
    };
    using W = TF_RMapeamentoExpedicaoQuartosV8;
    // The date edit's minimum stands for an empty date, for the last date as well as the first.
    const QDate empty = window.cxDateEditDataAbate->minimumDate();
    // With the last date empty, the first is also after the last, yet the missing date is what
    // must be reported: emptiness is checked before order.
    const Case cases[]{
        {"first after last", kSlaughterDay.addDays(1), kSlaughterDay,
         {MessageKind::Plain, "Data de Abate Final maior do que a Data Abate Inicial !"}, &W::cxDateEditDataAbate},
        {"empty first date", empty, kSlaughterDay, {MessageKind::Warning, "Informe a Data do Abate!"},
         &W::cxDateEditDataAbate},
        {"empty last date", kSlaughterDay, empty, {MessageKind::Warning, "Informe a Data do Abate!"},
         &W::cxDateEditDataAbateFinal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        messages.clear();
        // Drops any earlier result, so that a null pointer after the click proves this case
        // fetched nothing.
        window.cds_Relatorio.reset();
        window.cxDateEditDataAbate->setDate(c.first);
        window.cxDateEditDataAbateFinal->setDate(c.last);
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
        EXPECT_EQ(messages, std::vector<Message>{c.shown});
        EXPECT_EQ(window.cds_Relatorio, nullptr) << "no query ran";
        EXPECT_TRUE((window.*c.focused)->hasFocus());
        EXPECT_FALSE(window.commandRunning());
    }
    // Without the slaughter filter the dates are not looked at.
    messages.clear();
    // The last case left the final date empty, so this run would stop at the check if the filter
    // still applied.
    QTest::mouseClick(window.cbFiltrarDataAbate, Qt::LeftButton);
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(productsOf(window).size(), 4);
}

TEST_F(RunOnThePlant, EachRunStartsFromTheStatementsAsDesigned) {
    typeAndEnter(window.edRomaneio, "60");
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(productsOf(window).size(), 3);
    EXPECT_TRUE(window.Q_Relatorio.text().contains(reports::kFiltroRomaneio));
    EXPECT_TRUE(window.Q_Legenda.text().contains(reports::kFiltroRomaneio));

    // The packing-list condition of the last run is gone once the field is back to zero.
    typeAndEnter(window.edRomaneio, "0");
    // Three rows are expected before and after this change, so the count cannot show which
    // conditions were used; the statement's text is checked for that.
    QTest::mouseClick(window.cbFiltrarDataCarregamento, Qt::LeftButton);
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(productsOf(window).size(), 3);
    EXPECT_FALSE(window.Q_Relatorio.text().contains(reports::kFiltroRomaneio));
    EXPECT_FALSE(window.Q_Relatorio.text().contains(reports::kFiltroDataCarregamento));
    EXPECT_TRUE(window.Q_Relatorio.text().contains(reports::kFiltroDataAbate));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace r14::test::window
