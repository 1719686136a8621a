/*
 * Builds the report's filter window, keeps the codes and descriptions in it in step, and drives a
 * run to the screen, a printer or a PDF file. Leaving a code field or picking from its lookup ends
 * in the same exit handler, which refreshes the description beside the field. A run copies the
 * controls into a RunFilters value, checks it, fetches the rows and then makes the output, in that
 * order. The rows and the report belong to the QuarterShipmentRun object, and the window's public
 * names are references into it. A run that stops early does so by throwing ui::Abort, after any
 * message has been shown.
 */
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "reports/quarter_shipment/CodeLookups.h"

#include <QApplication>
#include <QPrinter>
#include <algorithm>
#include <utility>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include "platform/FormatSettings.h"
#include "platform/report/Generator.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Portuguese.h"
#include "reports/quarter_shipment/ColumnLayout.h"
#include "reports/quarter_shipment/QuarterShipmentReport.h"
#include "reports/quarter_shipment/Statements.h"
#include "session/U_Rotinas7.h"
#include "ui/framework/DateField.h"
#include "ui/framework/NumEdit.h"
#include "ui/framework/RunProgress.h"
#include "ui/lookup/C_PesquisaGlobal7.h"
#include "ui/lookup/C_PesquisaGlobal7Report.h"

