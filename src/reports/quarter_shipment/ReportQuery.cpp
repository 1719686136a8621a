/*
 * Fills the marker comments of a prepared statement with conditions and binds the filter values to
 * its parameters. The report and the legend share the optional conditions and the common
 * parameters; the report then binds its own extra ones. A long slaughter period can afterwards be
 * cut into parts, which copy the parameters already bound and change only the dates, so the report
 * statement must be prepared first.
 */
#include "reports/quarter_shipment/ReportQuery.h"

#include <algorithm>

#include "session/U_Rotinas7.h"

namespace r14::reports {

namespace {
using session::SubstituiSQL;

void bindCommonFilters(db::Query& query, const ReportFilters& f) {
    query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(f.idLinhaProducao);
    query.paramByName(QStringLiteral("REFERENCIA_RASTREABILIDADE")).setAsInteger(f.referenciaRastreabilidade);
    query.paramByName(QStringLiteral("ID_DESTINO_ABATE")).setAsFloat(f.idDestinoAbate);
    query.paramByName(QStringLiteral("codigo_sif")).setAsString(f.codigoSif);
    query.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(f.sequencialPedido);
}

// The slaughter, loading and packing-list conditions exist only when their filter is on.
void applyOptionalFilters(db::Query& query, const ReportFilters& f, const QString& slaughterCondition) {
    // The condition text brings its own parameters into the statement, so each marker is replaced
    // before those parameters are looked up by name. With the filter off, the marker stays as a
    // plain SQL comment and nothing is bound.
    if (f.abate) {
        SubstituiSQL(query, kMarcadorDataAbate, slaughterCondition);
        query.paramByName(QStringLiteral("DATA_ABATE_INICIAL")).setAsDate(f.abate->first);
        query.paramByName(QStringLiteral("DATA_ABATE_FINAL")).setAsDate(f.abate->last);
    }
    if (f.carregamento) {
        SubstituiSQL(query, kMarcadorDataCarregamento, kFiltroDataCarregamento);
        query.paramByName(QStringLiteral("DATA_CARREGA_INI")).setAsDateTime(f.carregamento->first);
        query.paramByName(QStringLiteral("DATA_CARREGA_FIM")).setAsDateTime(f.carregamento->last);
    }
    if (f.sequencialRomaneio > 0) {
        SubstituiSQL(query, kMarcadorRomaneio, kFiltroRomaneio);
        query.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(f.sequencialRomaneio);
    }
}
}  // namespace

void prepareReportQuery(db::Query& query, const ReportFilters& f) {
    applyOptionalFilters(query, f, kFiltroDataAbate);
    bindCommonFilters(query, f);
    query.paramByName(QStringLiteral("ORDEM")).setAsFloat(f.ordem);
    query.paramByName(QStringLiteral("listarConformePara")).setAsInteger(f.exibirCamara ? 1 : 0);
    query.paramByName(QStringLiteral("QUEBRA_PEDIDO")).setAsInteger(f.quebrarPorPedido ? 1 : 0);
    query.paramByName(QStringLiteral("PESO_FINAL_EXPEDICAO")).setAsFloat(f.pesoFinalExpedicao ? 1 : 0);
    // Takes the first day of the period, or null when no slaughter period is filtered.
    if (f.abate) query.paramByName(QStringLiteral("DATA_ABATE")).setAsDate(f.abate->first);
    else query.paramByName(QStringLiteral("DATA_ABATE")).clear();
}

std::vector<db::ParamList> slaughterPeriodParts(db::Query& query, const DatePeriod& abate, const QDate& lastSlaughter) {
    // Small enough that each part sorts and weeds out its repeated rows in memory and that a
    // processor whose parts go faster takes more of them, few enough that merging them stays cheap.
    constexpr qint64 kDaysPerPart = 3;
    constexpr qint64 kMostParts = 12;
    const qint64 days = abate.first.daysTo(lastSlaughter) + 1;
    // Ten days give 10 / 3 = 3 parts, sixty give 20, cut to 12, and two give 0, raised to 2.
    const int count = static_cast<int>(std::clamp<qint64>(days / kDaysPerPart, 2, kMostParts));
    // Multiplying before dividing spreads the remainder: ten days in three parts start at offsets
    // 0, 3 and 6, so they last 3, 3 and 4 days.
    auto dayOf = [&](int part) { return abate.first.addDays(days * part / count); };  // a part's first day
    std::vector<db::ParamList> parts;
    for (int part = 0; part < count; ++part) {
        db::ParamList params = query.params();
        // The first part keeps the start already bound and the last part keeps the bound end, so
        // rows dated after `lastSlaughter` but within the period are still selected.
        if (part > 0) db::findParam(params, QStringLiteral("DATA_ABATE_INICIAL"))->setAsDateTime(QDateTime(dayOf(part), QTime(0, 0)));
        if (part < count - 1)
            db::findParam(params, QStringLiteral("DATA_ABATE_FINAL"))
                ->setAsDateTime(QDateTime(dayOf(part + 1).addDays(-1), QTime(23, 59, 59)));
        parts.push_back(std::move(params));
    }
    return parts;
}

void prepareLegendQuery(db::Query& query, const ReportFilters& f) {
    applyOptionalFilters(query, f, kFiltroDataAbate + QLatin1Char(' '));
    bindCommonFilters(query, f);
}

}  // namespace r14::reports
