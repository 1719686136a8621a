#pragma once
// The eight column-to-JSON mapping tables of the traceability service. Built when the module
// loads, released when it unloads; nothing in the module reads them.

#include <memory>
#include <utility>
#include <vector>

#include "export_mapping/UDeDadosParaJSON.h"

namespace r14::export_mapping {

// Entries in the order they were added, keyed by their column name; duplicate keys are kept.
class TMapeamento {
public:
    void Add(TDeDadosParaJSON entry) { entries_.push_back(std::move(entry)); }
    int Count() const { return static_cast<int>(entries_.size()); }
    const QString& Key(int index) const { return entries_.at(index).NomeColunaDataSet(); }
    const TDeDadosParaJSON& Entry(int index) const { return entries_.at(index); }

private:
    std::vector<TDeDadosParaJSON> entries_;
};

// The module-level references to the eight tables.
struct TMapeamentos {
    std::unique_ptr<TMapeamento> MapaLote;
    std::unique_ptr<TMapeamento> MapaNotaFiscal;
    std::unique_ptr<TMapeamento> MapaCarcaca;
    std::unique_ptr<TMapeamento> MapaCarcacaPesoLote;
    std::unique_ptr<TMapeamento> MapaCarcacaPeso;
    std::unique_ptr<TMapeamento> MapaCarcacaLote;
    std::unique_ptr<TMapeamento> MapaLoteFornecedor;
    std::unique_ptr<TMapeamento> MapaLado;
};

// Made on first use, so that it outlives whatever built the tables at load and releases them at unload.
TMapeamentos& Mapeamentos();

// Builds the eight tables in order (replacing any that exist).
void CriarMapeamentos();
// Releases every table that exists and clears its reference.
void LiberarMapeamentos();

}  // namespace r14::export_mapping