namespace r14::reports {

namespace {

// Height of the inherited toolbar strip: the tops below are measured from the window's client edge.
constexpr int kToolBarHeight = 37;
constexpr int kLabelLeft = 8;
// Left edge of the input column. The second date edit sits 138 to the right of it and the period
// check boxes 276, which leaves 8 pixels between the 130 wide edits.
constexpr int kFieldLeft = 96;

// Runs `exit` when the watched control loses the focus to another control of its window.
class FocusExit : public QObject {
public:
    // The control becomes the parent, so the filter is deleted together with the control it
    // watches and nobody has to keep a pointer to it.
    FocusExit(QWidget* control, std::function<void()> exit) : QObject(control), exit_(std::move(exit)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening a popup or switching to another window also sends FocusOut, but the user has
            // not finished with the field then, so neither counts as an exit.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) exit_();
        }
        // The event is passed on after the callback, so the control still does its own focus
        // handling, such as hiding the cursor.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> exit_;
};

QFont descriptionFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

// Changes one role in a copy of the control's own palette and leaves its other colours alone.
// setColor without a colour group covers the active, inactive and disabled states together, so a
// disabled edit shows the colour as well.
void setBackground(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

// The edits keep the window's widths; where the system's font is wider than the one they were
// drawn for, a smaller size keeps the whole date and time in view.
void fitTextToWidth(QWidget* edit, const QString& sample) {
    constexpr int kButtonAndFrame = 44;  // the calendar button and the frame
    QFont font = edit->font();
    font.setPointSizeF(QFontInfo(font).pointSizeF());  // the size may have been given in pixels
    // Shrinks in half-point steps until the sample fits. A 130 pixel edit leaves 130 - 44 = 86
    // pixels for the text. The loop gives up at 6 points even if the sample is still too wide,
    // because smaller text could not be read.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(sample) > edit->width() - kButtonAndFrame)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    edit->setFont(font);
}

// The cast drops any fraction. The code fields are set to zero decimals, so it normally just turns
// the field's double into a whole number.
qint64 codeOf(const ui::TNumEdit* field) { return static_cast<qint64>(field->value()); }

// The code as its field shows it when the focus is elsewhere (display format "0").
QString shownCode(const ui::TNumEdit* field) { return field->formattedText(); }

// One factory is shared by the whole process, not kept per window. The function-local static is
// built on first use, which avoids depending on the order in which globals are initialised. An
// empty factory means that printing goes through the print dialog.
TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory& printerFactoryStorage() {
    static TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory factory;
    return factory;
}

}  // namespace

// The reference members are bound to fields of *run_, so run_ has to be constructed before them.
// Members are initialised in the order of their declaration in the class, not in the order of this
// list, so moving run_ below them in the class would bind them through a null pointer.
TF_RMapeamentoExpedicaoQuartosV8::TF_RMapeamentoExpedicaoQuartosV8(db::Connection& connection,
                                                                   ui::lookup::TF_PesquisaGlobal7* pesquisa,
                                                                   ui::lookup::TF_PesquisaGlobal7Report* pesquisaReport,
                                                                   QWidget* owner)
    : TCF_Print_Form7(owner),
      run_(std::make_unique<QuarterShipmentRun>(connection)),
      ImprimiDataEmissao(run_->ImprimiDataEmissao),
      referencia_rastreabilidade(run_->referencia_rastreabilidade),
      SQL_QRelatorio(run_->SQL_QRelatorio),
      SQL_QLegenda(run_->SQL_QLegenda),
      Q_LinhaProducao(connection),
      Q_Familia(connection),
      Q_Relatorio(run_->Q_Relatorio),
      Q_Legenda(run_->Q_Legenda),
      cds_Relatorio(run_->cds_Relatorio),
      cdsLegenda(run_->cdsLegenda),
      ppRelatorio(run_->ppRelatorio),
      connection_(connection),
      pesquisa_(pesquisa),
      pesquisaReport_(pesquisaReport) {
    setObjectName(QStringLiteral("F_RMapeamentoExpedicaoQuartosV8"));
    setWindowTitle(QStringLiteral("R14 - Mapeamento Expedição Quartos"));
    Q_LinhaProducao.setSql(statementLines(QStringLiteral("production_lines.sql")));
    Q_Familia.setSql(statementLines(QStringLiteral("families.sql")));
    // The controls have to exist before the next two calls, which dereference the control pointers
    // set here.
    buildControls();
    setTabOrder();
    connectEvents();
    setClientSize(543, 537);
    // The run receives a callback, not a copy, so it reads the controls as they stand when it
    // asks. The lambda captures this, which holds because the window owns the run.
    run_->setPrintTimeFilters([this] { return currentFilters(); });
}

TF_RMapeamentoExpedicaoQuartosV8::~TF_RMapeamentoExpedicaoQuartosV8() = default;

// Lays out the window from top to bottom in fixed pixels. The tops are written as distances that
// include the toolbar strip, and place() takes the strip off, so a top of 66 becomes y = 29 inside
// the client area.
void TF_RMapeamentoExpedicaoQuartosV8::buildControls() {
    QWidget* area = clientArea();
    auto place = [](QWidget* control, const char* name, int left, int top, int width, int height) {
        control->setObjectName(QString::fromUtf8(name));
        control->setGeometry(left, top - kToolBarHeight, width, height);
    };
    int labelNumber = 0;
    // Numbers the captions in the order of the calls, Label1 being the production line. Adding a
    // caption in the middle renames the ones after it. The 3 pixels added to the top centre the
    // text against a field 21 pixels high.
    auto caption = [&](const QString& text, int top) {
        auto* label = new QLabel(text, area);
        place(label, QStringLiteral("Label%1").arg(++labelNumber).toUtf8().constData(), kLabelLeft, top + 3, 85, 16);
        return label;
    };
    // Makes a right-aligned whole-number field without thousands separators. Zero stands for no
    // filter, and it is the starting value.
    auto codeField = [&](const char* name, int top, int width) {
        auto* field = new ui::TNumEdit(area);
        place(field, name, kFieldLeft, top, width, 21);
        field->setDecimals(0);
        field->setShowSeparator(false);
        field->setZeroAsEmpty(true);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setValue(0);
        return field;
    };
    // Puts the button just right of its field. QRect::right() is left + width - 1, so for the
    // family field it is 96 + 70 - 1 = 165 and the button starts at 168. The field's top is
    // already relative to the client area, so the toolbar height is added back before place()
    // subtracts it.
    auto lookupButton = [&](const char* name, const ui::TNumEdit* field) {
        auto* button = new QToolButton(area);
        place(button, name, field->geometry().right() + 3, field->geometry().top() + kToolBarHeight, 21, 21);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        // Clicking the button must not take the focus by itself. The click handlers move it to the
        // button's own field.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    // Shows the description of the chosen code in bold navy, placed after the given control. As
    // with the lookup buttons, the toolbar height is added back because place() removes it again.
    auto description = [&](const char* name, const QString& text, QWidget* after, int width) {
        auto* label = new QLabel(text, area);
        place(label, name, after->geometry().right() + 6, after->geometry().top() + kToolBarHeight + 3, width, 16);
        label->setFont(descriptionFont());
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
        return label;
    };
    // Generic in the edit's type so that the date and the date-time fields share one setup. It
    // returns the same pointer it was given.
    auto dateEdit = [&](auto* edit, const char* name, int left, int top, const char* format, const char* hint) {
        place(edit, name, left, top, 130, 21);
        edit->setDisplayFormat(QString::fromLatin1(format));
        edit->setCalendarPopup(true);
        edit->setSpecialValueText(QStringLiteral(" "));  // the minimum date is shown empty
        edit->setToolTip(QString::fromUtf8(hint));
        // The calendar is a window of its own: it does not take the window's locale by itself.
        edit->calendarWidget()->setLocale(ui::moduleLocale());
        edit->calendarWidget()->setFirstDayOfWeek(ui::moduleLocale().firstDayOfWeek());
        // The sample is cut to the length of the format: "dd/MM/yyyy" has 10 characters and gives
        // "00/00/0000", while the date-time format has 19 and keeps the whole sample. The width is
        // already set by place(), which the fitting relies on.
        fitTextToWidth(edit, QStringLiteral("00/00/0000 00:00:00").left(QString::fromLatin1(format).size()));
        return edit;
    };
    // The boxes start checked, so a new window filters by both periods, shows the optional columns
    // and the legend, and breaks by order.
    auto checkBox = [&](const char* name, const QString& text, int left, int top, int width) {
        auto* box = new QCheckBox(text, area);
        place(box, name, left, top, width, 17);
        box->setChecked(true);
        return box;
    };

    caption(QStringLiteral("Linha Produção"), 66);
    DBLookupComboBoxLinha = new QComboBox(area);
    place(DBLookupComboBoxLinha, "DBLookupComboBoxLinha", kFieldLeft, 66, 353, 21);
    DBLookupComboBoxLinha->setToolTip(QStringLiteral("Selecione a Linha de Produção"));

    caption(QStringLiteral("Família"), 90);
    edtFamilia = codeField("edtFamilia", 90, 70);
    // The object name carries an accent that the member name lacks. A lookup by object name needs
    // the accented form.
    btnFamilia = lookupButton("btnFamília", edtFamilia);
    lblFamilia = description("lblFamilia", kTodas, btnFamilia, 244);

    caption(QStringLiteral("Data do Abate"), 114);
    cxDateEditDataAbate = dateEdit(new ui::DateField(area), "cxDateEditDataAbate", kFieldLeft, 114, "dd/MM/yyyy",
                                   "Informe a Data do Abate");
    cxDateEditDataAbateFinal = dateEdit(new ui::DateField(area), "cxDateEditDataAbateFinal", kFieldLeft + 138, 114,
                                        "dd/MM/yyyy", "Informe a Data do Abate Final");
    cbFiltrarDataAbate = checkBox("cbFiltrarDataAbate", QString(), kFieldLeft + 276, 116, 17);

    caption(QStringLiteral("Carregamento"), 139);
    cxDtCarregamentoInicial = dateEdit(new ui::DateTimeField(area), "cxDtCarregamentoInicial", kFieldLeft, 139,
                                       "dd/MM/yyyy HH:mm:ss", "Informe a Data Inicial do Carregamento");
    cxDtCarregamentoFinal = dateEdit(new ui::DateTimeField(area), "cxDtCarregamentoFinal", kFieldLeft + 138, 139,
                                     "dd/MM/yyyy HH:mm:ss", "Informe a Data Final do Carregamento");
    cbFiltrarDataCarregamento = checkBox("cbFiltrarDataCarregamento", QString(), kFieldLeft + 276, 141, 17);

    caption(QStringLiteral("Habilitação"), 164);
    edtHabilitacao = codeField("edtHabilitacao", 164, 105);
    btnHabiitacao = lookupButton("btnHabiitacao", edtHabilitacao);
    lblHabilitacao = description("lblHabilitacao", kTodas, btnHabiitacao, 244);

    caption(QStringLiteral("Romaneio"), 189);
    edRomaneio = codeField("edRomaneio", 189, 105);
    SpeedButton1 = lookupButton("SpeedButton1", edRomaneio);
    lblRomaneio_ini = description("lblRomaneio_ini", QString(), SpeedButton1, 202);

    caption(QStringLiteral("Pedido"), 214);
    edtPedido = codeField("edtPedido", 214, 105);
    spbBuscaPedidos = lookupButton("spbBuscaPedidos", edtPedido);
    lblDescricaoPedido = description("lblDescricaoPedido", QString(), spbBuscaPedidos, 202);

    caption(QStringLiteral("SIF Origem"), 239);
    // "0" is the text that stands for no SIF filter in the description beside it, so the field and
    // kTodos agree from the start.
    EdtSIF = new QLineEdit(QStringLiteral("0"), area);
    place(EdtSIF, "EdtSIF", kFieldLeft, 239, 105, 21);
    lblSifFiltrado = description("lblSifFiltrado", kTodos, EdtSIF, 244);

    caption(QStringLiteral("Observação"), 265);
    edtObservacao = new QPlainTextEdit(area);
    place(edtObservacao, "edtObservacao", kFieldLeft, 265, 353, 82);
    edtObservacao->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtObservacao->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtObservacao->setTabChangesFocus(true);  // Tab moves on from the memo, as from every filter

    caption(QStringLiteral("Ordenar"), 363);
    RdGOrdenacao = new QWidget(area);
    place(RdGOrdenacao, "RdGOrdenacao", kFieldLeft, 363, 353, 21);
    // The group keeps the two buttons exclusive and gives them the ids 0 and 1, which ordenacao()
    // returns as the item index.
    ordenacaoGroup_ = new QButtonGroup(RdGOrdenacao);
    const QString items[] = {QStringLiteral("Sequência Abate"), QStringLiteral("Horário Expedição")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], RdGOrdenacao);
        item->setObjectName(QStringLiteral("RdGOrdenacao_%1").arg(i));
        item->setGeometry(i * 176, 0, 170, 21);  // two columns
        ordenacaoGroup_->addButton(item, i);
    }
    // Needs the buttons from the loop above. From here on one item is checked, so ordenacao() does
    // not return -1.
    setOrdenacao(0);

