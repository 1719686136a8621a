#include "host/HeadlessReport.h"

#include <optional>

#include "platform/db/Query.h"
#include "platform/files/FileTargets.h"
#include "platform/report/PdfDevice.h"
#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/CodeLookups.h"
#include "reports/quarter_shipment/QuarterShipmentRun.h"
#include "reports/quarter_shipment/Statements.h"
#include "session/U_Global_Library.h"
#include "session/U_Rotinas7.h"

namespace r14::host {

namespace {

using reports::CodeCheck;
using reports::QuarterShipmentRun;
using reports::RunFilters;

// The code's check as leaving its field in the window makes it; false (its message shown) when
// the code is refused.
bool accepted(const CodeCheck& check, QString& label) {
    label = check.label;
    if (!check.refused) return true;
    ui::showMessage(check.refused->kind, check.refused->message);
    return false;
}

// The production line the window would have chosen: the given one, or the first of its list.
// False (with a message) when the list has no such line.
bool chooseLine(db::Connection& connection, const QVariant& line, RunFilters& filters) {
    db::Query lines(connection);
    lines.setSql(reports::statementLines(QStringLiteral("production_lines.sql")));
    const db::Dataset& rows = lines.open();
    const int id = rows.requireField(u"id_linha_producao"), company = rows.requireField(u"codigo_empresa");
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (line.isNull() || rows.asInteger(row, id) == line.toLongLong()) {
            filters.idLinhaProducao = rows.asDouble(row, id);
            filters.codigoEmpresa = rows.asDouble(row, company);
            return true;
        }
    }
    if (line.isNull()) return true;  // no line at all: the run finds nothing, and says so
    ui::showMessage(ui::MessageKind::Warning,
                    QStringLiteral("Linha de produção %1 não encontrada ou sem permissão!").arg(line.toString()));
    return false;
}

// The run's filters from the options, each code checked as the window checks it; none when a
// check refused one (its message shown).
std::optional<RunFilters> filtersOf(db::Connection& connection, const HeadlessReportOptions& o) {
    RunFilters f;
    if (!chooseLine(connection, o.productionLine, f)) return std::nullopt;
    const qint64 order = o.order;
    QString familia, pedido;
    if (!accepted(reports::checkFamilia(connection, o.family), familia) ||
        !accepted(reports::checkHabilitacao(connection, o.eligibility), f.cabecalho.habilitacao) ||
        !accepted(reports::checkPedido(connection, order), pedido))
        return std::nullopt;
    f.familia = o.family;
    f.habilitacao = static_cast<double>(o.eligibility);
    f.pedido = static_cast<double>(order);
    f.romaneio = static_cast<double>(o.packingList);
    f.cabecalho.familia = o.family != 0 ? QString::number(o.family) + QStringLiteral(" - ") + familia : familia;
    f.cabecalho.pedido = order != 0 ? QString::number(order) : pedido;
    f.cabecalho.romaneio = o.packingList != 0 ? QString::number(o.packingList) : reports::kNenhum;
    f.sif = o.sif;

    const QDate today = QDate::currentDate();
    if (o.slaughterFilter)
        f.abate = reports::DatePeriod{o.slaughterFirst.isValid() ? o.slaughterFirst : today,
                                      o.slaughterLast.isValid() ? o.slaughterLast : today};
    if (o.loadingFilter) {
        const QDateTime now = session::DataHoraServidor(connection);
        f.carregamento = reports::DateTimePeriod{o.loadingFirst.isValid() ? o.loadingFirst : now,
                                                 o.loadingLast.isValid() ? o.loadingLast : now};
    }
    f.ordenacao = o.ordering;
    f.colunas = reports::ColumnSwitches{o.camara, o.conformePara, o.horarioExpedicao, o.peso};
    f.legenda = o.legenda;
    f.quebrarPorPedido = o.quebrarPorPedido;
    f.observacao = o.observation;
    return f;
}

}  // namespace


HeadlessResult saveReport(const HeadlessReportOptions& o, const QString& pdfPath, const QString& xlsxPath) {
    // Each file replaces its target through a temporary file renamed over it: a device, a FIFO or
    // a folder there is refused before the run starts.
    for (const QString& path : {pdfPath, xlsxPath})
        if (!path.isEmpty()) files::requireRegularTarget(path);
    db::Connection& connection = session::Global_Library->DBXConnection;
    const std::optional<RunFilters> filters = filtersOf(connection, o);
    if (!filters) return HeadlessResult::NothingWritten;

    // The window's steps, in its order, with its messages.
    QuarterShipmentRun run(connection);
    run.familyReference(filters->familia);
    if (const std::optional<reports::FilterProblem> problem = QuarterShipmentRun::checkFilters(*filters)) {
        ui::showMessage(problem->kind, problem->message);
        return HeadlessResult::NothingWritten;
    }
    if (!run.fetch(*filters)) {
        ui::showMessage(ui::MessageKind::Information, reports::kSemDadosParaImpressao);
        return HeadlessResult::NothingWritten;
    }
    run.emissionDateWanted(filters->codigoEmpresa);
    if (!pdfPath.isEmpty()) report::writePdf(run.generate(), pdfPath);
    if (!xlsxPath.isEmpty()) run.writeSpreadsheet(xlsxPath);
    return HeadlessResult::Written;
}

}  // namespace r14::host
