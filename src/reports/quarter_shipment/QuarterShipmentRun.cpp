#include "reports/quarter_shipment/QuarterShipmentRun.h"

#include <algorithm>

#include "platform/FormatSettings.h"
#include "platform/db/PartedFetch.h"
#include "platform/report/ReportModel.h"
#include "reports/quarter_shipment/QuarterShipmentReport.h"
#include "reports/quarter_shipment/Statements.h"
#include "reports/quarter_shipment/spreadsheet/ShipmentSpreadsheet.h"
#include "session/U_Rotinas7.h"

namespace r14::reports {

namespace {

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

}  // namespace

QuarterShipmentRun::QuarterShipmentRun(db::Connection& connection)
    : Q_Relatorio(connection), Q_Legenda(connection), connection_(connection) {
    Q_Relatorio.setSql(statementLines(QStringLiteral("report.sql")));
    Q_Legenda.setSql(statementLines(QStringLiteral("legend.sql")));
    SQL_QRelatorio = Q_Relatorio.text();
    SQL_QLegenda = Q_Legenda.text();
    ppRelatorio = createQuarterShipmentReport();
    ppRelatorio->setBeforePrint([this](report::PrintContext& context) { ppRelatorioBeforePrint(context); });
    ppRelatorio->pageHeader().setBeforePrint([this](report::PrintContext& context) { ppHeaderBand1BeforePrint(context); });
    ppRelatorio->summary().setBeforePrint([this](report::PrintContext& context) { ppSummaryBand1BeforePrint(context); });
}

QuarterShipmentRun::~QuarterShipmentRun() { releaseRows(); }

int QuarterShipmentRun::familyReference(qint64 familia) {
    // A family without a reference counts as no family.
    referencia_rastreabilidade = 0;
    if (familia != 0) {
        const QVariant referencia =
            session::BuscaValor(connection_, QStringLiteral("torva_pcp.familia"), QStringLiteral("referencia_rastreabilidade"),
                                QStringLiteral("codigo_familia"), QString(), familia);
        if (!referencia.isNull()) referencia_rastreabilidade = referencia.toString().trimmed().toInt();
    }
    return referencia_rastreabilidade;
}

std::optional<FilterProblem> QuarterShipmentRun::checkFilters(const RunFilters& f) {
    using Field = FilterProblem::Field;
    if (f.abate) {
        const QString informe = QStringLiteral("Informe a Data do Abate!");
        if (!f.abate->first.isValid()) return FilterProblem{Field::DataAbateInicial, ui::MessageKind::Warning, informe};
        if (!f.abate->last.isValid()) return FilterProblem{Field::DataAbateFinal, ui::MessageKind::Warning, informe};
        if (f.abate->first > f.abate->last)
            return FilterProblem{Field::DataAbateInicial, ui::MessageKind::Plain,
                                 QStringLiteral("Data de Abate Final maior do que a Data Abate Inicial !")};
    }
    if (f.carregamento) {
        const QString informe = QStringLiteral("Informe a Data do Carregamento!");
        if (!f.carregamento->first.isValid()) return FilterProblem{Field::CarregamentoInicial, ui::MessageKind::Warning, informe};
        if (!f.carregamento->last.isValid()) return FilterProblem{Field::CarregamentoFinal, ui::MessageKind::Warning, informe};
    }
    if (!isSifText(f.sif))
        return FilterProblem{Field::Sif, ui::MessageKind::Warning, QStringLiteral("Informe o SIF de origem com números, ou 0 para todos!")};
    return std::nullopt;
}

bool QuarterShipmentRun::fetch(const RunFilters& filters, const std::function<bool(int rows)>& progress) {
    filters_ = filters;
    legendFetch_.abandon();  // the legend's statement is the run's own again
    Q_Relatorio.close();
    Q_Relatorio.clearParams();
    Q_Relatorio.setSql(SQL_QRelatorio.split(QLatin1Char('\n')));
    Q_Legenda.close();
    Q_Legenda.clearParams();
    Q_Legenda.setSql(SQL_QLegenda.split(QLatin1Char('\n')));
    releaseRows();

    ajustaColunasRelatorio(*ppRelatorio, filters.colunas);
    if (filters.legenda) ajustaColunasLegenda(*ppRelatorio, filters.colunas.peso);

    ReportFilters bound;
    bound.idLinhaProducao = filters.idLinhaProducao;
    bound.referenciaRastreabilidade = referencia_rastreabilidade;
    bound.idDestinoAbate = filters.habilitacao;
    bound.ordem = filters.ordenacao;
    // The digits only: the check lets blanks around them through, and " 2543" must select what
    // "2543" selects, whichever side of the comparison the SIF's value comes from.
    bound.codigoSif = filters.sif.trimmed();
    bound.exibirCamara = filters.colunas.camara;
    bound.sequencialPedido = filters.pedido;
    bound.quebrarPorPedido = filters.quebrarPorPedido;
    bound.abate = filters.abate;
    bound.carregamento = filters.carregamento;
    bound.sequencialRomaneio = filters.romaneio;
    const QVariant gerarEstoque = session::BuscaConfiguracao(connection_, QStringLiteral("GERAR_ESTOQUE_ABATE"));
    bound.pesoFinalExpedicao = !gerarEstoque.isNull() && gerarEstoque.toString() == QLatin1String("P");
    prepareReportQuery(Q_Relatorio, bound);
    prepareLegendQuery(Q_Legenda, bound);
    setDateTexts();

    cds_Relatorio = fetchReportRows(progress ? progress : [](int) { return true; });
    if (cds_Relatorio->isEmpty()) return false;
    cds_Relatorio->first();
    return true;
}

std::unique_ptr<db::Dataset> QuarterShipmentRun::fetchReportRows(const std::function<bool(int rows)>& progress) {
    // On the embedded database the statement's work is this machine's: a slaughter period of
    // several days is fetched as parts of a few days each, shared out among the processors on
    // connections of their own, and merged in the statement's order. A row of one day never merges
    // with another day's in the statement's DISTINCT (its traceability text carries the day), so
    // the parts hold exactly the rows of the whole period. Days after today have no slaughter yet:
    // the parts share out the days up to today (the last still reads to the end of the period).
    const std::optional<DatePeriod>& abate = filters_.abate;
    const QDate lastSlaughter = abate ? std::min(abate->last, QDate::currentDate()) : QDate();
    const QString statement = Q_Relatorio.text();
    const QStringList order = db::plainOrderColumns(statement);
    if (abate && abate->first < lastSlaughter && !order.isEmpty() && connection_.runsStatementsInProcess()) {
        const std::vector<db::ParamList> parts = slaughterPeriodParts(Q_Relatorio, *abate, lastSlaughter);
        if (auto rows = db::fetchInParts(connection_, statement, parts, order, progress)) return rows;
    }
    const db::FetchProgressScope watched(connection_, progress);
    Q_Relatorio.open();
    return Q_Relatorio.takeDataset();
}

bool QuarterShipmentRun::emissionDateWanted(double codigoEmpresa) {
    db::Query query(connection_);
    query.setSql(statementLines(QStringLiteral("emission_date.sql")));
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    const db::Dataset& parametros = query.open();
    ImprimiDataEmissao = !parametros.isEmpty() && !parametros.isNull(0, 0) && parametros.asDouble(0, 0) == 1;
    return ImprimiDataEmissao;
}

report::PageDocument QuarterShipmentRun::generate(const report::GenerateOptions& options) {
    ppRelatorio->pipeline().setDataset(cds_Relatorio.get());
    return report::generate(*ppRelatorio, options);
}

void QuarterShipmentRun::releaseRows() {
    legendFetch_.abandon();
    // The report keeps pointers to the rows: they go first.
    ppRelatorio->pipeline().setDataset(nullptr);
    legendReport().pipeline().setDataset(nullptr);
    cds_Relatorio.reset();
    cdsLegenda.reset();
}

report::Report& QuarterShipmentRun::legendReport() const {
    return ppRelatorio->object<report::SubReport>(QStringLiteral("ppSubReportLegenda")).report();
}

void QuarterShipmentRun::setDateTexts() {
    const std::optional<DatePeriod>& abate = filters_.abate;
    const std::optional<DateTimePeriod>& carregamento = filters_.carregamento;
    const QString dateFormat = formatSettings().shortDateFormat;
    ppRelatorio->object<report::Label>(QStringLiteral("ppLabelDataInicial")).setText(abate ? abate->first.toString(dateFormat) : QString());
    ppRelatorio->object<report::Label>(QStringLiteral("ppLabelDataFinal")).setText(abate ? abate->last.toString(dateFormat) : QString());
    if (carregamento)
        ppRelatorio->object<report::Label>(QStringLiteral("ppLblCarregaIniFimRel"))
            .setText(carregamento->first.toString(kFormatoCarregamento) + QStringLiteral(" a ") +
                     carregamento->last.toString(kFormatoCarregamento));
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegionDataAbate")).setVisible(abate.has_value());
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegionDataCarregamento")).setVisible(carregamento.has_value());
}

void QuarterShipmentRun::ppRelatorioBeforePrint(report::PrintContext&) {
    // The logo is read once in the life of the run, even when that first reading fails.
    auto& logo = ppRelatorio->object<report::Image>(QStringLiteral("ppImage1"));
    if (logo.isVisible() && logo.tag() == 0) {
        logo.setTag(1);
        try {
            if (std::optional<QImage> picture = session::LogotipoEmpresa(connection_)) logo.setPicture(std::move(*picture));
        } catch (const std::exception&) {
            logo.setPicture({});
        }
    }

    const RunFilters filters = printTimeFilters();
    const QString& observacao = filters.observacao;
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegionObservacao")).setVisible(!isBlank(observacao));
    ppRelatorio->object<report::Memo>(QStringLiteral("ppMemoObservacao")).setText(observacao);

    const bool quebrar = filters.quebrarPorPedido;
    ppRelatorio->band(QStringLiteral("ppGroupFooterBand3")).setVisible(quebrar);
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegion1")).setVisible(quebrar);
    ppRelatorio->object<report::Region>(QStringLiteral("ppRegion2")).setTopInches(quebrar ? 0.2673 : 0);
    legendOpened_ = false;
    // The legend's statement runs on another processor while the pages before the summary are
    // made; nothing else reads the database until then (the logo is read above).
    if (filters.legenda) prefetchLegend(filters.idLinhaProducao);
}

void QuarterShipmentRun::ppHeaderBand1BeforePrint(report::PrintContext&) {
    ppRelatorio->object<report::Label>(QStringLiteral("ppLabel3")).setVisible(ImprimiDataEmissao);
    ppRelatorio->object<report::SystemVariable>(QStringLiteral("ppSystemVariable1")).setVisible(ImprimiDataEmissao);

    auto setText = [this](const char* name, const QString& text) {
        ppRelatorio->object<report::Label>(QString::fromLatin1(name)).setText(text);
    };
    const HeaderTexts header = printTimeFilters().cabecalho;
    setText("ppLbFamilia", header.familia);
    setText("ppLbProcedencia", header.habilitacao);
    setText("ppLbRomaneio", header.romaneio);
    setText("ppLbPedidoRel", header.pedido);
}

void QuarterShipmentRun::ppSummaryBand1BeforePrint(report::PrintContext&) {
    auto& legenda = ppRelatorio->object<report::SubReport>(QStringLiteral("ppSubReportLegenda"));
    const RunFilters filters = printTimeFilters();
    if (!filters.legenda) {
        legenda.setVisible(false);
        return;
    }
    // Once per production of the report, even when the summary moves to another page.
    if (!legendOpened_) {
        legendOpened_ = true;
        openLegend(filters.idLinhaProducao);
    }
    legenda.setVisible(!cdsLegenda->isEmpty());
}

void QuarterShipmentRun::prepareLegend(double idLinhaProducao) {
    legendFetch_.abandon();
    legendReport().pipeline().setDataset(nullptr);
    cdsLegenda.reset();
    Q_Legenda.close();
    Q_Legenda.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(idLinhaProducao);
}

void QuarterShipmentRun::prefetchLegend(double idLinhaProducao) {
    prepareLegend(idLinhaProducao);
    legendFetchLine_ = idLinhaProducao;
    legendFetch_.start(Q_Legenda);
}

void QuarterShipmentRun::openLegend(double idLinhaProducao) {
    if (legendFetch_.pending() && legendFetchLine_ == idLinhaProducao) {
        cdsLegenda = legendFetch_.take();
    } else {
        prepareLegend(idLinhaProducao);
        Q_Legenda.open();
        cdsLegenda = Q_Legenda.takeDataset();
    }
    legendReport().pipeline().setDataset(cdsLegenda.get());
}

std::vector<std::pair<QString, QString>> QuarterShipmentRun::filterTexts() const {
    const RunFilters f = printTimeFilters();
    const db::Dataset* rows = cds_Relatorio.get();
    auto first = [rows](QStringView field) {
        return rows && !rows->isEmpty() ? rows->asString(0, rows->requireField(field)) : QString();
    };
    const QString dateFormat = formatSettings().shortDateFormat;
    std::vector<std::pair<QString, QString>> texts{
        {QStringLiteral("Linha Produção:"), first(u"LINHA_PRODUCAO")},
        {QStringLiteral("Família:"), f.cabecalho.familia},
        {QStringLiteral("Habilitação:"), f.cabecalho.habilitacao},
        {QStringLiteral("Romaneio:"), f.cabecalho.romaneio},
        {QStringLiteral("Pedido:"), f.cabecalho.pedido},
    };
    if (filters_.abate)
        texts.emplace_back(QStringLiteral("Data do Abate:"), filters_.abate->first.toString(dateFormat) + QStringLiteral(" a ") +
                                                                 filters_.abate->last.toString(dateFormat));
    if (filters_.carregamento)
        texts.emplace_back(QStringLiteral("Carregamento:"), filters_.carregamento->first.toString(kFormatoCarregamento) +
                                                                QStringLiteral(" a ") +
                                                                filters_.carregamento->last.toString(kFormatoCarregamento));
    texts.emplace_back(QStringLiteral("SIF:"), first(u"SIF"));
    if (!isBlank(f.observacao)) texts.emplace_back(QStringLiteral("Observação"), f.observacao);
    texts.emplace_back(QStringLiteral("Emissão:"), QDateTime::currentDateTime().toString(dateFormat + QStringLiteral(" HH:mm:ss")));
    texts.emplace_back(QStringLiteral("Usuário:"), first(u"USUARIO"));
    return texts;
}

bool QuarterShipmentRun::writeSpreadsheet(const QString& path, const std::function<bool(int done, int total)>& progress) {
    const RunFilters f = printTimeFilters();
    if (f.legenda && !cdsLegenda) openLegend(f.idLinhaProducao);
    ShipmentSpreadsheetInput input;
    input.pieces = cds_Relatorio.get();
    input.switches = f.colunas;
    input.quebrarPorPedido = f.quebrarPorPedido;
    input.legend = f.legenda ? cdsLegenda.get() : nullptr;
    input.filters = filterTexts();
    spreadsheet::WriteOptions options;
    options.progress = progress;
    return spreadsheet::writeSpreadsheet(shipmentSpreadsheet(input), path, options);
}

}  // namespace r14::reports