    ckbExibirCamara = checkBox("ckbExibirCamara", QStringLiteral("Exibir Câmara"), kFieldLeft, 389, 250);
    ckbComformePara = checkBox("ckbComformePara", QStringLiteral("Exibir Comforme Para"), kFieldLeft, 407, 250);
    ckbHorarioExpedicao =
        checkBox("ckbHorarioExpedicao", QStringLiteral("Exibir Horário da Expedição"), kFieldLeft, 424, 250);
    ckbPesoExpedicao = checkBox("ckbPesoExpedicao", QStringLiteral("Exibir Peso da Expedição"), kFieldLeft, 442, 250);
    CkB_ExibirLegenda = checkBox("CkB_ExibirLegenda", QStringLiteral("Exibir Quadro Legenda"), kFieldLeft, 460, 250);
    ckbQuebrarPorPedido = checkBox("ckbQuebrarPorPedido", QStringLiteral("Quebrar por Pedido"), kFieldLeft, 479, 250);
}

// Sets the keyboard path, which differs from the visual order in places: the legend box comes
// before the column boxes, and the observation comes after them although it stands higher in the
// window.
void TF_RMapeamentoExpedicaoQuartosV8::setTabOrder() {
    QWidget* const order[] = {DBLookupComboBoxLinha,
                              edtFamilia,
                              cxDateEditDataAbate,
                              cxDateEditDataAbateFinal,
                              cbFiltrarDataAbate,
                              cxDtCarregamentoInicial,
                              cxDtCarregamentoFinal,
                              cbFiltrarDataCarregamento,
                              edtHabilitacao,
                              edRomaneio,
                              edtPedido,
                              EdtSIF,
                              ordenacaoGroup_->button(0),
                              ordenacaoGroup_->button(1),
                              CkB_ExibirLegenda,
                              ckbExibirCamara,
                              ckbComformePara,
                              ckbHorarioExpedicao,
                              ckbPesoExpedicao,
                              edtObservacao,
                              ckbQuebrarPorPedido};
    // Links neighbours pairwise from the front, as Qt requires for a chain: first to second, then
    // second to third. The class's own setTabOrder hides the static one, hence the qualified name.
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Wires the controls to their handlers. The check boxes use clicked and not toggled, so
// setChecked() from code does not run a handler; code that changes a box has to call the matching
// handler itself.
void TF_RMapeamentoExpedicaoQuartosV8::connectEvents() {
    connect(cbFiltrarDataAbate, &QCheckBox::clicked, this, [this] { cbFiltrarDataAbateClick(); });
    connect(cbFiltrarDataCarregamento, &QCheckBox::clicked, this, [this] { cbFiltrarDataCarregamentoClick(); });
    connect(ckbQuebrarPorPedido, &QCheckBox::clicked, this, [this] { ckbQuebrarPorPedidoClick(); });

    connect(edtFamilia, &ui::TNumEdit::exited, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edtFamiliaExit); });
    connect(edtHabilitacao, &ui::TNumEdit::exited, this,
            [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edtHabilitacaoExit); });
    connect(edRomaneio, &ui::TNumEdit::exited, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edRomaneioExit); });
    connect(edtPedido, &ui::TNumEdit::exited, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edtPedidoExit); });
    // A plain QLineEdit does not offer the exited signal of the number fields, so an event filter
    // supplies it. The new object is owned by EdtSIF.
    new FocusExit(EdtSIF, [this] { NumEditSIFExit(); });

    connect(btnFamilia, &QToolButton::clicked, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::btnFamiliaClick); });
    connect(btnHabiitacao, &QToolButton::clicked, this,
            [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::btnHabiitacaoClick); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::SpeedButton1Click); });
    connect(spbBuscaPedidos, &QToolButton::clicked, this,
            [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::spbBuscaPedidosClick); });

    // F3 opens the field's lookup; the key itself goes on to the field unchanged.
    auto onF3 = [this](ui::TNumEdit* field, auto action) {
        connect(field, &ui::TNumEdit::keyDown, this, [action](QKeyEvent* event) {
            if (event->key() == Qt::Key_F3) action();
        });
    };
    // QAbstractButton::click() does nothing on a disabled button, so F3 through a button obeys the
    // button's enabled state. For the order field this means that F3 is dead while the break by
    // order is off.
    onF3(edtFamilia, [this] { btnFamilia->click(); });
    onF3(edtHabilitacao, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::btnHabiitacaoClick); });
    onF3(edRomaneio, [this] { SpeedButton1->click(); });
    onF3(edtPedido, [this] { spbBuscaPedidos->click(); });

    // The production line shown is always the current row of its list.
    connect(DBLookupComboBoxLinha, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no current item, and the dataset does not exist before
        // FormShow, so both are tested before moving. currentFilters() reads the company code from
        // this row, which makes the move more than cosmetic.
        if (cds_LinhaProducao && index >= 0 && index < cds_LinhaProducao->rowCount()) cds_LinhaProducao->moveTo(index);
    });

    // The final loading date keeps no time of day when the user picks a date.
    connect(cxDtCarregamentoFinal->calendarWidget(), &QCalendarWidget::clicked, this,
            [this](QDate date) { cxDtCarregamentoFinal->setDateTime(date.startOfDay()); });
}

