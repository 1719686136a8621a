#include <gtest/gtest.h>

#include "export_mapping/UMapeamentoDadosParaJSON.h"

using namespace r14::export_mapping;

class MappingTables : public ::testing::Test {
protected:
    void SetUp() override { CriarMapeamentos(); }
    void TearDown() override { LiberarMapeamentos(); }
};

TEST_F(MappingTables, AreBuiltWithTheirEntriesInOrder) {
    const std::pair<const std::unique_ptr<TMapeamento>*, int> sizes[] = {
        {&MapaLote, 36}, {&MapaNotaFiscal, 3},     {&MapaCarcaca, 23},        {&MapaCarcacaPesoLote, 5},
        {&MapaCarcacaPeso, 4}, {&MapaCarcacaLote, 4}, {&MapaLoteFornecedor, 8}, {&MapaLado, 4}};
    for (const auto& [table, count] : sizes) {
        ASSERT_TRUE(*table);
        EXPECT_EQ((*table)->Count(), count);
    }
    EXPECT_EQ(MapaLote->Entry(0).NomeColunaAPI(), "nr_op");
    EXPECT_EQ(MapaLote->Entry(35).NomeColunaAPI(), "id_monitoramento");
    EXPECT_EQ(MapaCarcaca->Entry(20).TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
}

TEST_F(MappingTables, KeepDuplicateBlankKeysInOrder) {
    std::vector<QString> blankKeys;
    for (int i = 0; i < MapaLote->Count(); ++i)
        if (MapaLote->Key(i) == " ") blankKeys.push_back(MapaLote->Entry(i).NomeColunaAPI());
    EXPECT_EQ(blankKeys, (std::vector<QString>{"faz_num_lar_lau", "faz_num_licenca_ambiental",
                                               "faz_num_licenca_operacao", "faz_num_sisbov", "dt_alteracao_escala"}));
}

TEST_F(MappingTables, TheSameColumnMapsToDifferentKeysPerTable) {
    EXPECT_EQ(MapaLote->Entry(1).NomeColunaAPI(), "dt_abate");
    for (const auto* table : {&MapaCarcacaPesoLote, &MapaCarcacaPeso, &MapaCarcacaLote}) {
        EXPECT_EQ((*table)->Key(0), "DATA_ABATE");
        EXPECT_EQ((*table)->Entry(0).NomeColunaAPI(), "in_dt_abate");
    }
    // The lot table without the weight keeps rows 1, 2, 3 and 5 of the weighing table.
    EXPECT_EQ(MapaCarcacaLote->Key(3), "ID_LOTE_ECOTRACE");
    EXPECT_EQ(MapaCarcacaPeso->Key(3), "PESO");
}

TEST_F(MappingTables, ReleaseClearsEveryReference) {
    LiberarMapeamentos();
    for (const auto* table : {&MapaLote, &MapaNotaFiscal, &MapaCarcaca, &MapaCarcacaPesoLote, &MapaCarcacaPeso,
                              &MapaCarcacaLote, &MapaLoteFornecedor, &MapaLado})
        EXPECT_FALSE(*table);
    LiberarMapeamentos();  // a second release skips the cleared references
}

TEST(MappingEntry, KeepsAndChangesItsProperties) {
    TDeDadosParaJSON entry(QStringLiteral("PESO"), QStringLiteral("in_peso"), TJSONTipoCampo::tpNumeric);
    entry.SetNomeColunaAPI(QStringLiteral("peso"));
    entry.SetTipoDoCampoJSON(TJSONTipoCampo::tpMoney);
    EXPECT_EQ(entry.NomeColunaDataSet(), "PESO");
    EXPECT_EQ(entry.NomeColunaAPI(), "peso");
    EXPECT_EQ(entry.TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    EXPECT_EQ(static_cast<int>(TJSONTipoCampo::tpMoney), 6);
}
