// The report window's controls, its defaults right after it shows, and the switches that enable
// or disable other controls.

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include "WindowFixture.h"

namespace r14::test::window {
namespace {

using Controls = WindowTest;

// Checks the report window as the clerk finds it: captions, sizes and hints, the state right after
// it shows, the way focus and Tab pass through the filters, and the switches that grey or clear
// other controls. Widgets are reached through the window's own members or by object name through
// control, which records a failure and returns null when nothing of that name and type exists, so
// its callers assert the pointer before they use it. Where the reaction to the user matters, input
// goes through QTest clicks and keys.
template <class T>
T* control(const QWidget& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString();
    return found;
}

TEST_F(Controls, WindowAndLabelsCarryTheirCaptions) {
    EXPECT_EQ(window.objectName(), "F_RMapeamentoExpedicaoQuartosV8");
    EXPECT_EQ(window.windowTitle(), "R14 - Mapeamento Expedição Quartos");
    EXPECT_EQ(window.size(), QSize(543, 537));
    QStringList captions;
    // Captions are gathered from all the labels first, so neither a label's object name nor its
    // place matters, only that some label carries exactly this text.
    for (const QLabel* label : window.findChildren<QLabel*>()) captions << label->text();
    for (const char* caption : {"Linha Produção", "Família", "Data do Abate", "Carregamento", "Habilitação", "Romaneio",
                                "Pedido", "SIF Origem", "Observação", "Ordenar"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
}

// Because all eight start checked, the first click on any of them switches it off. The two date
// boxes have no text of their own.
TEST_F(Controls, CheckBoxesCarryTheirCaptionsAndStartChecked) {
    const std::pair<const char*, const char*> boxes[]{
        {"cbFiltrarDataAbate", ""},
        {"cbFiltrarDataCarregamento", ""},
        {"ckbExibirCamara", "Exibir Câmara"},
        {"ckbComformePara", "Exibir Comforme Para"},
        {"ckbHorarioExpedicao", "Exibir Horário da Expedição"},
        {"ckbPesoExpedicao", "Exibir Peso da Expedição"},
        {"CkB_ExibirLegenda", "Exibir Quadro Legenda"},
        {"ckbQuebrarPorPedido", "Quebrar por Pedido"},
    };
    for (const auto& [name, caption] : boxes) {
        SCOPED_TRACE(name);
        const auto* box = control<QCheckBox>(window, QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(caption));
        EXPECT_TRUE(box->isChecked());
    }
}

TEST_F(Controls, EditsCarryTheirKindsWidthsAndHints) {
    struct Edit {
        const char* name;
        const char* kind;
        int width;
        const char* hint;
    };
    const Edit edits[]{
        {"DBLookupComboBoxLinha", "QComboBox", 353, "Selecione a Linha de Produção"},
        {"edtFamilia", "r14::ui::TNumEdit", 70, ""},
        {"cxDateEditDataAbate", "QDateEdit", 130, "Informe a Data do Abate"},
        {"cxDateEditDataAbateFinal", "QDateEdit", 130, "Informe a Data do Abate Final"},
        {"cxDtCarregamentoInicial", "QDateTimeEdit", 130, "Informe a Data Inicial do Carregamento"},
        {"cxDtCarregamentoFinal", "QDateTimeEdit", 130, "Informe a Data Final do Carregamento"},
        {"edtHabilitacao", "r14::ui::TNumEdit", 105, ""},
        {"edRomaneio", "r14::ui::TNumEdit", 105, ""},
        {"edtPedido", "r14::ui::TNumEdit", 105, ""},
        {"EdtSIF", "QLineEdit", 105, ""},
        {"edtObservacao", "QPlainTextEdit", 353, ""},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const auto* edit = control<QWidget>(window, QString::fromLatin1(e.name));
        ASSERT_NE(edit, nullptr);
        // The metaobject gives the exact class, namespace included. A QDateTimeEdit in place of a
        // QDateEdit would fail here, although one derives from the other and a cast would accept
        // it.
        EXPECT_STREQ(edit->metaObject()->className(), e.kind);
        EXPECT_EQ(edit->width(), e.width);
        EXPECT_EQ(edit->toolTip(), QString::fromUtf8(e.hint));
    }
    EXPECT_EQ(window.cxDateEditDataAbate->displayFormat(), "dd/MM/yyyy");
    EXPECT_EQ(window.cxDtCarregamentoInicial->displayFormat(), "dd/MM/yyyy HH:mm:ss");
    EXPECT_EQ(window.edtObservacao->height(), 82);
    // The four code fields share one format: whole numbers, no thousands separator, and 0
    // displayed as nothing, so "no filter" looks like an empty field.
    for (ui::TNumEdit* code : {window.edtFamilia, window.edtHabilitacao, window.edRomaneio, window.edtPedido}) {
        EXPECT_EQ(code->decimals(), 0);
        EXPECT_FALSE(code->showSeparator());
        EXPECT_TRUE(code->zeroAsEmpty());
        // alignment() is a set of flags. Only the right-align bit is tested, so a vertical flag
        // beside it does no harm.
        EXPECT_TRUE(code->alignment() & Qt::AlignRight);
    }
}

TEST_F(Controls, LookupButtonsAndDescriptionLabels) {
    for (const char* name : {"btnFamília", "btnHabiitacao", "SpeedButton1", "spbBuscaPedidos"}) {
        SCOPED_TRACE(name);
        // The object name btnFamília has an accent, so the names go through fromUtf8. fromLatin1
        // would turn the two bytes of the accented letter into two characters and find no button.
        const auto* button = control<QToolButton>(window, QString::fromUtf8(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(21, 21));
        EXPECT_TRUE(button->autoRaise());
        EXPECT_FALSE(button->icon().isNull());
    }
    for (const char* name : {"lblFamilia", "lblHabilitacao", "lblRomaneio_ini", "lblDescricaoPedido", "lblSifFiltrado"}) {
        SCOPED_TRACE(name);
        const auto* label = control<QLabel>(window, QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
}

TEST_F(Controls, OrderingOffersTwoItemsInTwoColumns) {
    const QList<QRadioButton*> items = window.RdGOrdenacao->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Sequência Abate");
    EXPECT_EQ(items[1]->text(), "Horário Expedição");
    // Equal heights mean that the items stand side by side, that is in two columns and not one
    // below the other. ordenacao() gives the position of the checked item, counted from 0: it
    // starts at 0 and becomes 1 after the click on the second.
    EXPECT_EQ(items[0]->y(), items[1]->y());
    EXPECT_EQ(window.ordenacao(), 0);
    QTest::mouseClick(items[1], Qt::LeftButton);
    EXPECT_EQ(window.ordenacao(), 1);
}

TEST_F(Controls, TabOrderFollowsTheWindowDefinition) {
    const QStringList expected{"DBLookupComboBoxLinha", "edtFamilia", "cxDateEditDataAbate", "cxDateEditDataAbateFinal",
                               "cbFiltrarDataAbate", "cxDtCarregamentoInicial", "cxDtCarregamentoFinal",
                               "cbFiltrarDataCarregamento", "edtHabilitacao", "edRomaneio", "edtPedido", "EdtSIF",
                               "RdGOrdenacao", "CkB_ExibirLegenda", "ckbExibirCamara", "ckbComformePara",
                               "ckbHorarioExpedicao", "ckbPesoExpedicao", "edtObservacao", "ckbQuebrarPorPedido"};
    // The focus chain from the production line, each control named once (the radio items by their group).
    QStringList chain;
    QWidget* widget = window.DBLookupComboBoxLinha;
    // The focus chain is a ring, so a control that is not in it would keep the walk going for
    // ever; 500 steps bound it. Otherwise the walk ends once all 20 names are found. Widgets
    // outside the list are passed over, and a radio item counts as its group the first time it is
    // met.
    for (int step = 0; step < 500 && chain.size() < expected.size(); ++step, widget = widget->nextInFocusChain()) {
        QString name = widget->objectName();
        if (widget->parentWidget() == window.RdGOrdenacao) name = window.RdGOrdenacao->objectName();
        if (expected.contains(name) && !chain.contains(name)) chain << name;
    }
    EXPECT_EQ(chain, expected);
    // Lookup buttons never take the focus.
    EXPECT_EQ(window.btnFamilia->focusPolicy(), Qt::NoFocus);
}

TEST_F(Controls, TheClerkStartsOnTheProductionLineAndTabsThroughTheFiltersOnly) {
    EXPECT_EQ(QApplication::focusWidget(), window.DBLookupComboBoxLinha);
    // Each filter is one Tab stop (a date as well as a date and time); the commands are none:
    // Alt+V, Alt+I and Alt+S press them.
    for (QToolButton* command : {window.B_Visualiza, window.B_Imprime, window.B_Sair}) EXPECT_EQ(command->focusPolicy(), Qt::NoFocus);
    QStringList stops;
    // Real Tab presses show what the clerk meets: a date edit that took several stops, or a button
    // that accepted the focus, would add an entry. Nineteen stops are expected and the twentieth
    // press returns to the production line, which ends the loop; if the focus got stuck, the bound
    // of 40 ends it and the comparison fails.
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (focused == window.DBLookupComboBoxLinha) break;
        stops << (focused->parentWidget() == window.RdGOrdenacao ? window.RdGOrdenacao->objectName() : focused->objectName());
    }
    const QStringList expected{"edtFamilia", "cxDateEditDataAbate", "cxDateEditDataAbateFinal", "cbFiltrarDataAbate",
                               "cxDtCarregamentoInicial", "cxDtCarregamentoFinal", "cbFiltrarDataCarregamento", "edtHabilitacao",
                               "edRomaneio", "edtPedido", "EdtSIF", "RdGOrdenacao", "CkB_ExibirLegenda", "ckbExibirCamara",
                               "ckbComformePara", "ckbHorarioExpedicao", "ckbPesoExpedicao", "edtObservacao", "ckbQuebrarPorPedido"};
    // Compared as single strings, so that a failure prints both sequences in full.
    EXPECT_EQ(stops.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

TEST_F(Controls, DatesAreTypedAsDigitsAndTheCalendarIsBrazilian) {
    QTest::mouseClick(window.cxDateEditDataAbate, Qt::LeftButton, {}, QPoint(40, 10));
    // Eight digits without separators fill the day, month and year in turn: 01, 12 and 2026.
    QTest::keyClicks(window.cxDateEditDataAbate, QStringLiteral("01122026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter moves on
    EXPECT_EQ(window.cxDateEditDataAbate->date(), QDate(2026, 12, 1));
    EXPECT_EQ(QApplication::focusWidget(), window.cxDateEditDataAbateFinal);
    // The Enter above brought the focus here, so no click is needed. Slashes and a day of one
    // digit must work as well: 3/12/2026 is 3 December.
    QTest::keyClicks(window.cxDateEditDataAbateFinal, QStringLiteral("3/12/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window.cxDateEditDataAbateFinal->date(), QDate(2026, 12, 3));
    // The list needs one element type, hence the cast of the date edit to its base class
    // QDateTimeEdit.
    for (QDateTimeEdit* edit : {static_cast<QDateTimeEdit*>(window.cxDateEditDataAbate), window.cxDtCarregamentoFinal}) {
        QCalendarWidget* calendar = edit->calendarWidget();
        EXPECT_EQ(calendar->locale().name(), QStringLiteral("pt_BR"));
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
        EXPECT_EQ(calendar->locale().standaloneMonthName(12), QStringLiteral("dezembro"));
    }
}

TEST_F(Controls, DefaultsRightAfterShow) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window.cxDateEditDataAbate->date(), today);
    EXPECT_EQ(window.cxDateEditDataAbateFinal->date(), today);
    for (const QDateTimeEdit* loading : {window.cxDtCarregamentoInicial, window.cxDtCarregamentoFinal}) {
        // The loading edits hold a time of day that moves on while the tests run, so they are held
        // between two readings kept by the fixture. The slaughter dates carry only the day and can
        // be compared directly.
        EXPECT_GE(loading->dateTime(), serverBefore);
        EXPECT_LE(loading->dateTime(), serverAfter);
    }
    for (QWidget* date : QList<QWidget*>{window.cxDateEditDataAbate, window.cxDateEditDataAbateFinal,
                                                          window.cxDtCarregamentoInicial, window.cxDtCarregamentoFinal}) {
        EXPECT_TRUE(date->isEnabled());
        EXPECT_EQ(date->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // The first line of the working company, alphabetically; the list's current row follows it.
    EXPECT_EQ(window.DBLookupComboBoxLinha->currentText(), "ABATE");
    EXPECT_EQ(window.linhaProducao().toInt(), 1);
    ASSERT_NE(window.cds_LinhaProducao, nullptr);
    EXPECT_EQ(window.cds_LinhaProducao->rowCount(), 2);
    EXPECT_EQ(window.cds_LinhaProducao->recNo(), 0);
    // The combo box and the dataset move together: index 1 makes record 1 current, both counted
    // from 0, and that record's line has the id 2. The company read afterwards is therefore that
    // of the second line, not of the first again.
    window.DBLookupComboBoxLinha->setCurrentIndex(1);
    EXPECT_EQ(window.cds_LinhaProducao->recNo(), 1);
    EXPECT_EQ(window.linhaProducao().toInt(), 2);
    EXPECT_EQ(window.cds_LinhaProducao->asString(u"codigo_empresa"), "1");

    // The families start with "<Todas>", whose code fills the family field.
    ASSERT_NE(window.cds_Familia, nullptr);
    EXPECT_EQ(window.cds_Familia->asString(0, 1), "<Todas>");
    EXPECT_EQ(window.cds_Familia->rowCount(), 4);  // <Todas> and the three quarter kinds
    EXPECT_EQ(window.edtFamilia->value(), 0);
    EXPECT_TRUE(window.edtFamilia->formattedText().isEmpty());

    const std::pair<const QLabel*, const char*> labels[]{{window.lblFamilia, "<Todas>"},
                                                         {window.lblHabilitacao, "<Todas>"},
                                                         {window.lblRomaneio_ini, "<Nenhum>"},
                                                         {window.lblDescricaoPedido, "<Todos>"},
                                                         {window.lblSifFiltrado, "<Todos>"}};
    for (const auto& [label, caption] : labels) EXPECT_EQ(label->text(), caption) << label->objectName().toStdString();
    for (const ui::TNumEdit* code : {window.edtHabilitacao, window.edRomaneio, window.edtPedido}) {
        EXPECT_EQ(code->value(), 0);
        EXPECT_TRUE(code->formattedText().isEmpty());
    }
    // This is a plain text edit, so its no-filter value is visible as "0", while the number fields
    // above show nothing for the same value.
    EXPECT_EQ(window.EdtSIF->text(), "0");
    EXPECT_TRUE(window.edtObservacao->toPlainText().isEmpty());
    EXPECT_TRUE(window.edtPedido->isEnabled());

    // The statements as designed are kept for the runs.
    EXPECT_EQ(window.SQL_QRelatorio, reports::statementLines("report.sql").join('\n'));
    EXPECT_EQ(window.SQL_QLegenda, reports::statementLines("legend.sql").join('\n'));
    EXPECT_FALSE(window.ImprimiDataEmissao);
    EXPECT_EQ(window.referencia_rastreabilidade, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Controls, DateCheckBoxesGreyTheirDatesAndRestoreThem) {
    // The grey is read from the application's palette because it varies with the platform's style;
    // the enabled colour is plain white.
    const QColor buttonFace = QApplication::palette().color(QPalette::Active, QPalette::Button);
    const QDate dayBefore = QDate::currentDate().addDays(-1);
    // Both values differ from the defaults. A switch that reset the edits to today or to the
    // current time would be noticed by the comparison at the end.
    window.cxDateEditDataAbate->setDate(dayBefore);
    const QDateTime loadingStart(QDate(2026, 12, 2), QTime(6, 30, 15));
    window.cxDtCarregamentoInicial->setDateTime(loadingStart);

    struct Case {
        QCheckBox* box;
        QList<QWidget*> dates;
    };
    const Case cases[]{
        {window.cbFiltrarDataAbate, {window.cxDateEditDataAbate, window.cxDateEditDataAbateFinal}},
        {window.cbFiltrarDataCarregamento, {window.cxDtCarregamentoInicial, window.cxDtCarregamentoFinal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        QTest::mouseClick(c.box, Qt::LeftButton);
        // Makes sure that the click reached the box; otherwise unchanged dates could be blamed on
        // the handler.
        ASSERT_FALSE(c.box->isChecked());
        for (const QWidget* date : c.dates) {
            EXPECT_FALSE(date->isEnabled());
            EXPECT_EQ(date->palette().color(QPalette::Base), buttonFace);
        }
        QTest::mouseClick(c.box, Qt::LeftButton);
        ASSERT_TRUE(c.box->isChecked());
        for (const QWidget* date : c.dates) {
            EXPECT_TRUE(date->isEnabled());
            EXPECT_EQ(date->palette().color(QPalette::Base), QColor(Qt::white));
        }
    }
    // The dates themselves never change.
    EXPECT_EQ(window.cxDateEditDataAbate->date(), dayBefore);
    EXPECT_EQ(window.cxDtCarregamentoInicial->dateTime(), loadingStart);
}

// Where a user clicks a check box: on its box. (Windows' style takes clicks on the box and its
// caption only, not on the rest of the widget's width.)
QPoint onItsBox(QCheckBox* box) {
    // initFrom takes over the box's rectangle and state, from which the style works out where the
    // indicator lies. The result is in the box's own coordinates, which is what mouseClick
    // expects.
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
}

TEST_F(Controls, QuebrarPorPedidoClearsAndDisablesTheOrderField) {
    typeAndEnter(window.edtPedido, "900");
    ASSERT_EQ(window.lblDescricaoPedido->text(), "900");

    QTest::mouseClick(window.ckbQuebrarPorPedido, Qt::LeftButton, {}, onItsBox(window.ckbQuebrarPorPedido));
    EXPECT_FALSE(window.ckbQuebrarPorPedido->isChecked());
    EXPECT_EQ(window.edtPedido->value(), 0);
    EXPECT_TRUE(window.edtPedido->text().isEmpty());
    EXPECT_TRUE(window.lblDescricaoPedido->text().isEmpty());
    EXPECT_FALSE(window.edtPedido->isEnabled());
    EXPECT_FALSE(window.spbBuscaPedidos->isEnabled());

    QTest::mouseClick(window.ckbQuebrarPorPedido, Qt::LeftButton, {}, onItsBox(window.ckbQuebrarPorPedido));
    EXPECT_TRUE(window.edtPedido->isEnabled());
    EXPECT_TRUE(window.spbBuscaPedidos->isEnabled());
    EXPECT_EQ(window.edtPedido->value(), 0);
    EXPECT_TRUE(window.lblDescricaoPedido->text().isEmpty()) << "empty until the next exit check";
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace r14::test::window

namespace r14::test::window {
namespace {

// Emitting the calendar's clicked signal stands in for a pick in the popup. The edit held the
// current time of day from the start, so midnight shows that picking a date resets the time.
TEST_F(Controls, PickingAFinalLoadingDateKeepsNoTimeOfDay) {
    QCalendarWidget* calendar = window.cxDtCarregamentoFinal->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    emit calendar->clicked(QDate(2026, 12, 2));
    EXPECT_EQ(window.cxDtCarregamentoFinal->dateTime(), QDateTime(QDate(2026, 12, 2), QTime(0, 0)));
}

// Return normally inserts a line break in a QPlainTextEdit. Here it must leave "carga" as typed
// and pass the focus to the last filter in the tab order.
TEST_F(Controls, EnterInTheObservationMovesOnWithoutANewLine) {
    window.edtObservacao->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(window.edtObservacao->hasFocus());
    QTest::keyClicks(window.edtObservacao, "carga");
    QTest::keyClick(window.edtObservacao, Qt::Key_Return);
    EXPECT_EQ(window.edtObservacao->toPlainText(), "carga");
    EXPECT_TRUE(window.ckbQuebrarPorPedido->hasFocus());
}

}  // namespace
}  // namespace r14::test::window
