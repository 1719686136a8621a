// The code fields of the report window: the check when the user leaves them, the SIF label, and
// the lookups that F3 and the buttons open.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "WindowFixture.h"

namespace r14::test::window {
namespace {

using CodeFields = WindowTest;
using ui::MessageKind;

// Types codes into the window's fields, or picks them from the lookup dialogs, and compares the
// field's value, the label beside it and the messages collected by the fixture. Tables of cases
// name field and label by pointer to member, so one loop can drive several fields of the fixture's
// window. The lookup tests register a handler with whenShown before they send the key or click
// that opens the dialog; the handler then chooses a row, accepts or cancels. The flag shared with
// whenShown tells afterwards whether the dialog appeared.
struct ExitCase {
    const char* how;
    ui::TNumEdit* TF_RMapeamentoExpedicaoQuartosV8::*field;
    QLabel* TF_RMapeamentoExpedicaoQuartosV8::*label;
    const char* typed;
    double value;          // the field's value afterwards
    const char* caption;   // the label afterwards
    std::vector<Message> shown;
};

TEST_F(CodeFields, EachCodeIsCheckedWhenTheUserLeavesWithEnter) {
    using W = TF_RMapeamentoExpedicaoQuartosV8;
    // A known code stays and fills its label. An unknown family, eligibility or order falls back
    // to 0 with the no-filter label and one message, a warning for the family and an error for the
    // other two. An unknown packing list keeps 61 with an empty label and says nothing. Zero gives
    // the no-filter label silently in all four fields.
    const ExitCase cases[]{
        {"a family", &W::edtFamilia, &W::lblFamilia, "102", 102, "DIANTEIRO", {}},
        {"a family of no quarter kind", &W::edtFamilia, &W::lblFamilia, "104", 104, "MIUDOS", {}},
        {"an unknown family", &W::edtFamilia, &W::lblFamilia, "999", 0, "<Todas>",
         {{MessageKind::Warning, QStringLiteral("Família de Rendimento não encontrada no Sistema!")}}},
        {"family zero", &W::edtFamilia, &W::lblFamilia, "0", 0, "<Todas>", {}},
        {"an eligibility", &W::edtHabilitacao, &W::lblHabilitacao, "1", 1, "UNIAO EUROPEIA", {}},
        {"an unknown eligibility", &W::edtHabilitacao, &W::lblHabilitacao, "7", 0, "<Todas>",
         {{MessageKind::Error, QStringLiteral("Habilitação não encontrada!")}}},
        {"eligibility zero", &W::edtHabilitacao, &W::lblHabilitacao, "0", 0, "<Todas>", {}},
        {"an order", &W::edtPedido, &W::lblDescricaoPedido, "900", 900, "900", {}},
        {"an unknown order", &W::edtPedido, &W::lblDescricaoPedido, "901", 0, "<Todos>",
         {{MessageKind::Error, QStringLiteral("Pedido não encontrado!")}}},
        {"order zero", &W::edtPedido, &W::lblDescricaoPedido, "0", 0, "<Todos>", {}},
        {"a packing list", &W::edRomaneio, &W::lblRomaneio_ini, "60", 60, "02/12/2026", {}},
        {"an unknown packing list keeps its number", &W::edRomaneio, &W::lblRomaneio_ini, "61", 61, "", {}},
        {"packing list zero", &W::edRomaneio, &W::lblRomaneio_ini, "0", 0, "<Nenhum>", {}},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.how);
        // Messages pile up over the whole test. Without this, the warning for family 999 would
        // still be in the list compared for family zero, which expects none.
        messages.clear();
        ui::TNumEdit* field = window.*c.field;
        // A known code first, so that every case shows its label change.
        typeAndEnter(field, "");
        typeAndEnter(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ((window.*c.label)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(messages, c.shown);
        EXPECT_FALSE(field->hasFocus()) << "the focus moved on";
        if (c.value == 0) EXPECT_TRUE(field->formattedText().isEmpty());
    }
}

// Both codes are unknown, so each Enter raises a message and still moves the focus on. The total
// of two shows that neither exit reported twice.
TEST_F(CodeFields, EnterMovesToTheNextControlAfterTheMessage) {
    typeAndEnter(window.edtHabilitacao, "7");
    EXPECT_TRUE(window.edRomaneio->hasFocus());
    typeAndEnter(window.edtPedido, "901");
    EXPECT_TRUE(window.EdtSIF->hasFocus());
    EXPECT_EQ(messages.size(), 2u);
}

// The label depends on the text being exactly "0", not on its number: "00" and an empty field
// leave it blank, as "2543" does. The last "0" shows that the caption comes back after being
// cleared. The text stays as typed, even "abc".
TEST_F(CodeFields, TheSifLabelShowsTodosOnlyForZero) {
    const std::pair<const char*, const char*> cases[]{
        {"2543", ""}, {"0", "<Todos>"}, {"abc", ""}, {"", ""}, {"00", ""}, {"0", "<Todos>"}};
    for (const auto& [typed, caption] : cases) {
        SCOPED_TRACE(typed);
        typeAndEnter(window.EdtSIF, QString::fromLatin1(typed));
        EXPECT_EQ(window.EdtSIF->text(), QString::fromLatin1(typed));
        EXPECT_EQ(window.lblSifFiltrado->text(), QString::fromLatin1(caption));
    }
    EXPECT_TRUE(messages.empty());
}

struct LookupCase {
    const char* how;
    ui::TNumEdit* TF_RMapeamentoExpedicaoQuartosV8::*field;
    QLabel* TF_RMapeamentoExpedicaoQuartosV8::*label;
    bool multipleChoiceDialog;
    const char* statementPart;  // a piece of the statement the dialog runs
    const char* chosen;         // the row chosen
    double value;
    const char* caption;
};

TEST_F(CodeFields, F3OpensTheFieldsLookupAndTheChoiceFillsFieldAndLabel) {
    using W = TF_RMapeamentoExpedicaoQuartosV8;
    // The order of the rows matters: the order lookup runs once while the packing list is 0 and
    // again after the packing list case has put 60 into its field. With 0, decode returns the
    // column itself, so the condition compares the column with itself and admits any order that
    // has a packing list; with 60 it returns 60 and admits only that list's orders.
    const LookupCase cases[]{
        {"family", &W::edtFamilia, &W::lblFamilia, true, "referencia_rastreabilidade in (1,2,3)", "103", 103,
         "PONTA DE AGULHA"},
        {"eligibility", &W::edtHabilitacao, &W::lblHabilitacao, true, "TORVA_PEC.DESTINO_ABATE", "2", 2,
         "MERCADO INTERNO"},
        {"order, no packing list chosen", &W::edtPedido, &W::lblDescricaoPedido, true,
         "where p.sequencial_romaneio = decode(0,0, p.sequencial_romaneio,0))", "900", 900, "900"},
        {"packing list", &W::edRomaneio, &W::lblRomaneio_ini, false, "TORVA_VEN.ROMANEIO", "60", 60, "02/12/2026"},
        {"order of the chosen packing list", &W::edtPedido, &W::lblDescricaoPedido, true,
         "where p.sequencial_romaneio = decode(60,0, p.sequencial_romaneio,60))", "900", 900, "900"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.how);
        ui::TNumEdit* field = window.*c.field;
        field->setValue(0);  // so that the choice alone fills field and label
        (window.*c.label)->clear();
        QApplication::setActiveWindow(&window);  // back from the previous lookup
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(field->hasFocus());
        // The cast gives both branches the common type QDialog, so the reference binds to
        // whichever dialog is meant. The grid's object name has to be switched along with it.
        QDialog& dialog = c.multipleChoiceDialog ? static_cast<QDialog&>(pesquisaReport) : pesquisa;
        const char* grid = c.multipleChoiceDialog ? "cxGrid1DBTableView1" : "DBGrid1";
        auto shown = std::make_shared<bool>(false);
        QStringList statement;
        // Registered before the key press, so that it is in place when the dialog opens. The
        // statement is read before the choice, while the dialog is still up.
        whenShown(
            dialog,
            [&](QDialog&) {
                statement = c.multipleChoiceDialog ? pesquisaReport.sqlLines() : pesquisa.sqlLines();
                chooseRow(dialog, grid, QString::fromLatin1(c.chosen));
            },
            shown);
        QTest::keyClick(field, Qt::Key_F3);
        QCoreApplication::processEvents();
        EXPECT_TRUE(*shown);
        EXPECT_TRUE(statement.join('\n').contains(QString::fromLatin1(c.statementPart))) << statement.join('\n').toStdString();
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ((window.*c.label)->text(), QString::fromUtf8(c.caption));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CodeFields, TheOrderLookupListsOnlyTheChosenPackingListsOrders) {
    typeAndEnter(window.edRomaneio, "61");
    auto shown = std::make_shared<bool>(false);
    QStringList statement;
    // -1 stands for a count never taken or a dialog without a dataset, so neither can pass for the
    // 0 rows expected below.
    int rows = -1;
    whenShown(
        pesquisaReport,
        [&](QDialog& dialog) {
            statement = pesquisaReport.sqlLines();
            rows = pesquisaReport.dataset() ? pesquisaReport.dataset()->rowCount() : -1;
            cancel(dialog);
        },
        shown);
    QTest::mouseClick(window.spbBuscaPedidos, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(*shown);
    EXPECT_TRUE(statement.join('\n').contains("decode(61,0, p.sequencial_romaneio,61))"));
    EXPECT_EQ(rows, 0) << "order 900 belongs to packing list 60";
    EXPECT_EQ(window.edtPedido->value(), 0);
    EXPECT_EQ(window.lblDescricaoPedido->text(), "<Todos>");
}

// Codes other than the defaults are entered first, so a cancel that wrote 0 or reset a label would
// show. One lookup of each dialog is tried, through its button instead of F3.
TEST_F(CodeFields, ACancelledLookupLeavesFieldAndLabelAsTheyWere) {
    typeAndEnter(window.edtFamilia, "101");
    ASSERT_EQ(window.lblFamilia->text(), "TRASEIRO");
    typeAndEnter(window.edRomaneio, "60");
    const std::pair<QDialog*, QToolButton*> lookups[]{{&pesquisaReport, window.btnFamilia}, {&pesquisa, window.SpeedButton1}};
    for (const auto& [dialog, button] : lookups) {
        SCOPED_TRACE(button->objectName().toStdString());
        auto shown = std::make_shared<bool>(false);
        whenShown(*dialog, [](QDialog& d) { cancel(d); }, shown);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(*shown);
    }
    EXPECT_EQ(window.edtFamilia->value(), 101);
    EXPECT_EQ(window.lblFamilia->text(), "TRASEIRO");
    EXPECT_EQ(window.edRomaneio->value(), 60);
    EXPECT_EQ(window.lblRomaneio_ini->text(), "02/12/2026");
    EXPECT_TRUE(messages.empty());
}

// Packing list 61 leaves the order lookup with nothing to choose, yet OK is clicked. Accepting
// without a row must not count as a choice: the order stays 0 and no message appears.
TEST_F(CodeFields, AcceptingAnEmptyListLeavesTheFieldAsItWas) {
    typeAndEnter(window.edtHabilitacao, "1");
    typeAndEnter(window.edRomaneio, "61");  // no order belongs to it
    auto shown = std::make_shared<bool>(false);
    whenShown(
        pesquisaReport,
        [](QDialog& dialog) {
            auto* ok = dialog.findChild<QToolButton*>(QStringLiteral("B_OK"));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        shown);
    window.edtPedido->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window.edtPedido, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(*shown);
    EXPECT_EQ(window.edtPedido->value(), 0);
    EXPECT_TRUE(messages.empty());
}

// Both dialogs are watched, since either one opening would be wrong. The handlers cancel, so a
// dialog opened by mistake closes again and the test fails on its flag.
TEST_F(CodeFields, F3ElsewhereOpensNoLookup) {
    for (QWidget* control : QList<QWidget*>{window.EdtSIF, window.cxDateEditDataAbate,
                                                             window.DBLookupComboBoxLinha}) {
        SCOPED_TRACE(control->objectName().toStdString());
        auto single = std::make_shared<bool>(false);
        auto multiple = std::make_shared<bool>(false);
        whenShown(pesquisa, [](QDialog& d) { cancel(d); }, single);
        whenShown(pesquisaReport, [](QDialog& d) { cancel(d); }, multiple);
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_F3);
        QCoreApplication::processEvents();
        EXPECT_FALSE(*single);
        EXPECT_FALSE(*multiple);
    }
}

}  // namespace
}  // namespace r14::test::window
