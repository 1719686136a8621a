#pragma once
// The run of report R14, apart from any window: the filters as a value, and the steps that turn
// them into the printed report. The filter window fills `RunFilters` from its controls and calls
// the steps in its own order (messages, focus and progress box stay the window's); a headless
// caller (r14-host --pdf, a schedule, a test) fills the value from its options and calls the same
// steps without a widget.
//
//     familyReference → checkFilters → fetch → emissionDateWanted → generate / writePdf
//
// The run owns the report's statements, its rows, the legend's rows and the printed report
// `ppRelatorio`, whose print-time events read the filters of the current run.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/BackgroundFetch.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/report/Generator.h"
#include "platform/report/PageModel.h"
#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/ColumnLayout.h"
#include "reports/quarter_shipment/ReportQuery.h"

namespace r14::report {
class Report;
struct PrintContext;
}  // namespace r14::report

namespace r14::reports {

// What a run that found no rows tells the user, in the window and without it.
inline const QString kSemDadosParaImpressao = QStringLiteral("Não foi encontrado dados para a impressão do relatório!");

// The texts the page header prints for the code filters, as the window's description labels
// show them ("<Todas>", a description, a date, ...).
struct HeaderTexts {
    QString familia;      // "code - description", or "<Todas>"
    QString habilitacao;  // the eligibility's description, or "<Todas>"
    QString romaneio;     // the packing list's number, or what its label shows
    QString pedido;       // the order's number, or what its label shows
};

struct RunFilters {
    double idLinhaProducao = 0;  // the chosen production line
    double codigoEmpresa = 0;    // that line's company
    qint64 familia = 0;          // codigo_familia; 0: every family
    double habilitacao = 0;      // id_destino_abate; 0: every eligibility
    double romaneio = 0;         // sequencial_romaneio; 0: every packing list
    double pedido = 0;           // sequencial_pedido; 0: every order
    QString sif = QStringLiteral("0");  // as typed; "0": every SIF
    // Slaughter period, when filtered; an end left empty is an invalid date.
    std::optional<DatePeriod> abate;
    // Loading period, when filtered; an end left empty is an invalid date-time.
    std::optional<DateTimePeriod> carregamento;
    int ordenacao = 0;  // 0 "Sequência Abate", 1 "Horário Expedição"
    ColumnSwitches colunas;
    bool legenda = true;
    bool quebrarPorPedido = true;
    QString observacao;
    HeaderTexts cabecalho;
};

// A filter the database cannot use: the run stops with this message, and the window puts the
// focus on the field.
struct FilterProblem {
    enum class Field { DataAbateInicial, DataAbateFinal, CarregamentoInicial, CarregamentoFinal, Sif };
    Field field;
    ui::MessageKind kind;
    QString message;
};

// How the window shows, and the header prints, the loading period.
inline const QString kFormatoCarregamento = QStringLiteral("dd/MM/yyyy HH:mm:ss");

class QuarterShipmentRun {
public:
    explicit QuarterShipmentRun(db::Connection& connection);
    ~QuarterShipmentRun();
    QuarterShipmentRun(const QuarterShipmentRun&) = delete;
    QuarterShipmentRun& operator=(const QuarterShipmentRun&) = delete;

    // The traceability reference of `familia` (every family of that quarter kind passes the
    // filter); 0 for no family, an unknown one, or one without a reference. Kept for the run.
    int familyReference(qint64 familia);
    // The first problem of the filters, in the order the window checks them; none when they can run.
    static std::optional<FilterProblem> checkFilters(const RunFilters& filters);
    // Restores the statements as designed, lays the columns out, binds the filters and fetches the
    // rows. `progress` gets the rows fetched so far and may refuse (db::FetchCancelled then
    // leaves the call). False when there is no row to print.
    bool fetch(const RunFilters& filters, const std::function<bool(int rows)>& progress = {});
    // Whether the line's company asks for the emission date on the report; kept for the run.
    bool emissionDateWanted(double codigoEmpresa);
    // The pages of the report of the fetched rows.
    report::PageDocument generate(const report::GenerateOptions& options = {});
    // The fetched rows as a spreadsheet: the pieces with the columns the switches show, the legend
    // when it is asked for, and the filters as the header prints them with the moment and the
    // user. Complete or not written at all; false when stopped through the progress.
    bool writeSpreadsheet(const QString& path, const std::function<bool(int done, int total)>& progress = {});
    // The filters as the header prints them, then the print moment and the user.
    std::vector<std::pair<QString, QString>> filterTexts() const;
    // Closes the report's and the legend's rows, detaching them from the report first.
    void releaseRows();

    // The run's statements as designed, its rows and its report, under the window's names.
    db::Query Q_Relatorio;
    db::Query Q_Legenda;
    QString SQL_QRelatorio;
    QString SQL_QLegenda;
    std::unique_ptr<db::Dataset> cds_Relatorio;
    std::unique_ptr<db::Dataset> cdsLegenda;
    std::unique_ptr<report::Report> ppRelatorio;
    int referencia_rastreabilidade = 0;
    bool ImprimiDataEmissao = false;

    // The filters of the current run. The print-time events read them from `source` when one is
    // set: the window's controls as they are when the pages are made, as they always were.
    const RunFilters& filters() const { return filters_; }
    void setPrintTimeFilters(std::function<RunFilters()> source) { printTimeFilters_ = std::move(source); }

private:
    void setDateTexts();
    // The report statement's rows for the bound filters, fetched in one piece or in parts.
    std::unique_ptr<db::Dataset> fetchReportRows(const std::function<bool(int rows)>& progress);
    // Fetches the legend's rows once per production of the report (or for the spreadsheet),
    // taking them from the fetch started with the report when it was for the same line.
    void openLegend(double idLinhaProducao);
    // The legend's rows fetched on another thread while the pages before the summary are made.
    void prefetchLegend(double idLinhaProducao);
    // The legend's statement ready for the line, its previous rows gone (and any fetch of them ended).
    void prepareLegend(double idLinhaProducao);
    RunFilters printTimeFilters() const { return printTimeFilters_ ? printTimeFilters_() : filters_; }
    report::Report& legendReport() const;
    void ppRelatorioBeforePrint(report::PrintContext& context);
    void ppHeaderBand1BeforePrint(report::PrintContext& context);
    void ppSummaryBand1BeforePrint(report::PrintContext& context);

    db::Connection& connection_;
    RunFilters filters_;
    std::function<RunFilters()> printTimeFilters_;
    bool legendOpened_ = false;  // by the summary, in the current production of the report
    db::BackgroundFetch legendFetch_;
    double legendFetchLine_ = 0;  // the production line the background fetch is for
};

}  // namespace r14::reports
