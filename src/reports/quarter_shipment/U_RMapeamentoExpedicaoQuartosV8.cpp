#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"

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
#include "reports/quarter_shipment/ColumnLayout.h"
#include "reports/quarter_shipment/QuarterShipmentReport.h"
#include "reports/quarter_shipment/Statements.h"
#include "session/U_Rotinas7.h"
#include "ui/framework/NumEdit.h"
#include "ui/framework/RunProgress.h"
#include "ui/lookup/C_PesquisaGlobal7.h"
#include "ui/lookup/C_PesquisaGlobal7Report.h"

namespace r14::reports {

namespace {

// Height of the inherited toolbar strip: the tops below are measured from the window's client edge.
constexpr int kToolBarHeight = 37;
constexpr int kLabelLeft = 8;
constexpr int kFieldLeft = 96;

const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");
const QString kNenhum = QStringLiteral("<Nenhum>");

// Runs `exit` when the watched control loses the focus to another control of its window.
class FocusExit : public QObject {
public:
    FocusExit(QWidget* control, std::function<void()> exit) : QObject(control), exit_(std::move(exit)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) exit_();
        }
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
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(sample) > edit->width() - kButtonAndFrame)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    edit->setFont(font);
}

qint64 codeOf(const ui::TNumEdit* field) { return static_cast<qint64>(field->value()); }

// Blank: nothing but spaces and control characters (line breaks included).
bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// The SIF filter is compared with numbers in the database: the digits 0-9 only ("0" for every
// SIF), with blanks around them ignored as the database ignores them. Other scripts' digits would
// reach the database as an invalid number. An empty text is let through as the users know it: it
// selects nothing.
bool isSifText(const QString& text) {
    const QString number = text.trimmed();
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }) &&
           (!number.isEmpty() || text.isEmpty());
}

TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory& printerFactoryStorage() {
    static TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory factory;
    return factory;
}

}  // namespace

TF_RMapeamentoExpedicaoQuartosV8::TF_RMapeamentoExpedicaoQuartosV8(db::Connection& connection,
                                                                   ui::lookup::TF_PesquisaGlobal7* pesquisa,
                                                                   ui::lookup::TF_PesquisaGlobal7Report* pesquisaReport,
                                                                   QWidget* owner)
    : TCF_Print_Form7(owner),
      Q_LinhaProducao(connection),
      Q_Familia(connection),
      Q_Relatorio(connection),
      Q_Legenda(connection),
      connection_(connection),
      pesquisa_(pesquisa),
      pesquisaReport_(pesquisaReport) {
    setObjectName(QStringLiteral("F_RMapeamentoExpedicaoQuartosV8"));
    setWindowTitle(QStringLiteral("R14 - Mapeamento Expedição Quartos"));
    Q_LinhaProducao.setSql(statementLines(QStringLiteral("production_lines.sql")));
    Q_Familia.setSql(statementLines(QStringLiteral("families.sql")));
    Q_Relatorio.setSql(statementLines(QStringLiteral("report.sql")));
    Q_Legenda.setSql(statementLines(QStringLiteral("legend.sql")));
    buildControls();
    setTabOrder();
    connectEvents();
    setClientSize(543, 537);

    ppRelatorio = createQuarterShipmentReport();
    ppRelatorio->setBeforePrint([this](report::PrintContext& context) { ppRelatorioBeforePrint(context); });
    ppRelatorio->pageHeader().setBeforePrint([this](report::PrintContext& context) { ppHeaderBand1BeforePrint(context); });
    ppRelatorio->summary().setBeforePrint([this](report::PrintContext& context) { ppSummaryBand1BeforePrint(context); });
}

TF_RMapeamentoExpedicaoQuartosV8::~TF_RMapeamentoExpedicaoQuartosV8() { releaseRows(); }

