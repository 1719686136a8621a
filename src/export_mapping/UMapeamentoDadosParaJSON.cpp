/*
 * Fills and empties the set of tables that pair a query column with a JSON key and a value type.
 * The pairs are written as literal rows in CriarMapeamentos, turned into table entries by
 * makeTable and stored in the one TMapeamentos object that Mapeamentos() hands out. That object
 * owns the tables, so a pointer to one of them is good only until the next CriarMapeamentos or
 * LiberarMapeamentos. Before the first build and after a release its members are null, and code
 * that reads them must allow for that. Nothing here locks the shared object.
 */
#include "export_mapping/UMapeamentoDadosParaJSON.h"

#include <initializer_list>

namespace r14::export_mapping {

// The struct starts with null members, so calling this builds no table. Every caller gets the same
// object by reference, and changes made through it are seen by all.
TMapeamentos& Mapeamentos() {
    static TMapeamentos tables;
    return tables;
}

namespace {
// One literal row before conversion. It holds bare pointers, which is enough because string
// literals live as long as the program and makeTable copies their text into QString.
struct Row {
    const char* column;
    const char* key;
    TJSONTipoCampo type;
};

// Entries keep the order of the rows, so a row's position in the list is its index in Key() and
// Entry(). Column names are not checked for repeats, which MapaLote relies on for its blank
// columns.
std::unique_ptr<TMapeamento> makeTable(std::initializer_list<Row> rows) {
    auto table = std::make_unique<TMapeamento>();
    for (const Row& row : rows)
        table->Add(TDeDadosParaJSON(QString::fromUtf8(row.column), QString::fromUtf8(row.key), row.type));
    return table;
}
}  // namespace

// Each assignment destroys the table held before, so a second call leaves fresh tables rather than
// doubled entries. A table is complete before it is assigned; if building one throws, the members
// before it are already new and the later ones are unchanged.
void CriarMapeamentos() {
    TMapeamentos& m = Mapeamentos();
    // Five keys have a single space as their column, so the space does not identify an entry:
    // Key(6), for faz_num_lar_lau, and Key(34), for dt_alteracao_escala, both return it. Tell
    // these rows apart by NomeColunaAPI.
    m.MapaLote = makeTable({
        {"NUMERO_ORDEM_PRODUCAO", "nr_op", TJSONTipoCampo::tpString},
        {"DATA_ABATE", "dt_abate", TJSONTipoCampo::tpDate},
        {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", TJSONTipoCampo::tpString},
        {"PROPRIEDADE_RURAL", "faz_nome", TJSONTipoCampo::tpString},
        {"NUMERO_CAR", "faz_num_car", TJSONTipoCampo::tpString},
        {"INCRA", "faz_num_incra", TJSONTipoCampo::tpString},
        {" ", "faz_num_lar_lau", TJSONTipoCampo::tpString},
        {" ", "faz_num_licenca_ambiental", TJSONTipoCampo::tpString},
        {" ", "faz_num_licenca_operacao", TJSONTipoCampo::tpString},
        {"NIRF", "faz_num_nirf", TJSONTipoCampo::tpString},
        {" ", "faz_num_sisbov", TJSONTipoCampo::tpString},
        {"PROPRIEDADE_ENDERECO", "faz_endereco", TJSONTipoCampo::tpString},
        {"PROPRIEDADE_CIDADE", "faz_cidade", TJSONTipoCampo::tpString},
        {"PROPRIEDADE_ESTADO", "faz_estado", TJSONTipoCampo::tpString},
        {"PROPRIEDADE_CEP", "faz_cep", TJSONTipoCampo::tpString},
        {"ID_LOTE_ECOTRACE", "nr_lote_abate", TJSONTipoCampo::tpString},
        {"SEQUENCIA", "nr_escala_abate", TJSONTipoCampo::tpString},
        {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", TJSONTipoCampo::tpString},
        {"CURRAIS", "nr_currais", TJSONTipoCampo::tpString},
        {"SIGLA", "mercado", TJSONTipoCampo::tpString},
        {"QUANTIDADE", "qtde", TJSONTipoCampo::tpInteger},
        {"ESPECIE", "tipo_animal", TJSONTipoCampo::tpString},
        {"GTAS", "gtas", TJSONTipoCampo::tpString},
        {"NOME_PRODUTOR", "prod_nome_razaosocial", TJSONTipoCampo::tpString},
        {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", TJSONTipoCampo::tpString},
        {"INSCRICAO_PRODUTOR", "prod_num_ie", TJSONTipoCampo::tpString},
        {"NUMERO_RG", "prod_rg", TJSONTipoCampo::tpString},
        {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", TJSONTipoCampo::tpString},
        {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", TJSONTipoCampo::tpDate},
        {"ENDERECO", "prod_endereco", TJSONTipoCampo::tpString},
        {"CIDADE", "prod_cidade", TJSONTipoCampo::tpString},
        {"UF", "prod_estado", TJSONTipoCampo::tpString},
        {"CEP", "prod_cep", TJSONTipoCampo::tpString},
        {"E_MAIL", "prod_email", TJSONTipoCampo::tpString},
        {" ", "dt_alteracao_escala", TJSONTipoCampo::tpDate},
        {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", TJSONTipoCampo::tpString},
    });
    // All three values are typed as strings, the invoice number included.
    m.MapaNotaFiscal = makeTable({
        {"CHAVE_ACESSO", "chave", TJSONTipoCampo::tpString},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", TJSONTipoCampo::tpString},
        {"SERIE", "serie", TJSONTipoCampo::tpString},
    });
    // Columns are in lower case here, and QString compares case-sensitively, so data_abate does
    // not match the DATA_ABATE of other tables. Most keys are the column with in_ in front, but
    // not all: id_contusao becomes in_flag_contusao, id_escala_abate becomes in_nr_escala_abate,
    // and in_dif stays as it is. Keep the keys written out rather than deriving them.
    m.MapaCarcaca = makeTable({
        {"id_acabamento", "in_id_acabamento", TJSONTipoCampo::tpInteger},
        {"id_conformacao", "in_id_conformacao", TJSONTipoCampo::tpInteger},
        {"id_contusao", "in_flag_contusao", TJSONTipoCampo::tpInteger},
        {"data_abate", "in_dt_abate", TJSONTipoCampo::tpDate},
        {"id_destino_abate", "in_id_destino_abate", TJSONTipoCampo::tpInteger},
        {"id_destino_mercado", "in_id_destino_mercado", TJSONTipoCampo::tpNumeric},
        {"st_genero_animal", "in_st_genero_animal", TJSONTipoCampo::tpString},
        {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", TJSONTipoCampo::tpString},
        {"id_escala_abate", "in_nr_escala_abate", TJSONTipoCampo::tpInteger},
        {"id_empresa_abate", "in_id_empresa_abate", TJSONTipoCampo::tpString},
        {"st_forn_ie", "in_st_forn_ie", TJSONTipoCampo::tpString},
        {"id_status_integracao", "in_id_status_integracao", TJSONTipoCampo::tpInteger},
        {"nr_banda", "in_nr_banda", TJSONTipoCampo::tpInteger},
        {"id_maturidade", "in_id_maturidade", TJSONTipoCampo::tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", TJSONTipoCampo::tpString},
        {"id_raca", "in_id_raca", TJSONTipoCampo::tpInteger},
        {"nr_sequencial", "in_nr_sequencial", TJSONTipoCampo::tpInteger},
        {"nr_sequencial_final", "in_nr_sequencial_final", TJSONTipoCampo::tpInteger},
        {"st_sisbov", "in_st_sisbov", TJSONTipoCampo::tpString},
        {"st_chip", "in_st_chip", TJSONTipoCampo::tpString},
        {"peso", "in_peso", TJSONTipoCampo::tpNumeric},
        {"in_dif", "in_dif", TJSONTipoCampo::tpString},
        {"cod_barra_ind", "in_cod_barra_ind", TJSONTipoCampo::tpString},
    });
    // Uses keys of MapaCarcaca but takes them from other columns, such as CARCACA for in_nr_banda.
    // SEQUENCIA gives the integer in_nr_sequencial here, whereas in MapaLote the same column name
    // gives the string nr_escala_abate.
    m.MapaCarcacaPesoLote = makeTable({
        {"DATA_ABATE", "in_dt_abate", TJSONTipoCampo::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", TJSONTipoCampo::tpInteger},
        {"CARCACA", "in_nr_banda", TJSONTipoCampo::tpInteger},
        {"PESO", "in_peso", TJSONTipoCampo::tpNumeric},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", TJSONTipoCampo::tpString},
    });
    // The rows of MapaCarcacaPesoLote without the lot; a change to a shared row belongs in both.
    m.MapaCarcacaPeso = makeTable({
        {"DATA_ABATE", "in_dt_abate", TJSONTipoCampo::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", TJSONTipoCampo::tpInteger},
        {"CARCACA", "in_nr_banda", TJSONTipoCampo::tpInteger},
        {"PESO", "in_peso", TJSONTipoCampo::tpNumeric},
    });
    // The same date, sequence and CARCACA rows again, this time with the lot and without the
    // weight.
    m.MapaCarcacaLote = makeTable({
        {"DATA_ABATE", "in_dt_abate", TJSONTipoCampo::tpDate},
        {"SEQUENCIA", "in_nr_sequencial", TJSONTipoCampo::tpInteger},
        {"CARCACA", "in_nr_banda", TJSONTipoCampo::tpInteger},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", TJSONTipoCampo::tpString},
    });
    // Keys start with v_ here, and the st_ of the supplier columns is dropped: st_forn_ie becomes
    // v_forn_ie.
    m.MapaLoteFornecedor = makeTable({
        {"data_abate", "v_dt_abate", TJSONTipoCampo::tpDate},
        {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", TJSONTipoCampo::tpString},
        {"st_forn_ie", "v_forn_ie", TJSONTipoCampo::tpString},
        {"forn_nfs", "v_forn_nfes", TJSONTipoCampo::tpString},
        {"nr_lote_abate", "v_nr_lote_abate", TJSONTipoCampo::tpString},
        {"nr_sequencial", "v_nr_sequencial", TJSONTipoCampo::tpInteger},
        {"nr_sequencial_final", "v_nr_sequencial_final", TJSONTipoCampo::tpInteger},
        {"id_escala_abate", "v_nr_escala_abate", TJSONTipoCampo::tpInteger},
    });
    // The date column is dt_abate, not data_abate as in MapaCarcaca, and the side goes to
    // in_nr_lado rather than in_nr_banda.
    m.MapaLado = makeTable({
        {"dt_abate", "in_dt_abate", TJSONTipoCampo::tpDate},
        {"nr_sequencial", "in_nr_sequencial", TJSONTipoCampo::tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", TJSONTipoCampo::tpString},
        {"nr_lado", "in_nr_lado", TJSONTipoCampo::tpInteger},
    });
}

// Can be called again or before any build, since moving from a null pointer and destroying it does
// nothing. The struct itself stays, so CriarMapeamentos can fill it again.
void LiberarMapeamentos() {
    TMapeamentos& m = Mapeamentos();
    // The list holds addresses because a unique_ptr cannot be copied into it. A table added to
    // TMapeamentos must be added here too, or it stays allocated after the release.
    for (auto* table : {&m.MapaLote, &m.MapaNotaFiscal, &m.MapaCarcaca, &m.MapaCarcacaPesoLote, &m.MapaCarcacaPeso,
                        &m.MapaCarcacaLote, &m.MapaLoteFornecedor, &m.MapaLado}) {
        // The reference is cleared before the table goes.
        std::unique_ptr<TMapeamento> released = std::move(*table);
    }
}

}  // namespace r14::export_mapping
