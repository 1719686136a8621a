/*
 * Supplies the two parts of the catalog that are reached through functions: the position of a
 * destination in its table and the list of customers. Both work on fixed data and keep no state
 * that changes after the list has been built.
 */
#include "plant_db/PlantCatalog.h"

#include <stdexcept>

namespace r14::plantdb::catalog {

// Searches by id instead of computing id - 1, so the result stays right even if ids and positions
// stop running in step. Today id 4 gives 3, which is also its bit in a conformity mask.
int destinationIndex(int id) {
    for (std::size_t i = 0; i < kDestinations.size(); ++i)
        if (kDestinations[i].id == id) return static_cast<int>(i);
    // An exception, because a marker such as -1 could not serve as a bit number.
    throw std::out_of_range("unknown destination");
}

// The list is built on the first call and shared by later ones, so the reference stays valid while
// the program runs normally. Codes are not in ascending order: 10090 comes last, after 20190.
// Customer 20115 has no trade name, so readers must expect a null pointer there. The two inactive
// customers close the list, one exporter and one not.
const std::vector<Customer>& customers() {
    static const std::vector<Customer> list = {
        {10011, "ATLÂNTICO TRADING DE ALIMENTOS S/A", "ATLÂNTICO TRADING", "11.204.987/0001-45", "SANTOS", "SP", 1, true},
        {10012, "EUROMEAT EXPORTAÇÃO E IMPORTAÇÃO LTDA", "EUROMEAT", "08.771.320/0001-02", "ITAJAÍ", "SC", 1, true},
        {10013, "PACIFIC BEEF COMÉRCIO EXTERIOR LTDA", "PACIFIC BEEF", "21.450.118/0001-90", "PARANAGUÁ", "PR", 1, true},
        {10014, "GOLDEN HORN FOODS EXPORTADORA S/A", "GOLDEN HORN", "30.118.642/0001-71", "RIO DE JANEIRO", "RJ", 1, true},
        {10015, "ANDES CARNES E DERIVADOS LTDA", "ANDES CARNES", "17.339.204/0001-58", "SÃO PAULO", "SP", 1, true},
        {10016, "ORIENTE SUL TRADING LTDA", "ORIENTE SUL", "26.905.771/0001-13", "SANTOS", "SP", 1, true},
        {20101, "SUPERMERCADOS BOA COMPRA LTDA", "BOA COMPRA", "03.551.207/0001-66", "CUIABÁ", "MT", 1, false},
        {20102, "REDE ECONOMIA DE SUPERMERCADOS S/A", "REDE ECONOMIA", "05.612.880/0001-29", "GOIÂNIA", "GO", 1, false},
        {20103, "AÇOUGUE E CASA DE CARNES SÃO JORGE LTDA", "AÇOUGUE SÃO JORGE", "12.009.344/0001-80", "RONDONÓPOLIS", "MT", 1, false},
        {20104, "DISTRIBUIDORA DE CARNES PAMPA LTDA", "PAMPA CARNES", "09.447.115/0001-37", "CAMPO GRANDE", "MS", 1, false},
        {20105, "COMERCIAL DE ALIMENTOS CENTRO-OESTE LTDA", "COMERCIAL CENTRO-OESTE", "14.872.560/0001-04", "BRASÍLIA", "DF", 1, false},
        {20106, "ATACADÃO DO FRIGORÍFICO LTDA", "ATACADÃO DO FRIGO", "18.230.409/0001-51", "DOURADOS", "MS", 1, false},
        {20107, "MERCADO MUNICIPAL CARNES NOBRES LTDA", "CARNES NOBRES", "22.614.078/0001-96", "SÃO PAULO", "SP", 1, false},
        {20108, "SUPERMERCADO FAMÍLIA UNIDA EIRELI", "FAMÍLIA UNIDA", "27.503.981/0001-42", "BARRA DO GARÇAS", "MT", 1, false},
        {20109, "RESTAURANTE E CHURRASCARIA GAÚCHA LTDA", "CHURRASCARIA GAÚCHA", "31.778.203/0001-85", "UBERLÂNDIA", "MG", 1, false},
        {20110, "FRIGO VAREJO COMÉRCIO DE CARNES LTDA", "FRIGO VAREJO", "33.105.622/0001-10", "ANÁPOLIS", "GO", 1, false},
        {20111, "CASA DE CARNES DONA MARIA LTDA", "DONA MARIA", "35.410.857/0001-63", "TRÊS LAGOAS", "MS", 1, false},
        {20112, "COOPERATIVA DE CONSUMO DO VALE", "COOPERVALE", "02.880.416/0001-08", "SINOP", "MT", 1, false},
        {20113, "INDÚSTRIA DE EMBUTIDOS SABOR DO CAMPO LTDA", "SABOR DO CAMPO", "16.334.290/0001-27", "CHAPECÓ", "SC", 1, false},
        {20114, "HIPERMERCADO NOVA ERA S/A", "NOVA ERA", "19.502.663/0001-74", "CAMPINAS", "SP", 1, false},
        {20115, "JOÃO CARLOS PEREIRA DE SOUZA", nullptr, "123.456.789-09", "NOVA XAVANTINA", "MT", 1, false},
        {20190, "DISTRIBUIDORA CARNE FORTE LTDA (ENCERRADA)", "CARNE FORTE", "07.205.334/0001-90", "CUIABÁ", "MT", 0, false},
        {10090, "TRANSATLANTIC MEAT TRADING LTDA (INATIVA)", "TRANSATLANTIC", "06.448.921/0001-55", "SANTOS", "SP", 0, true},
    };
    return list;
}

}  // namespace r14::plantdb::catalog