// Takes a member function pointer so that the signal connections share one error path. Handlers
// that call one another directly, such as a lookup click that ends in an exit handler, stay inside
// the outer command.
void TF_RMapeamentoExpedicaoQuartosV8::handle(void (TF_RMapeamentoExpedicaoQuartosV8::*handler)()) {
    ui::runCommand([&] { (this->*handler)(); }, this);
}

int TF_RMapeamentoExpedicaoQuartosV8::ordenacao() const { return ordenacaoGroup_->checkedId(); }

// An index without a button is ignored and the present choice stays.
void TF_RMapeamentoExpedicaoQuartosV8::setOrdenacao(int itemIndex) {
    if (QAbstractButton* item = ordenacaoGroup_->button(itemIndex)) item->setChecked(true);
}

QVariant TF_RMapeamentoExpedicaoQuartosV8::linhaProducao() const { return DBLookupComboBoxLinha->currentData(); }

void TF_RMapeamentoExpedicaoQuartosV8::showEvent(QShowEvent* event) {
    TCF_Print_Form7::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the filters the user has already entered.
    if (!event->spontaneous()) handle(&TF_RMapeamentoExpedicaoQuartosV8::FormShow);
}

// Gives the dates their starting values, reloads the two lists and refreshes the descriptions. It
// runs again whenever the program shows the window, so dates, line and family go back to their
// defaults, while the packing list and the order keep their codes.
void TF_RMapeamentoExpedicaoQuartosV8::FormShow() {
    const QDate today = QDate::currentDate();
    cxDateEditDataAbate->setDate(today);
    cxDateEditDataAbateFinal->setDate(today);
    // Makes the edits match the check box by hand, since no click has happened yet.
    HabilitarDataAbate(cbFiltrarDataAbate->isChecked());

    // The loading period starts from session::DataHoraServidor, whereas the slaughter dates above
    // use this computer's clock. The two calls are separate, so the final value can be slightly
    // later than the initial one.
    cxDtCarregamentoInicial->setDateTime(session::DataHoraServidor(connection_));
    cxDtCarregamentoFinal->setDateTime(session::DataHoraServidor(connection_));
    HabilitarDataCarregamento(cbFiltrarDataCarregamento->isChecked());

    // Closing first makes a repeated show execute the statement again. The rows then move out of
    // the query into cds_LinhaProducao, which replaces the list from the previous show.
    Q_LinhaProducao.close();
    Q_LinhaProducao.open();
    cds_LinhaProducao = Q_LinhaProducao.takeDataset();
    {
        // Clearing the box and adding the first item both change the current index. Without the
        // blocker the connected lambda would move the dataset's row while the list is still being
        // filled.
        const QSignalBlocker blocker(DBLookupComboBoxLinha);
        DBLookupComboBoxLinha->clear();
        const int id = cds_LinhaProducao->requireField(u"id_linha_producao");
        const int descricao = cds_LinhaProducao->requireField(u"descricao");
        for (int row = 0; row < cds_LinhaProducao->rowCount(); ++row)
            DBLookupComboBoxLinha->addItem(cds_LinhaProducao->asString(row, descricao), cds_LinhaProducao->value(row, id));
    }
    cds_LinhaProducao->first();
    // Items were added in row order, so a row number of the dataset is also an index of the box.
    DBLookupComboBoxLinha->setCurrentIndex(cds_LinhaProducao->recNo());

    Q_Familia.close();
    Q_Familia.open();
    cds_Familia = Q_Familia.takeDataset();
    cds_Familia->first();
    // The family starts on the first row of the list, taken from the statement's first column. An
    // empty list leaves the field as it was.
    if (!cds_Familia->isEmpty()) edtFamilia->setText(cds_Familia->asString(0, 0));

    // Called directly because setting up the window does not leave these fields. A packing list
    // code of 0, for instance, gets its "0" and the kNenhum label here.
    edRomaneioExit();
    edtPedidoExit();
    // The clerk starts on the production line, the first filter, and goes on with Enter or Tab.
    DBLookupComboBoxLinha->setFocus(Qt::OtherFocusReason);
}