void TF_RMapeamentoExpedicaoQuartosV8::buildControls() {
    QWidget* area = clientArea();
    auto place = [](QWidget* control, const char* name, int left, int top, int width, int height) {
        control->setObjectName(QString::fromUtf8(name));
        control->setGeometry(left, top - kToolBarHeight, width, height);
    };
    int labelNumber = 0;
    auto caption = [&](const QString& text, int top) {
        auto* label = new QLabel(text, area);
        place(label, QStringLiteral("Label%1").arg(++labelNumber).toUtf8().constData(), kLabelLeft, top + 3, 85, 16);
        return label;
    };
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
    auto lookupButton = [&](const char* name, const ui::TNumEdit* field) {
        auto* button = new QToolButton(area);
        place(button, name, field->geometry().right() + 3, field->geometry().top() + kToolBarHeight, 21, 21);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    auto description = [&](const char* name, const QString& text, QWidget* after, int width) {
        auto* label = new QLabel(text, area);
        place(label, name, after->geometry().right() + 6, after->geometry().top() + kToolBarHeight + 3, width, 16);
        label->setFont(descriptionFont());
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
        return label;
    };
    auto dateEdit = [&](auto* edit, const char* name, int left, int top, const char* format, const char* hint) {
        place(edit, name, left, top, 130, 21);
        edit->setDisplayFormat(QString::fromLatin1(format));
        edit->setCalendarPopup(true);
        edit->setSpecialValueText(QStringLiteral(" "));  // the minimum date is shown empty
        edit->setToolTip(QString::fromUtf8(hint));
        fitTextToWidth(edit, QStringLiteral("00/00/0000 00:00:00").left(QString::fromLatin1(format).size()));
        return edit;
    };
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
    btnFamilia = lookupButton("btnFamília", edtFamilia);
    lblFamilia = description("lblFamilia", kTodas, btnFamilia, 244);

    caption(QStringLiteral("Data do Abate"), 114);
    cxDateEditDataAbate = dateEdit(new QDateEdit(area), "cxDateEditDataAbate", kFieldLeft, 114, "dd/MM/yyyy",
                                   "Informe a Data do Abate");
    cxDateEditDataAbateFinal = dateEdit(new QDateEdit(area), "cxDateEditDataAbateFinal", kFieldLeft + 138, 114,
                                        "dd/MM/yyyy", "Informe a Data do Abate Final");
    cbFiltrarDataAbate = checkBox("cbFiltrarDataAbate", QString(), kFieldLeft + 276, 116, 17);

    caption(QStringLiteral("Carregamento"), 139);
    cxDtCarregamentoInicial = dateEdit(new QDateTimeEdit(area), "cxDtCarregamentoInicial", kFieldLeft, 139,
                                       "dd/MM/yyyy HH:mm:ss", "Informe a Data Inicial do Carregamento");
    cxDtCarregamentoFinal = dateEdit(new QDateTimeEdit(area), "cxDtCarregamentoFinal", kFieldLeft + 138, 139,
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
    EdtSIF = new QLineEdit(QStringLiteral("0"), area);
    place(EdtSIF, "EdtSIF", kFieldLeft, 239, 105, 21);
    lblSifFiltrado = description("lblSifFiltrado", kTodos, EdtSIF, 244);

    caption(QStringLiteral("Observação"), 265);
    edtObservacao = new QPlainTextEdit(area);
    place(edtObservacao, "edtObservacao", kFieldLeft, 265, 353, 82);
    edtObservacao->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtObservacao->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    caption(QStringLiteral("Ordenar"), 363);
    RdGOrdenacao = new QWidget(area);
    place(RdGOrdenacao, "RdGOrdenacao", kFieldLeft, 363, 353, 21);
    ordenacaoGroup_ = new QButtonGroup(RdGOrdenacao);
    const QString items[] = {QStringLiteral("Sequência Abate"), QStringLiteral("Horário Expedição")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], RdGOrdenacao);
        item->setObjectName(QStringLiteral("RdGOrdenacao_%1").arg(i));
        item->setGeometry(i * 176, 0, 170, 21);  // two columns
        ordenacaoGroup_->addButton(item, i);
    }
    setOrdenacao(0);

    ckbExibirCamara = checkBox("ckbExibirCamara", QStringLiteral("Exibir Câmara"), kFieldLeft, 389, 250);
    ckbComformePara = checkBox("ckbComformePara", QStringLiteral("Exibir Comforme Para"), kFieldLeft, 407, 250);
    ckbHorarioExpedicao =
        checkBox("ckbHorarioExpedicao", QStringLiteral("Exibir Horário da Expedição"), kFieldLeft, 424, 250);
    ckbPesoExpedicao = checkBox("ckbPesoExpedicao", QStringLiteral("Exibir Peso da Expedição"), kFieldLeft, 442, 250);
    CkB_ExibirLegenda = checkBox("CkB_ExibirLegenda", QStringLiteral("Exibir Quadro Legenda"), kFieldLeft, 460, 250);
    ckbQuebrarPorPedido = checkBox("ckbQuebrarPorPedido", QStringLiteral("Quebrar por Pedido"), kFieldLeft, 479, 250);
}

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
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TF_RMapeamentoExpedicaoQuartosV8::connectEvents() {
    connect(cbFiltrarDataAbate, &QCheckBox::clicked, this, [this] { cbFiltrarDataAbateClick(); });
    connect(cbFiltrarDataCarregamento, &QCheckBox::clicked, this, [this] { cbFiltrarDataCarregamentoClick(); });
    connect(ckbQuebrarPorPedido, &QCheckBox::clicked, this, [this] { ckbQuebrarPorPedidoClick(); });

    connect(edtFamilia, &ui::TNumEdit::exited, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edtFamiliaExit); });
    connect(edtHabilitacao, &ui::TNumEdit::exited, this,
            [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edtHabilitacaoExit); });
    connect(edRomaneio, &ui::TNumEdit::exited, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edRomaneioExit); });
    connect(edtPedido, &ui::TNumEdit::exited, this, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::edtPedidoExit); });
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
    onF3(edtFamilia, [this] { btnFamilia->click(); });
    onF3(edtHabilitacao, [this] { handle(&TF_RMapeamentoExpedicaoQuartosV8::btnHabiitacaoClick); });
    onF3(edRomaneio, [this] { SpeedButton1->click(); });
    onF3(edtPedido, [this] { spbBuscaPedidos->click(); });

    // The production line shown is always the current row of its list.
    connect(DBLookupComboBoxLinha, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (cds_LinhaProducao && index >= 0 && index < cds_LinhaProducao->rowCount()) cds_LinhaProducao->moveTo(index);
    });

    // The final loading date keeps no time of day when the user picks a date.
    connect(cxDtCarregamentoFinal->calendarWidget(), &QCalendarWidget::clicked, this,
            [this](QDate date) { cxDtCarregamentoFinal->setDateTime(date.startOfDay()); });
}

