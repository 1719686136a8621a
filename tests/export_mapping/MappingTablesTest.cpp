/*
 * Checks the column mapping tables that one shared object holds: their sizes, the order of their
 * entries and their release. The fixture builds the tables before each test and releases them
 * after it, so a test may release them itself without harming the next. Tests read entries by
 * position, because keys repeat within a table. The last test needs no tables and exercises a
 * single entry alone.
 */
#include <gtest/gtest.h>

#include "export_mapping/UMapeamentoDadosParaJSON.h"

using namespace r14::export_mapping;

class MappingTables : public ::testing::Test {
protected:
    // Bound before SetUp runs, while the tables may still be empty; the reference stays good
    // because building and releasing change only the pointers inside the object.
    TMapeamentos& m = Mapeamentos();
    void SetUp() override { CriarMapeamentos(); }
    void TearDown() override { LiberarMapeamentos(); }
};

TEST_F(MappingTables, AreBuiltWithTheirEntriesInOrder) {
    // Holds the addresses of the owning pointers, since a unique_ptr cannot be copied into the
    // array.
    const std::pair<const std::unique_ptr<TMapeamento>*, int> sizes[] = {
        {&m.MapaLote, 36}, {&m.MapaNotaFiscal, 3},     {&m.MapaCarcaca, 23},        {&m.MapaCarcacaPesoLote, 5},
        {&m.MapaCarcacaPeso, 4}, {&m.MapaCarcacaLote, 4}, {&m.MapaLoteFornecedor, 8}, {&m.MapaLado, 4}};
    for (const auto& [table, count] : sizes) {
        ASSERT_TRUE(*table);
        EXPECT_EQ((*table)->Count(), count);
    }
    EXPECT_EQ(m.MapaLote->Entry(0).NomeColunaAPI(), "nr_op");
    EXPECT_EQ(m.MapaLote->Entry(35).NomeColunaAPI(), "id_monitoramento");
    EXPECT_EQ(m.MapaCarcaca->Entry(20).TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
}

TEST_F(MappingTables, KeepDuplicateBlankKeysInOrder) {
    // Five entries share the key " ", so a container that merged equal keys would lose four of
    // them and shift every later position.
    std::vector<QString> blankKeys;
    for (int i = 0; i < m.MapaLote->Count(); ++i)
        if (m.MapaLote->Key(i) == " ") blankKeys.push_back(m.MapaLote->Entry(i).NomeColunaAPI());
    EXPECT_EQ(blankKeys, (std::vector<QString>{"faz_num_lar_lau", "faz_num_licenca_ambiental",
                                               "faz_num_licenca_operacao", "faz_num_sisbov", "dt_alteracao_escala"}));
}

TEST_F(MappingTables, TheSameColumnMapsToDifferentKeysPerTable) {
    EXPECT_EQ(m.MapaLote->Entry(1).NomeColunaAPI(), "dt_abate");
    for (const auto* table : {&m.MapaCarcacaPesoLote, &m.MapaCarcacaPeso, &m.MapaCarcacaLote}) {
        EXPECT_EQ((*table)->Key(0), "DATA_ABATE");
        EXPECT_EQ((*table)->Entry(0).NomeColunaAPI(), "in_dt_abate");
    }
    // The lot table without the weight keeps rows 1, 2, 3 and 5 of the weighing table.
    EXPECT_EQ(m.MapaCarcacaLote->Key(3), "ID_LOTE_ECOTRACE");
    EXPECT_EQ(m.MapaCarcacaPeso->Key(3), "PESO");
}

TEST_F(MappingTables, ReleaseClearsEveryReference) {
    LiberarMapeamentos();
    for (const auto* table : {&m.MapaLote, &m.MapaNotaFiscal, &m.MapaCarcaca, &m.MapaCarcacaPesoLote, &m.MapaCarcacaPeso,
                              &m.MapaCarcacaLote, &m.MapaLoteFornecedor, &m.MapaLado})
        EXPECT_FALSE(*table);
    // TearDown then releases once more, so release must stay repeatable.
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