// Enables or disables both ends of the slaughter period together. A disabled edit takes the
// application's button colour, so it looks like part of the window and not like an empty input.
void TF_RMapeamentoExpedicaoQuartosV8::HabilitarDataAbate(bool flag) {
    for (QWidget* edit : {static_cast<QWidget*>(cxDateEditDataAbate), static_cast<QWidget*>(cxDateEditDataAbateFinal)}) {
        edit->setEnabled(flag);
        setBackground(edit, flag ? QColor(Qt::white) : QApplication::palette().color(QPalette::Active, QPalette::Button));
    }
}

// Does the same for the loading period. The values stay in the edits while they are disabled;
// currentFilters() leaves the period out by looking at the check box, not at the edits.
void TF_RMapeamentoExpedicaoQuartosV8::HabilitarDataCarregamento(bool flag) {
    for (QWidget* edit : {static_cast<QWidget*>(cxDtCarregamentoInicial), static_cast<QWidget*>(cxDtCarregamentoFinal)}) {
        edit->setEnabled(flag);
        setBackground(edit, flag ? QColor(Qt::white) : QApplication::palette().color(QPalette::Active, QPalette::Button));
    }
}

void TF_RMapeamentoExpedicaoQuartosV8::cbFiltrarDataAbateClick() { HabilitarDataAbate(cbFiltrarDataAbate->isChecked()); }