void TF_RMapeamentoExpedicaoQuartosV8::handle(void (TF_RMapeamentoExpedicaoQuartosV8::*handler)()) {
    ui::runCommand([&] { (this->*handler)(); }, this);
}

int TF_RMapeamentoExpedicaoQuartosV8::ordenacao() const { return ordenacaoGroup_->checkedId(); }

void TF_RMapeamentoExpedicaoQuartosV8::setOrdenacao(int itemIndex) {
    if (QAbstractButton* item = ordenacaoGroup_->button(itemIndex)) item->setChecked(true);
}

QVariant TF_RMapeamentoExpedicaoQuartosV8::linhaProducao() const { return DBLookupComboBoxLinha->currentData(); }

void TF_RMapeamentoExpedicaoQuartosV8::showEvent(QShowEvent* event) {
    TCF_Print_Form7::showEvent(event);
    if (!event->spontaneous()) handle(&TF_RMapeamentoExpedicaoQuartosV8::FormShow);
}

void TF_RMapeamentoExpedicaoQuartosV8::FormShow() {
    const QDate today = QDate::currentDate();
    cxDateEditDataAbate->setDate(today);
    cxDateEditDataAbateFinal->setDate(today);
    HabilitarDataAbate(cbFiltrarDataAbate->isChecked());

    cxDtCarregamentoInicial->setDateTime(session::DataHoraServidor(connection_));
    cxDtCarregamentoFinal->setDateTime(session::DataHoraServidor(connection_));
    HabilitarDataCarregamento(cbFiltrarDataCarregamento->isChecked());

    Q_LinhaProducao.close();
    Q_LinhaProducao.open();
    cds_LinhaProducao = Q_LinhaProducao.takeDataset();
    {
        const QSignalBlocker blocker(DBLookupComboBoxLinha);
        DBLookupComboBoxLinha->clear();
        const int id = cds_LinhaProducao->requireField(u"id_linha_producao");
        const int descricao = cds_LinhaProducao->requireField(u"descricao");
        for (int row = 0; row < cds_LinhaProducao->rowCount(); ++row)
            DBLookupComboBoxLinha->addItem(cds_LinhaProducao->asString(row, descricao), cds_LinhaProducao->value(row, id));
    }
    cds_LinhaProducao->first();
    DBLookupComboBoxLinha->setCurrentIndex(cds_LinhaProducao->recNo());

    Q_Familia.close();
    Q_Familia.open();
    cds_Familia = Q_Familia.takeDataset();
    cds_Familia->first();
    if (!cds_Familia->isEmpty()) edtFamilia->setText(cds_Familia->asString(0, 0));

    edRomaneioExit();
    edtPedidoExit();

    SQL_QRelatorio = Q_Relatorio.text();
    SQL_QLegenda = Q_Legenda.text();
}

