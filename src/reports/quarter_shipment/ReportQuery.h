#pragma once
// Turns the report window's filters into the parameters and marker conditions of the report
// and legend queries, as every run does before it fetches the rows.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "platform/db/Query.h"

namespace r14::reports {

struct DatePeriod {
    QDate first, last;
};
struct DateTimePeriod {
    QDateTime first, last;
};

struct ReportFilters {
    double idLinhaProducao = 0;
    int referenciaRastreabilidade = 0;  // 0: no family chosen
    double idDestinoAbate = 0;          // 0: every eligibility
    int ordem = 0;                      // 0 "Sequência Abate", 1 "Horário Expedição"
    QString codigoSif = QStringLiteral("0");  // the digits typed, without blanks; "0": every SIF
    bool exibirCamara = true;           // also chooses the "Conforme Para" text and the weight
    double sequencialPedido = 0;        // 0: every order
    bool quebrarPorPedido = true;
    bool pesoFinalExpedicao = false;    // the plant's GERAR_ESTOQUE_ABATE is "P"
    std::optional<DatePeriod> abate;    // slaughter period, when filtered
    std::optional<DateTimePeriod> carregamento;  // loading period, when filtered
    double sequencialRomaneio = 0;      // > 0: that packing list only
};

// Markers of the statements and the conditions that replace them.
inline const QString kMarcadorDataAbate = QStringLiteral("/*FILTRODATAABATE*/");
inline const QString kMarcadorDataCarregamento = QStringLiteral("/*FILTRODATACARREGAMENTO*/");
inline const QString kMarcadorRomaneio = QStringLiteral("/*FILTRARROMANEIO*/");
inline const QString kFiltroDataAbate = QStringLiteral("AND R.DATA_ABATE BETWEEN :DATA_ABATE_INICIAL AND :DATA_ABATE_FINAL");
inline const QString kFiltroDataCarregamento =
    QStringLiteral("AND IPL.DATA_MOVIMENTACAO BETWEEN :DATA_CARREGA_INI AND :DATA_CARREGA_FIM");
inline const QString kFiltroRomaneio = QStringLiteral("AND  P.SEQUENCIAL_ROMANEIO   = :SEQUENCIAL_ROMANEIO");

// `query` holds the report statement as designed; its markers are replaced and its parameters bound.
void prepareReportQuery(db::Query& query, const ReportFilters& filters);
// The report statement's parameters (already bound for `abate`) once for each part of the
// slaughter period: parts of about three consecutive days up to `lastSlaughter` (at least two,
// at most twelve), the last one reaching to the period's end. Each part runs from the first second
// of its first day to the last second of its last day, so that together they select exactly what
// the whole period's bounds select. `abate` has at least two days up to `lastSlaughter`.
std::vector<db::ParamList> slaughterPeriodParts(db::Query& query, const DatePeriod& abate, const QDate& lastSlaughter);
// The same for the legend statement (it has no order break, ordering, weight rule or DATA_ABATE).
void prepareLegendQuery(db::Query& query, const ReportFilters& filters);

}  // namespace r14::reports
