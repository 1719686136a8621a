#pragma once
// The columns of report R14 as tables: the ten columns of the detail line and the eight piece and
// weight sub-columns of the legend. The report builder makes their objects from these tables and
// the column layout places them, so the two always agree on names.

#include <QStringView>
#include <array>

namespace r14::reports::columns {

// The check box of the filter window that switches a column off; None: always printed.
enum class Switch : unsigned char { None, Camara, ConformePara, HorarioExpedicao, Peso };

enum class ValueKind : unsigned char { Field, Weight, Memo };

struct DetailColumn {
    QStringView headingFrame;
    QStringView headingLabel;
    QStringView secondHeadingLabel;  // empty: one heading line
    QStringView heading;
    QStringView secondHeading;
    QStringView detailFrame;
    QStringView value;
    QStringView field;
    ValueKind kind;
    Switch shownBy;
    double baseShare;  // of the reference width; the ten add up to 0.9965
};

// Left to right. The shares are fixed design proportions.
inline constexpr std::array<DetailColumn, 10> kDetailColumns{{
    {u"ppreclblcamaCamara", u"pplblcamaCamara", {}, u"Câmara", {}, u"pprecdbtcamaCamara", u"ppdbtcamaCamara", u"CAMARA",
     ValueKind::Field, Switch::Camara, 0.0675550255},
    {u"ppreclblcamaLote", u"pplblcamaLote", {}, u"Lote", {}, u"pprecdbtcamaLote", u"ppdbtcamaLote", u"LOTE", ValueKind::Field,
     Switch::None, 0.0423792376},
    {u"ppreclblcamaSequencial", u"pplblcamaSequencial", {}, u"Sequêncial", {}, u"pprecdbtcamaSequencial", u"ppdbtcamaSequencial",
     u"SEQUENCIA_ABATE", ValueKind::Field, Switch::None, 0.0933830139},
    {u"ppreclblcamaBanda", u"pplblcamaBanda", {}, u"Banda", {}, u"pprecdbtcamaBanda", u"ppdbtcamaBanda", u"BANDA", ValueKind::Field,
     Switch::None, 0.0569633946},
    {u"ppreclblcamaSisbov", u"pplblcamaSisbov", {}, u"SISBOV", {}, u"pprecdbtcamaSisbov", u"ppdbtcamaSisbov", u"NUMERO_DIA",
     ValueKind::Field, Switch::None, 0.1682073186},
    {u"ppreclblcamaPeso", u"pplblcamaPeso", {}, u"Peso (kg)", {}, u"pprecdbtcamaPeso", u"ppdbtcamaPeso", u"PESO", ValueKind::Weight,
     Switch::Peso, 0.096271194},
    {u"ppreclblcamaSif", u"pplblcamaSif", {}, u"SIF", {}, u"pprecdbtcamaSif", u"ppdbtccamaSif", u"CODIGO_SIF", ValueKind::Field,
     Switch::None, 0.0410568743},
    // The shipping-time value lines up with the heading's second line.
    {u"ppreclblcamaHorarioExpedicao", u"pplblcamaHorario", u"pplblcamaExpedicao", u"Horário da", u"Expedição",
     u"pprecdbtcamaExpedicao", u"ppdbtcamaExpedicao", u"HORARIO_EXPEDICAO", ValueKind::Field, Switch::HorarioExpedicao,
     0.1099342631},
    {u"ppreclblcamaHabilitacao", u"pplblcamaHabilitacao", {}, u"Habilitação", {}, u"pprecdbtcamaHabilitacao",
     u"ppdbtcamaHabilitacao", u"HABILITACAO", ValueKind::Field, Switch::None, 0.0953628236},
    {u"ppreclblcamaComformePara", u"pplblcamaComformePara", {}, u"Conforme Para", {}, u"pprecdbtcamaComformePara",
     u"ppdbtcamaComformePara", u"STATUS", ValueKind::Memo, Switch::ConformePara, 0.2253868549},
}};

inline constexpr int kHabilitacaoColumn = 8;
inline constexpr int kConformeParaColumn = 9;
inline constexpr int kPesoColumn = 5;
inline constexpr int kSifColumn = 6;

// A quarter kind of the legend: its box and caption in the title band (their design widths are
// what a pieces column spans when weights are not shown), and its two sub-columns.
//
// The legend's heading cells and captions carry the design names; the detail and total objects
// are named after the heading cell's suffix: detail cell "pprecdbtcamaleg…", detail value
// "ppdbtcamaleg…", total cell "ppreccalccamaleg…", total "ppcalccamaleg…" (for example
// ppreclblcamalegPecaTra → pprecdbtcamalegPecaTra, ppdbtcamalegPecaTra, ppreccalccamalegPecaTra,
// ppcalccamalegPecaTra).
struct LegendSubColumn {
    QStringView headingCell;
    QStringView caption;
    QStringView detailCell;
    QStringView value;
    QStringView totalCell;
    QStringView total;
    QStringView field;
    double designLeftMm;
    double designWidthMm;
};

struct LegendQuarter {
    QStringView box;
    QStringView quarterCaption;
    QStringView title;
    double boxLeftMm;
    double boxWidthMm;
    double captionWidthMm;
    bool blankWhenZero;
    LegendSubColumn pieces;
    LegendSubColumn weights;
};

inline constexpr std::array<LegendQuarter, 4> kLegendQuarters{{
    {u"pprctLegTraseiro", u"pplblLegendaTraseiro", u"Traseiro", 82.8, 28.92, 26.47, true,
     {u"ppreclblcamalegPecaTra", u"pplblcamalegPecaTra", u"pprecdbtcamalegPecaTra", u"ppdbtcamalegPecaTra",
      u"ppreccalccamalegPecaTra", u"ppcalccamalegPecaTra", u"QUANTIDADE_TRASEIRO", 82.8, 12.7},
     {u"ppreclblcamalegTraseiro", u"pplblcamalegTraseiro", u"pprecdbtcamalegTraseiro", u"ppdbtcamalegTraseiro",
      u"ppreccalccamalegTraseiro", u"ppcalccamalegTraseiro", u"PESO_TRASEIRO", 95.3, 16.7}},
    {u"pprctLegDianteiro", u"pplblLegendaDianteiro", u"Dianteiro", 111.7, 28.66, 25.67, true,
     {u"ppreclblcamalegPecaDia", u"pplblcamalegPecaDia", u"pprecdbtcamalegPecaDia", u"ppdbtcamalegPecaDia",
      u"ppreccalccamalegPecaDia", u"ppcalccamalegPecaDia", u"QUANTIDADE_DIANTEIRO", 111.7, 12.4},
     {u"ppreclblcamalegdianteiro", u"pplblcamalegDianteiro", u"pprecdbtcamalegdianteiro", u"ppdbtcamalegdianteiro",
      u"ppreccalccamalegdianteiro", u"ppcalccamalegdianteiro", u"PESO_DIANTEIRO", 123.8, 16.7}},
    {u"pprctLegPA", u"pplblLegendaPA", u"Ponta de Agulha", 140.2, 28.84, 25.40, true,
     {u"ppreclblcamalegPecaAgulha", u"pplblcamalegPecaAgulha", u"pprecdbtcamalegPecaAgulha", u"ppdbtcamalegPecaAgulha",
      u"ppreccalccamalegPecaAgulha", u"ppcalccamalegPecaAgulha", u"QUANTIDADE_PA", 140.2, 12.4},
     {u"ppreclblcamalegAgulha", u"pplblcamalegAgulha", u"pprecdbtcamalegAgulha", u"ppdbtcamalegAgulha",
      u"ppreccalccamalegAgulha", u"ppcalccamalegAgulha", u"PESO_PA", 152.4, 16.7}},
    // The grand totals print 0 rather than an empty cell.
    {u"pprctLegTotalGeral", u"pplblLegendaTotalGeral", u"Total Geral", 168.8, 28.76, 25.66, false,
     {u"ppreclblcamalegPecasTotal", u"pplblcamalegPesoTotal", u"pprecdbtcamalegPecasTotal", u"ppdbtcamalegPecasTotal",
      u"ppreccalccamalegPecasTotal", u"ppcalccamalegPecasTotal", u"QUANTIDADE_CLASSIFICACAO", 168.8, 12.4},
     {u"ppreclblcamalegGeral", u"pplblcamalegTotal", u"pprecdbtcamalegGeral", u"ppdbtcamalegGeral",
      u"ppreccalccamalegGeral", u"ppcalccamalegGeral", u"PESO_CLASSIFICACAO", 181.0, 16.7}},
}};

}  // namespace r14::reports::columns
