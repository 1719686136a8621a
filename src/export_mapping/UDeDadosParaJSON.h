#pragma once
// One entry of a column-to-JSON mapping of the cattle-traceability service (ECOTRACE): a column
// of a query result, the key of the value in the service's JSON record, and the value's JSON type.

#include <QString>

namespace r14::export_mapping {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
          FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
    void SetNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

}  // namespace r14::export_mapping