void TF_RMapeamentoExpedicaoQuartosV8::HabilitarDataAbate(bool flag) {
    for (QWidget* edit : {static_cast<QWidget*>(cxDateEditDataAbate), static_cast<QWidget*>(cxDateEditDataAbateFinal)}) {
        edit->setEnabled(flag);
        setBackground(edit, flag ? QColor(Qt::white) : QApplication::palette().color(QPalette::Active, QPalette::Button));
    }
}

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

void TF_RMapeamentoExpedicaoQuartosV8::ckbQuebrarPorPedidoClick() {
    const bool quebrar = ckbQuebrarPorPedido->isChecked();
    if (!quebrar) {
        edtPedido->setValue(0);
        lblDescricaoPedido->clear();
    }
    edtPedido->setEnabled(quebrar);
    spbBuscaPedidos->setEnabled(quebrar);
}

void TF_RMapeamentoExpedicaoQuartosV8::edtFamiliaExit() {
    if (codeOf(edtFamilia) == 0) {
        lblFamilia->setText(kTodas);
        return;
    }
    const QVariant descricao = session::BuscaValor(connection_, QStringLiteral("TORVA_PCP.FAMILIA"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("CODIGO_FAMILIA"), QString(), codeOf(edtFamilia));
    if (descricao.isNull()) {
        ui::showMessage(ui::MessageKind::Warning, QStringLiteral("Família de Rendimento não encontrada no Sistema!"), this);
        edtFamilia->setText(QStringLiteral("0"));
        lblFamilia->setText(kTodas);
        return;
    }
    lblFamilia->setText(descricao.toString());
}

void TF_RMapeamentoExpedicaoQuartosV8::edtHabilitacaoExit() {
    if (codeOf(edtHabilitacao) == 0) {
        lblHabilitacao->setText(kTodas);
        return;
    }
    const QVariant descricao =
        session::BuscaValor(connection_, QStringLiteral("TORVA_PEC.DESTINO_ABATE"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("ID_DESTINO_ABATE"), QString(), codeOf(edtHabilitacao));
    if (descricao.isNull()) {
        ui::showMessage(ui::MessageKind::Error, QStringLiteral("Habilitação não encontrada!"), this);
        lblHabilitacao->setText(kTodas);
        edtHabilitacao->setValue(0);
        return;
    }
    lblHabilitacao->setText(descricao.toString());
}

void TF_RMapeamentoExpedicaoQuartosV8::edRomaneioExit() {
    if (edRomaneio->text().isEmpty() || edRomaneio->value() == 0) {
        edRomaneio->setText(QStringLiteral("0"));
        lblRomaneio_ini->setText(kNenhum);
        return;
    }
    const QVariant data = session::BuscaValor(connection_, QStringLiteral("TORVA_VEN.Romaneio"), QStringLiteral("Data"),
                                              QStringLiteral("Sequencial_romaneio"), QString(), edRomaneio->text());
    lblRomaneio_ini->setText(data.isNull() ? QString() : data.toString());
}

void TF_RMapeamentoExpedicaoQuartosV8::edtPedidoExit() {
    if (codeOf(edtPedido) == 0) {
        lblDescricaoPedido->setText(kTodos);
        return;
    }
    const QVariant pedido = session::BuscaValor(connection_, QStringLiteral("TORVA_VEN.PEDIDO"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                                                QStringLiteral("SEQUENCIAL_PEDIDO"), QString(), codeOf(edtPedido));
    if (pedido.isNull()) {
        ui::showMessage(ui::MessageKind::Error, QStringLiteral("Pedido não encontrado!"), this);
        lblDescricaoPedido->setText(kTodos);
        edtPedido->setValue(0);
        return;
    }
    lblDescricaoPedido->setText(pedido.toString());
}

void TF_RMapeamentoExpedicaoQuartosV8::NumEditSIFExit() {
    if (EdtSIF->text() == QLatin1String("0")) lblSifFiltrado->setText(kTodos);
    else lblSifFiltrado->clear();
}

bool TF_RMapeamentoExpedicaoQuartosV8::chooseCode(const QString& sql, double& code) {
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
    edtFamilia->setFocus();
    double code = 0;
    if (!chooseCode(Q_Familia.text(), code)) return;
    edtFamilia->setValue(code);
    edtFamiliaExit();
}

void TF_RMapeamentoExpedicaoQuartosV8::btnHabiitacaoClick() {
    edtHabilitacao->setFocus();
    double code = 0;
    if (!chooseCode(statementLines(QStringLiteral("eligibilities.sql")).join(QLatin1Char('\n')), code)) return;
    edtHabilitacao->setValue(code);
    edtHabilitacaoExit();
}

void TF_RMapeamentoExpedicaoQuartosV8::spbBuscaPedidosClick() {
    edtPedido->setFocus();
    const QString romaneio = QString::number(codeOf(edRomaneio));
    QStringList lines = statementLines(QStringLiteral("orders.sql"));
    lines.last() += romaneio + QStringLiteral(",0, p.sequencial_romaneio,") + romaneio + QStringLiteral("))");
    double code = 0;
    if (!chooseCode(lines.join(QLatin1Char('\n')), code)) return;
    edtPedido->setValue(code);
    edtPedidoExit();
}

void TF_RMapeamentoExpedicaoQuartosV8::SpeedButton1Click() {
    edRomaneio->setFocus();
    if (!pesquisa_) return;
    const QVariant romaneio = pesquisa_->Open(statementLines(QStringLiteral("packing_lists.sql")).join(QLatin1Char('\n')), 1,
                                              2, 3, ui::lookup::pgWordSearch, QString());
    if (romaneio.isNull()) return;
    edRomaneio->setText(romaneio.toString());
    edRomaneioExit();
}

ReportFilters TF_RMapeamentoExpedicaoQuartosV8::currentFilters() const {
    ReportFilters filters;
    filters.idLinhaProducao = linhaProducao().toDouble();
    filters.referenciaRastreabilidade = referencia_rastreabilidade;
    filters.idDestinoAbate = edtHabilitacao->value();
    filters.ordem = ordenacao();
    filters.codigoSif = EdtSIF->text();
    filters.exibirCamara = ckbExibirCamara->isChecked();
    filters.sequencialPedido = edtPedido->value();
    filters.quebrarPorPedido = ckbQuebrarPorPedido->isChecked();
    if (cbFiltrarDataAbate->isChecked())
        filters.abate = DatePeriod{cxDateEditDataAbate->date(), cxDateEditDataAbateFinal->date()};
    if (cbFiltrarDataCarregamento->isChecked())
        filters.carregamento = DateTimePeriod{cxDtCarregamentoInicial->dateTime(), cxDtCarregamentoFinal->dateTime()};
    filters.sequencialRomaneio = edRomaneio->value();
    return filters;
}

void TF_RMapeamentoExpedicaoQuartosV8::B_VisualizaClick(QObject* sender) {
    run(sender == B_Imprime ? Output::Printer : Output::Screen);
}

bool TF_RMapeamentoExpedicaoQuartosV8::SalvarPdf(const QString& path) {
    try {
        run(Output::PdfFile, path);
        return true;
    } catch (const ui::Abort&) {
        return false;
    }
}

void TF_RMapeamentoExpedicaoQuartosV8::run(Output output, const QString& pdfPath) {
    // Family reference: every family of the chosen one's quarter kind passes the filter. A family
    // without a reference counts as no family.
    referencia_rastreabilidade = 0;
    if (codeOf(edtFamilia) != 0) {
        const QVariant referencia =
            session::BuscaValor(connection_, QStringLiteral("torva_pcp.familia"), QStringLiteral("referencia_rastreabilidade"),
                                QStringLiteral("codigo_familia"), QString(), codeOf(edtFamilia));
        if (!referencia.isNull()) referencia_rastreabilidade = referencia.toString().trimmed().toInt();
    }
    checkFilters();
    ui::RunProgress progress(this);
    fetchReport(progress);
    ImprimiDataEmissao = emissionDateWanted();
    this->output(output, pdfPath, progress);
}

void TF_RMapeamentoExpedicaoQuartosV8::stopAt(QWidget* field, ui::MessageKind kind, const QString& message) {
    ui::showMessage(kind, message, this);
    field->setFocus();
    throw ui::Abort();
}

void TF_RMapeamentoExpedicaoQuartosV8::requireDates(std::initializer_list<QDateTimeEdit*> edits, const QString& message) {
    // A date edit at its minimum shows empty: a period without one of its ends filters nothing.
    for (QDateTimeEdit* edit : edits)
        if (!edit->dateTime().isValid() || edit->dateTime() == edit->minimumDateTime()) stopAt(edit, ui::MessageKind::Warning, message);
}

void TF_RMapeamentoExpedicaoQuartosV8::checkFilters() {
    if (cbFiltrarDataAbate->isChecked()) {
        requireDates({cxDateEditDataAbate, cxDateEditDataAbateFinal}, QStringLiteral("Informe a Data do Abate!"));
        if (cxDateEditDataAbate->date() > cxDateEditDataAbateFinal->date())
            stopAt(cxDateEditDataAbate, ui::MessageKind::Plain,
                   QStringLiteral("Data de Abate Final maior do que a Data Abate Inicial !"));
    }
    if (cbFiltrarDataCarregamento->isChecked())
        requireDates({cxDtCarregamentoInicial, cxDtCarregamentoFinal}, QStringLiteral("Informe a Data do Carregamento!"));
    if (!isSifText(EdtSIF->text()))
        stopAt(EdtSIF, ui::MessageKind::Warning, QStringLiteral("Informe o SIF de origem com números, ou 0 para todos!"));
}

void TF_RMapeamentoExpedicaoQuartosV8::fetchReport(ui::RunProgress& progress) {
    Q_Relatorio.close();
    Q_Relatorio.clearParams();
    Q_Relatorio.setSql(SQL_QRelatorio.split(QLatin1Char('\n')));
    Q_Legenda.close();
    Q_Legenda.clearParams();
    Q_Legenda.setSql(SQL_QLegenda.split(QLatin1Char('\n')));
    releaseRows();

    AjustaColunasRelatorio();
    if (CkB_ExibirLegenda->isChecked()) AjustaColunasLegenda();

    ReportFilters filters = currentFilters();
    const QVariant gerarEstoque = session::BuscaConfiguracao(connection_, QStringLiteral("GERAR_ESTOQUE_ABATE"));
    filters.pesoFinalExpedicao = !gerarEstoque.isNull() && gerarEstoque.toString() == QLatin1String("P");
    prepareReportQuery(Q_Relatorio, filters);
    prepareLegendQuery(Q_Legenda, filters);
    setDateTexts();

    try {
        const db::FetchProgressScope watched(connection_, [&progress](int rows) { return progress.fetching(rows); });
        Q_Relatorio.open();
    } catch (const db::FetchCancelled&) {
        throw ui::Abort();
    }
    cds_Relatorio = Q_Relatorio.takeDataset();
    if (cds_Relatorio->isEmpty()) {
        progress.close();  // the run has stopped: no box may come up over its message
        ui::showMessage(ui::MessageKind::Information, QStringLiteral("Não foi encontrado dados para a impressão do relatório!"),
                        this);
        throw ui::Abort();
    }
    cds_Relatorio->first();
}

void TF_RMapeamentoExpedicaoQuartosV8::releaseRows() {
    // The report keeps pointers to the rows: they go first.
    ppRelatorio->pipeline().setDataset(nullptr);
    legendReport().pipeline().setDataset(nullptr);
    cds_Relatorio.reset();
    cdsLegenda.reset();
}

report::Report& TF_RMapeamentoExpedicaoQuartosV8::legendReport() const {
    return ppRelatorio->object<report::SubReport>(QStringLiteral("ppSubReportLegenda")).report();
}

void TF_RMapeamentoExpedicaoQuartosV8::setDateTexts() {
    const bool abate = cbFiltrarDataAbate->isChecked();
    const bool carregamento = cbFiltrarDataCarregamento->isChecked();
    const QString dateFormat = formatSettings().shortDateFormat;
    ppRelatorio->object<report::Label>(QStringLiteral("ppLabelDataInicial"))
        .setText(abate ? cxDateEditDataAbate->date().toString(dateFormat) : QString());
    ppRelatorio->object<report::Label>(QStringLiteral("ppLabelDataFinal"))
        .setText(abate ? cxDateEditDataAbateFinal->date().toString(dateFormat) : QString());
    if (carregamento)
        ppRelatorio->object<report::Label>(QStringLiteral("ppLblCarregaIniFimRel"))
            .setText(cxDtCarregamentoInicial->text() + QStringLiteral(" a ") + cxDtCarregamentoFinal->text());
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegionDataAbate")).setVisible(abate);
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegionDataCarregamento")).setVisible(carregamento);
}

bool TF_RMapeamentoExpedicaoQuartosV8::emissionDateWanted() {
    db::Query query(connection_);
    query.setSql(statementLines(QStringLiteral("emission_date.sql")));
    const db::Dataset& lines = *cds_LinhaProducao;
    query.paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setAsFloat(lines.asDouble(lines.recNo(), lines.requireField(u"codigo_empresa")));
    const db::Dataset& parametros = query.open();
    return !parametros.isEmpty() && !parametros.isNull(0, 0) && parametros.asDouble(0, 0) == 1;
}

void TF_RMapeamentoExpedicaoQuartosV8::output(Output output, const QString& pdfPath, ui::RunProgress& progress) {
    ppRelatorio->pipeline().setDataset(cds_Relatorio.get());
    if (output == Output::Screen) {
        progress.close();  // the preview shows its own progress while it makes the pages
        Preview(B_Visualiza, *ppRelatorio);
        return;
    }
    report::GenerateOptions options;
    options.progress = [&progress](int done, int total) { return progress.generating(done, total); };
    const report::PageDocument document = report::generate(*ppRelatorio, options);
    if (document.wasCancelled()) throw ui::Abort();
    if (output == Output::PdfFile) {
        report::writePdf(document, pdfPath);
        return;
    }
    progress.close();  // the pages are made; the print dialog (or the printer) takes over
    const bool chooseInDialog = !printerFactoryStorage();
    std::unique_ptr<QPrinter> printer = chooseInDialog ? std::make_unique<QPrinter>(QPrinter::HighResolution) : printerFactoryStorage()();
    report::PrintOptions print;
    print.showDialog = chooseInDialog;
    print.dialogParent = this;
    report::printDocument(document, *printer, print);
}

TF_RMapeamentoExpedicaoQuartosV8::PrinterFactory TF_RMapeamentoExpedicaoQuartosV8::setPrinterFactory(PrinterFactory factory) {
    return std::exchange(printerFactoryStorage(), std::move(factory));
}

void TF_RMapeamentoExpedicaoQuartosV8::AjustaColunasRelatorio() {
    ajustaColunasRelatorio(*ppRelatorio, ColumnSwitches{ckbExibirCamara->isChecked(), ckbComformePara->isChecked(),
                                                        ckbHorarioExpedicao->isChecked(), ckbPesoExpedicao->isChecked()});
}

void TF_RMapeamentoExpedicaoQuartosV8::AjustaColunasLegenda() {
    ajustaColunasLegenda(*ppRelatorio, ckbPesoExpedicao->isChecked());
}

void TF_RMapeamentoExpedicaoQuartosV8::ppRelatorioBeforePrint(report::PrintContext&) {
    // The logo is read once in the life of the window, even when that first reading fails.
    auto& logo = ppRelatorio->object<report::Image>(QStringLiteral("ppImage1"));
    if (logo.isVisible() && logo.tag() == 0) {
        logo.setTag(1);
        try {
            if (std::optional<QImage> picture = session::LogotipoEmpresa(connection_)) logo.setPicture(std::move(*picture));
        } catch (const std::exception&) {
            logo.setPicture({});
        }
    }

    const QString observacao = edtObservacao->toPlainText();
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegionObservacao")).setVisible(!isBlank(observacao));
    ppRelatorio->object<report::Memo>(QStringLiteral("ppMemoObservacao")).setText(observacao);

    const bool quebrar = ckbQuebrarPorPedido->isChecked();
    ppRelatorio->band(QStringLiteral("ppGroupFooterBand3")).setVisible(quebrar);
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegion1")).setVisible(quebrar);
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegion2")).setTopInches(quebrar ? 0.2673 : 0);
    legendOpened_ = false;
}

void TF_RMapeamentoExpedicaoQuartosV8::ppHeaderBand1BeforePrint(report::PrintContext&) {
    ppRelatorio->object<report::Label>(QStringLiteral("ppLabel3")).setVisible(ImprimiDataEmissao);
    ppRelatorio->object<report::SystemVariable>(QStringLiteral("ppSystemVariable1")).setVisible(ImprimiDataEmissao);

    auto setText = [this](const char* name, const QString& text) {
        ppRelatorio->object<report::Label>(QString::fromLatin1(name)).setText(text);
    };
    setText("ppLbFamilia", codeOf(edtFamilia) != 0 ? edtFamilia->text() + QStringLiteral(" - ") + lblFamilia->text()
                                                   : lblFamilia->text());
    setText("ppLbProcedencia", lblHabilitacao->text());
    setText("ppLbRomaneio", edRomaneio->value() != 0 ? edRomaneio->text() : lblRomaneio_ini->text());
    setText("ppLbPedidoRel", edtPedido->value() != 0 ? edtPedido->text() : lblDescricaoPedido->text());
}

void TF_RMapeamentoExpedicaoQuartosV8::ppSummaryBand1BeforePrint(report::PrintContext&) {
    auto& legenda = ppRelatorio->object<report::SubReport>(QStringLiteral("ppSubReportLegenda"));
    if (!CkB_ExibirLegenda->isChecked()) {
        legenda.setVisible(false);
        return;
    }
    // Once per production of the report, even when the summary moves to another page.
    if (!legendOpened_) {
        legendOpened_ = true;
        legendReport().pipeline().setDataset(nullptr);
        cdsLegenda.reset();
        Q_Legenda.close();
        Q_Legenda.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(linhaProducao().toDouble());
        Q_Legenda.open();
        cdsLegenda = Q_Legenda.takeDataset();
        legendReport().pipeline().setDataset(cdsLegenda.get());
    }
    legenda.setVisible(!cdsLegenda->isEmpty());
}

}  // namespace r14::reports