void TF_RMapeamentoExpedicaoQuartosV8::cbFiltrarDataCarregamentoClick() {
    HabilitarDataCarregamento(cbFiltrarDataCarregamento->isChecked());
}

// The order filter can be used only while the report breaks by order. Switching the break off also
// clears the code, because currentFilters() reads the field even when it is disabled and would
// otherwise still pass the old order on.
void TF_RMapeamentoExpedicaoQuartosV8::ckbQuebrarPorPedidoClick() {
    const bool quebrar = ckbQuebrarPorPedido->isChecked();
    if (!quebrar) {
        edtPedido->setValue(0);
        lblDescricaoPedido->clear();
    }
    edtPedido->setEnabled(quebrar);
    spbBuscaPedidos->setEnabled(quebrar);
}

// Checks the code against the database and shows what it stands for. A refused code is reported
// and set back to 0, and the label still comes from the same check, so field and description
// change together.
void TF_RMapeamentoExpedicaoQuartosV8::edtFamiliaExit() {
    const CodeCheck check = checkFamilia(connection_, codeOf(edtFamilia));
    if (check.refused) {
        ui::showMessage(check.refused->kind, check.refused->message, this);
        edtFamilia->setText(QStringLiteral("0"));
    }
    lblFamilia->setText(check.label);
}

void TF_RMapeamentoExpedicaoQuartosV8::edtHabilitacaoExit() {
    const CodeCheck check = checkHabilitacao(connection_, codeOf(edtHabilitacao));
    if (check.refused) {
        ui::showMessage(check.refused->kind, check.refused->message, this);
        lblHabilitacao->setText(check.label);
        edtHabilitacao->setValue(0);
        // The label was already set before the field went back to 0, so nothing is left to do on
        // this path.
        return;
    }
    lblHabilitacao->setText(check.label);
}

// An empty or zero code is settled here without a database query. A non-zero code is passed as
// text and just its label is used, so this handler shows no message and does not reset the field.
void TF_RMapeamentoExpedicaoQuartosV8::edRomaneioExit() {
    if (edRomaneio->text().isEmpty() || edRomaneio->value() == 0) {
        edRomaneio->setText(QStringLiteral("0"));
        lblRomaneio_ini->setText(kNenhum);
        return;
    }
    lblRomaneio_ini->setText(checkRomaneio(connection_, edRomaneio->text()).label);
}

// Follows the same steps as the eligibility field. It also runs from FormShow and after a lookup,
// not just when the user leaves the field.
void TF_RMapeamentoExpedicaoQuartosV8::edtPedidoExit() {
    const CodeCheck check = checkPedido(connection_, codeOf(edtPedido));
    if (check.refused) {
        ui::showMessage(check.refused->kind, check.refused->message, this);
        lblDescricaoPedido->setText(check.label);
        edtPedido->setValue(0);
        return;
    }
    lblDescricaoPedido->setText(check.label);
}

// Compares the text, not a number: "0" shows kTodos, while "12" or an empty field clears the
// label.
void TF_RMapeamentoExpedicaoQuartosV8::NumEditSIFExit() {
    if (EdtSIF->text() == QLatin1String("0")) lblSifFiltrado->setText(kTodos);
    else lblSifFiltrado->clear();
}

bool TF_RMapeamentoExpedicaoQuartosV8::chooseCode(const QString& sql, double& code) {
    // Without a dialog the lookup does nothing and the field keeps its value.
    if (!pesquisaReport_) return false;
    pesquisaReport_->parametrosPesquisa.Sql = sql;
    const std::optional<QStringList> chosen = pesquisaReport_->Open();
    // Cancelled, or accepted on an empty list: the field stays as it was.
    if (!chosen || chosen->isEmpty()) return false;
    bool number = false;
    code = chosen->first().trimmed().toDouble(&number);
    return number;
}

void TF_RMapeamentoExpedicaoQuartosV8::btnFamiliaClick() {
    // Moving the focus first lets a field the user is leaving run its own exit check before the
    // dialog opens, and puts the user back in this field afterwards.
    edtFamilia->setFocus();
    double code = 0;
    if (!chooseCode(Q_Familia.text(), code)) return;
    edtFamilia->setValue(code);
    // Setting the value from code is not an exit from the field, so the check is called here to
    // fill the description.
    edtFamiliaExit();
}

void TF_RMapeamentoExpedicaoQuartosV8::btnHabiitacaoClick() {
    edtHabilitacao->setFocus();
    double code = 0;
    // The statement is loaded anew at each click, whereas the family lookup reuses the text
    // already held by Q_Familia.
    if (!chooseCode(statementLines(QStringLiteral("eligibilities.sql")).join(QLatin1Char('\n')), code)) return;
    edtHabilitacao->setValue(code);
    edtHabilitacaoExit();
}

