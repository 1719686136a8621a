#pragma once
// The display check boxes of the filter window that switch optional columns of report R14 on and
// off, for whatever shows the report's columns: the printed report and its spreadsheet.

#include "reports/quarter_shipment/ReportColumns.h"

namespace r14::reports {

struct ColumnSwitches {
    bool camara = true;            // "Exibir Câmara"
    bool conformePara = true;      // "Exibir Comforme Para"
    bool horarioExpedicao = true;  // "Exibir Horário da Expedição"
    bool peso = true;              // "Exibir Peso da Expedição"

    bool shows(columns::Switch shownBy) const {
        switch (shownBy) {
            case columns::Switch::None: return true;
            case columns::Switch::Camara: return camara;
            case columns::Switch::ConformePara: return conformePara;
            case columns::Switch::HorarioExpedicao: return horarioExpedicao;
            case columns::Switch::Peso: return peso;
        }
        return true;
    }
};

}  // namespace r14::reports
