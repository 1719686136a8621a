#pragma once
// TF_RMapeamentoExpedicaoQuartosV8: the filter window of report R14 "Mapeamento Expedição
// Quartos". The production line, the family, the slaughter and loading periods, the
// eligibility, the packing list, the order and the SIF of origin choose the shipped quarters;
// the check boxes choose the report's optional columns and its break by order.
//
// Each code field is checked against the database when the user leaves it, and F3 or its
// button opens the field's lookup. Visualiza and Imprime both run B_VisualizaClick.

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/QuarterShipmentRun.h"
#include "ui/framework/C_Print_Form7.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QButtonGroup;
class QPrinter;
class QToolButton;
class QWidget;

namespace r14::report {
class Report;
struct PrintContext;
}  // namespace r14::report

namespace r14::ui {
class RunProgress;
class TNumEdit;
namespace lookup {
class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;
}  // namespace lookup
}  // namespace r14::ui

namespace r14::reports {

class TF_RMapeamentoExpedicaoQuartosV8 : public ui::TCF_Print_Form7 {
    Q_OBJECT
public:
    // `connection` is the data holder's main connection; the two lookup dialogs are the module's
    // long-lived instances (single and multiple choice). The window owns neither.
    TF_RMapeamentoExpedicaoQuartosV8(db::Connection& connection, ui::lookup::TF_PesquisaGlobal7* pesquisa,
                                     ui::lookup::TF_PesquisaGlobal7Report* pesquisaReport, QWidget* owner = nullptr);
    ~TF_RMapeamentoExpedicaoQuartosV8() override;

    // Controls, in the window's vertical order.
    QComboBox* DBLookupComboBoxLinha = nullptr;
    ui::TNumEdit* edtFamilia = nullptr;
    QToolButton* btnFamilia = nullptr;  // component "btnFamília"
    QLabel* lblFamilia = nullptr;
    QDateEdit* cxDateEditDataAbate = nullptr;
    QDateEdit* cxDateEditDataAbateFinal = nullptr;
    QCheckBox* cbFiltrarDataAbate = nullptr;
    QDateTimeEdit* cxDtCarregamentoInicial = nullptr;
    QDateTimeEdit* cxDtCarregamentoFinal = nullptr;
    QCheckBox* cbFiltrarDataCarregamento = nullptr;
    ui::TNumEdit* edtHabilitacao = nullptr;
    QToolButton* btnHabiitacao = nullptr;
    QLabel* lblHabilitacao = nullptr;
    ui::TNumEdit* edRomaneio = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* lblRomaneio_ini = nullptr;
    ui::TNumEdit* edtPedido = nullptr;
    QToolButton* spbBuscaPedidos = nullptr;
    QLabel* lblDescricaoPedido = nullptr;
    QLineEdit* EdtSIF = nullptr;
    QLabel* lblSifFiltrado = nullptr;
    QPlainTextEdit* edtObservacao = nullptr;
    QWidget* RdGOrdenacao = nullptr;
    QCheckBox* ckbExibirCamara = nullptr;
    QCheckBox* ckbComformePara = nullptr;
    QCheckBox* ckbHorarioExpedicao = nullptr;
    QCheckBox* ckbPesoExpedicao = nullptr;
    QCheckBox* CkB_ExibirLegenda = nullptr;
    QCheckBox* ckbQuebrarPorPedido = nullptr;

    // Item index of RdGOrdenacao: 0 "Sequência Abate", 1 "Horário Expedição".
    int ordenacao() const;
    void setOrdenacao(int itemIndex);
    // Key value of DBLookupComboBoxLinha (id_linha_producao of the line shown); null when none.
    QVariant linhaProducao() const;

private:
    // The run the window drives; declared first, as the names below refer into it.
    std::unique_ptr<QuarterShipmentRun> run_;

public:
    // Whether the report prints its emission date and time (set by every run).
    bool& ImprimiDataEmissao;
    // Traceability reference of the chosen family; 0 when no family is chosen (set by every run).
    int& referencia_rastreabilidade;
    // The report and legend statements as designed.
    QString& SQL_QRelatorio;
    QString& SQL_QLegenda;

    // The list chains: all rows in memory, the current row being the one chosen.
    db::Query Q_LinhaProducao;
    std::unique_ptr<db::Dataset> cds_LinhaProducao;
    db::Query Q_Familia;
    std::unique_ptr<db::Dataset> cds_Familia;
    // The run's statements and the rows the report prints.
    db::Query& Q_Relatorio;
    db::Query& Q_Legenda;
    std::unique_ptr<db::Dataset>& cds_Relatorio;
    std::unique_ptr<db::Dataset>& cdsLegenda;
    // The printed report; it reads cds_Relatorio and, in its summary, cdsLegenda.
    std::unique_ptr<report::Report>& ppRelatorio;
    // The run itself, for the outputs that take its rows.
    QuarterShipmentRun& reportRun() { return *run_; }

    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override { B_VisualizaClick(sender); }

    // The same run as Visualiza, with the report written to `path` as PDF instead of shown: for
    // scheduled printing without a screen. False when the run stopped with its message (no data,
    // a bad filter) or was cancelled; database and file failures are thrown.
    bool SalvarPdf(const QString& path);

    // Where Imprime prints. The default is the system's default printer after its print dialog;
    // tests give a PDF printer, which prints without a dialog. Returns the previous factory.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static PrinterFactory setPrinterFactory(PrinterFactory factory);

    // Handlers, also reachable for the report's other parts.
    void FormShow();
    void cbFiltrarDataAbateClick();
    void cbFiltrarDataCarregamentoClick();
    void ckbQuebrarPorPedidoClick();
    void edtFamiliaExit();
    void edtHabilitacaoExit();
    void edRomaneioExit();
    void edtPedidoExit();
    void NumEditSIFExit();
    void btnFamiliaClick();
    void btnHabiitacaoClick();
    void SpeedButton1Click();
    void spbBuscaPedidosClick();

    // The filters of the window as a run takes them.
    RunFilters currentFilters() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectEvents();
    void setTabOrder();
    void HabilitarDataAbate(bool flag);
    void HabilitarDataCarregamento(bool flag);
    // Runs a handler as a window command (database errors reach the standard error report).
    void handle(void (TF_RMapeamentoExpedicaoQuartosV8::*handler)());
    // The code taken from the multiple-choice lookup's answer; false when there is none.
    bool chooseCode(const QString& sql, double& code);
    enum class Output { Screen, Printer, PdfFile };
    // The checks that keep a filter the database cannot use from reaching it; each stops the run
    // with its message and the focus on the field.
    void checkFilters(const RunFilters& filters);
    [[noreturn]] void stopAt(QWidget* field, ui::MessageKind kind, const QString& message);
    void run(Output output, const QString& pdfPath = {});
    // Fetches the report's rows; throws ui::Abort when there is none or the user cancelled.
    void fetchReport(const RunFilters& filters, ui::RunProgress& progress);
    void output(Output output, const QString& pdfPath, ui::RunProgress& progress);

    db::Connection& connection_;
    ui::lookup::TF_PesquisaGlobal7* pesquisa_;
    ui::lookup::TF_PesquisaGlobal7Report* pesquisaReport_;
    QButtonGroup* ordenacaoGroup_ = nullptr;
};

}  // namespace r14::reports