// Looks up orders with the current packing list written into the statement's unfinished last line.
// With packing list 310 that line ends in "310,0, p.sequencial_romaneio,310))", and with none in
// the same text with 0 in both places. Changing the end of orders.sql means changing this code
// too.
void TF_RMapeamentoExpedicaoQuartosV8::spbBuscaPedidosClick() {
    edtPedido->setFocus();
    // Going through codeOf() means that a formatted whole number, not the text typed in the field,
    // goes into the statement.
    const QString romaneio = QString::number(codeOf(edRomaneio));
    QStringList lines = statementLines(QStringLiteral("orders.sql"));
    lines.last() += romaneio + QStringLiteral(",0, p.sequencial_romaneio,") + romaneio + QStringLiteral("))");
    double code = 0;
    if (!chooseCode(lines.join(QLatin1Char('\n')), code)) return;
    edtPedido->setValue(code);
    edtPedidoExit();
}

// Uses the other lookup dialog, which answers with a QVariant instead of a list. A null answer
// leaves the field and its description as they were.
void TF_RMapeamentoExpedicaoQuartosV8::SpeedButton1Click() {
    edRomaneio->setFocus();
    if (!pesquisa_) return;
    const QVariant romaneio = pesquisa_->Open(statementLines(QStringLiteral("packing_lists.sql")).join(QLatin1Char('\n')), 1,
                                              2, 3, ui::lookup::pgWordSearch, QString());
    if (romaneio.isNull()) return;
    edRomaneio->setText(romaneio.toString());
    edRomaneioExit();
}

// Takes a snapshot of the controls as one value, so the checks, the fetch and the header work on
// the same choices. It changes nothing in the window.
RunFilters TF_RMapeamentoExpedicaoQuartosV8::currentFilters() const {
    // A date edit at its minimum shows empty: that end of the period is not given.
    auto dateOf = [](const QDateEdit* edit) { return edit->date() == edit->minimumDate() ? QDate() : edit->date(); };
    auto dateTimeOf = [](const QDateTimeEdit* edit) {
        return edit->dateTime() == edit->minimumDateTime() ? QDateTime() : edit->dateTime();
    };
    RunFilters f;
    // With no line chosen the key is a null QVariant, which converts to 0.
    f.idLinhaProducao = linhaProducao().toDouble();
    // The company code comes from the dataset's current row, not from the box, so it relies on the
    // box's index handler keeping the two in step. Before FormShow there is no dataset and the
    // default of RunFilters stays.
    if (const db::Dataset* lines = cds_LinhaProducao.get(); lines && lines->recNo() >= 0)
        f.codigoEmpresa = lines->asDouble(lines->recNo(), lines->requireField(u"codigo_empresa"));
    f.familia = codeOf(edtFamilia);
    f.habilitacao = edtHabilitacao->value();
    f.romaneio = edRomaneio->value();
    f.pedido = edtPedido->value();
    f.sif = EdtSIF->text();
    // An unchecked period is left as RunFilters initialises it. A checked one is set even when an
    // end is empty, and that end is then a null date for checkFilters() to judge.
    if (cbFiltrarDataAbate->isChecked()) f.abate = DatePeriod{dateOf(cxDateEditDataAbate), dateOf(cxDateEditDataAbateFinal)};
    if (cbFiltrarDataCarregamento->isChecked())
        f.carregamento = DateTimePeriod{dateTimeOf(cxDtCarregamentoInicial), dateTimeOf(cxDtCarregamentoFinal)};
    f.ordenacao = ordenacao();
    f.colunas = ColumnSwitches{ckbExibirCamara->isChecked(), ckbComformePara->isChecked(), ckbHorarioExpedicao->isChecked(),
                               ckbPesoExpedicao->isChecked()};
    f.legenda = CkB_ExibirLegenda->isChecked();
    f.quebrarPorPedido = ckbQuebrarPorPedido->isChecked();
    f.observacao = edtObservacao->toPlainText();
    // Codes print as their fields show them (display format "0"), not as typed: 0310 is 310.
    f.cabecalho.familia = codeOf(edtFamilia) != 0 ? shownCode(edtFamilia) + QStringLiteral(" - ") + lblFamilia->text() : lblFamilia->text();
    // The eligibility prints as its label alone. The packing list and the order do the reverse and
    // print the code when there is one, falling back to the label when the code is 0.
    f.cabecalho.habilitacao = lblHabilitacao->text();
    f.cabecalho.romaneio = edRomaneio->value() != 0 ? shownCode(edRomaneio) : lblRomaneio_ini->text();
    f.cabecalho.pedido = edtPedido->value() != 0 ? shownCode(edtPedido) : lblDescricaoPedido->text();
    return f;
}

// Both toolbar buttons arrive here and the sender decides the output: B_Imprime prints, and any
// other sender gets the preview.
void TF_RMapeamentoExpedicaoQuartosV8::B_VisualizaClick(QObject* sender) {
    run(sender == B_Imprime ? Output::Printer : Output::Screen);
}

// Turns the Abort that ends a stopped run into false and lets other exceptions through. The
// production lines are loaded by FormShow, so a call before it runs with line key 0.
bool TF_RMapeamentoExpedicaoQuartosV8::SalvarPdf(const QString& path) {
    try {
        run(Output::PdfFile, path);
        return true;
    } catch (const ui::Abort&) {
        return false;
    }
}

// The order matters: the filters are checked before the database is asked for rows, and the
// emission date switch is set before the pages are made. An exception from any step skips the
// rest.
void TF_RMapeamentoExpedicaoQuartosV8::run(Output output, const QString& pdfPath) {
    const RunFilters filters = currentFilters();
    run_->familyReference(filters.familia);
    checkFilters(filters);
    // Created after the checks, so their messages come up with no progress box in the way. As a
    // local object it goes away on every path out, including an Abort.
    ui::RunProgress progress(this);
    fetchReport(filters, progress);
    run_->emissionDateWanted(filters.codigoEmpresa);
    // The parameter hides the method of the same name, so the call needs this->.
    this->output(output, pdfPath, progress);
}

// Does not return. The focus is set after the message has been shown, so the user lands on the
// field to correct, and the exception then unwinds the run.
void TF_RMapeamentoExpedicaoQuartosV8::stopAt(QWidget* field, ui::MessageKind kind, const QString& message) {
    ui::showMessage(kind, message, this);
    field->setFocus();
    throw ui::Abort();
}

// The rules live in the run class, which knows no widgets. This method just maps the reported
// field to the control that should get the focus.
void TF_RMapeamentoExpedicaoQuartosV8::checkFilters(const RunFilters& filters) {
    const std::optional<FilterProblem> problem = QuarterShipmentRun::checkFilters(filters);
    if (!problem) return;
    // stopAt() dereferences this pointer, so a new value of FilterProblem::Field needs a case
    // below or the null pointer reaches it.
    QWidget* field = nullptr;
    switch (problem->field) {
        case FilterProblem::Field::DataAbateInicial: field = cxDateEditDataAbate; break;
        case FilterProblem::Field::DataAbateFinal: field = cxDateEditDataAbateFinal; break;
        case FilterProblem::Field::CarregamentoInicial: field = cxDtCarregamentoInicial; break;
        case FilterProblem::Field::CarregamentoFinal: field = cxDtCarregamentoFinal; break;
        case FilterProblem::Field::Sif: field = EdtSIF; break;
    }
    stopAt(field, problem->kind, problem->message);
}

void TF_RMapeamentoExpedicaoQuartosV8::fetchReport(const RunFilters& filters, ui::RunProgress& progress) {
    bool found = false;
    try {
        // The progress box gets the number of rows, and its answer goes back to the fetch, which
        // is how a cancel by the user reaches the database layer.
        found = run_->fetch(filters, [&progress](int rows) { return progress.fetching(rows); });
    } catch (const db::FetchCancelled&) {
        // Translated so that callers deal with one kind of quiet stop, whether the user cancelled
        // or a check failed.
        throw ui::Abort();
    }
    if (!found) {
        progress.close();  // the run has stopped: no box may come up over its message
        ui::showMessage(ui::MessageKind::Information, kSemDadosParaImpressao, this);
        throw ui::Abort();
    }
}

// Sends the fetched rows to one of the outputs. The preview works on the live report, while the
// printer and the PDF file share a document generated here first.
void TF_RMapeamentoExpedicaoQuartosV8::output(Output output, const QString& pdfPath, ui::RunProgress& progress) {
    // The pipeline gets a plain pointer and cds_Relatorio keeps the ownership. It is set on every
    // run so that the report reads the rows of the latest fetch.
    ppRelatorio->pipeline().setDataset(cds_Relatorio.get());
    if (output == Output::Screen) {
        progress.close();  // the preview shows its own progress while it makes the pages
        // The callback gives the preview a way to save the same rows as a spreadsheet at the path
        // it passes.
        Preview(B_Visualiza, *ppRelatorio, [this](const QString& path) { run_->writeSpreadsheet(path); });
        return;
    }
    report::GenerateOptions options;
    options.progress = [&progress](int done, int total) { return progress.generating(done, total); };
    const report::PageDocument document = run_->generate(options);
    // A cancelled document may lack pages, so it is dropped before anything is written or printed.
    if (document.wasCancelled()) throw ui::Abort();
    if (output == Output::PdfFile) {
        report::writePdf(document, pdfPath);
        return;
    }
    progress.close();  // the pages are made; the print dialog (or the printer) takes over
    // An empty factory selects a high-resolution QPrinter and the dialog. With a factory set, its
    // printer is used as it comes and no dialog appears.
    const bool chooseInDialog = !printerFactoryStorage();
    std::unique_ptr<QPrinter> printer = chooseInDialog ? std::make_unique<QPrinter>(QPrinter::HighResolution) : printerFactoryStorage()();
    report::PrintOptions print;
    print.showDialog = chooseInDialog;
    print.dialogParent = this;
    report::printDocument(document, *printer, print);
}

// Swaps the shared factory and hands back the old one, so a caller can restore it later. Passing
// an empty function brings the print dialog back.
TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory TF_RMapeamentoExpedicaoQuartosV8::setPrinterFactory(PrinterFactory factory) {
    return std::exchange(printerFactoryStorage(), std::move(factory));
}

}  // namespace r14::reports
