/*
 * Constant tables describing the plant, kept as plain structs in constexpr arrays. Rows refer to
 * one another by number: a product names its material, a material its family, and production lines
 * and chambers their company; the compiler does not check these links. Depending on the field, 0,
 * nullptr or kNoReference marks a missing value. Customers and the lookup of a destination's
 * position are reached through functions.
 */
#pragma once
// The plant's registers that do not depend on the slaughter: companies, production lines, families,
// materials, products, slaughter destinations, cold chambers, storage addresses and customers.

#include <array>
#include <cstdint>
#include <vector>

namespace r14::plantdb::catalog {

// Rows are filled by position, here and in the other structs. A field added between two integers
// shifts the values after it without a compile error, so the rows must be changed along with the
// struct.
struct Company {
    int code;
    const char* legalName;
    const char* shortName;
    const char* cnpj;
    const char* address;
    const char* city;
    const char* state;
    int sif;
    int sisbovState;           // state code inside SISBOV numbers
    bool hasLogo;
    int reportEmissionDate;    // PARAMETROS.DATA_EMISSAO_RELATORIO
    int sideDisqualification;  // PARAMETROS.UTILIZA_DESCLASSIFICACAO_BANDA
    // The shares of the two companies, 60 and 40, add up to 100.
    int headsPercent;          // share of the day's slaughter
    // Orders start at 200001 and 500001, so the companies' numbers stay apart for 300000 orders.
    int firstOrderNumber;
    int firstInvoiceNumber;
    int otherSif;              // another inspection number some of its pieces carry
};
// The order matters: writeAccounts gives the second user the first row's company. Codes are 1 and
// 3, so a code is not an index.
inline constexpr std::array<Company, 2> kCompanies = {{
    {1, "FRIGORÍFICO VALE DO ARAGUAIA S/A", "FRIGOARAGUAIA", "04.318.552/0001-07", "RODOVIA BR-070, KM 12",
     "BARRA DO GARÇAS", "MT", 2543, 51, true, 1, 1, 60, 200001, 310001, 4491},
    {3, "FRIGORÍFICO SERRA AZUL LTDA", "SERRA AZUL", "07.962.104/0001-33", "AV. DAS INDÚSTRIAS, 4500",
     "CAMPO GRANDE", "MS", 4490, 50, false, 0, 0, 40, 500001, 52001, 2543},
}};

struct ProductionLine {
    int id;
    int company;
    const char* description;
    int active;
    const char* processType;
    int sif;                 // 0: none
    const char* place;       // nullptr: none
};
inline constexpr std::array<ProductionLine, 9> kProductionLines = {{
    {1, 1, "ABATE E QUARTEJAMENTO", 1, "M", 2543, "BARRA DO GARÇAS - MT"},
    {2, 1, "DESOSSA", 1, "D", 2543, "BARRA DO GARÇAS - MT"},
    {3, 1, "ABATE - SEGUNDO TURNO", 0, "M", 2543, nullptr},
    {4, 1, "EXPEDIÇÃO DE QUARTOS", 1, "M", 2543, nullptr},
    {5, 1, "QUARTEJAMENTO", 1, "M", 0, nullptr},
    {6, 3, "ABATE BOVINOS", 1, "M", 0, "CAMPO GRANDE - MS"},
    {7, 3, "ABATE BOVINOS - UNIDADE II", 1, "M", 4491, "SIDROLÂNDIA - MS"},
    {8, 3, "GRAXARIA", 1, "G", 4490, nullptr},
    {9, 3, "ABATE (DESATIVADA)", 0, "M", 4490, "CAMPO GRANDE - MS"},
}};

// REFERENCIA_RASTREABILIDADE values.
inline constexpr int kHindquarter = 1;
inline constexpr int kPointOfNeedle = 2;  // ponta de agulha
inline constexpr int kForequarter = 3;
// Must differ from 0, which family 41 uses as a real value that is stored as it stands.
inline constexpr int kNoReference = -1;   // stored as NULL

struct Family {
    int id;
    int code;
    const char* description;
    int active;
    int reference;
};
// Families 41 and 42 carry references 0 and 4, outside the three named values, while 51 to 53 have
// none and are stored with NULL.
inline constexpr std::array<Family, 14> kFamilies = {{
    {11, 110, "TRASEIRO SERROTE", 1, kHindquarter},
    {12, 120, "TRASEIRO ESPECIAL EXPORTAÇÃO", 1, kHindquarter},
    {13, 130, "TRASEIRO COTA HILTON", 1, kHindquarter},
    {14, 140, "TRASEIRO (CÓDIGO ANTIGO)", 0, kHindquarter},
    {21, 210, "PONTA DE AGULHA", 1, kPointOfNeedle},
    {22, 220, "PONTA DE AGULHA COM COSTELA", 1, kPointOfNeedle},
    {31, 310, "DIANTEIRO 5 COSTELAS", 1, kForequarter},
    {32, 320, "DIANTEIRO 4 COSTELAS", 1, kForequarter},
    {33, 330, "DIANTEIRO SEM PA (DESCONTINUADO)", 0, kForequarter},
    {41, 410, "QUARTOS MERCADO INTERNO", 1, 0},
    {42, 420, "CARNE INDUSTRIAL", 1, 4},
    {51, 510, "CORTES DESOSSADOS", 1, kNoReference},
    {52, 520, "MIÚDOS", 1, kNoReference},
    {53, 530, "SEBO E GRAXARIA", 0, kNoReference},
}};

struct Material {
    int code;
    const char* description;
    int family;  // 0: not in any family
    int active;
};
// Material 490001 has no family and so gets no link row in writeCatalog. Activity is set
// separately from the family's: 530001 is active although family 53 is not.
inline constexpr std::array<Material, 19> kMaterials = {{
    {110001, "TRASEIRO SERROTE BOVINO", 11, 1},
    {110002, "TRASEIRO SERROTE BOVINO CONGELADO", 11, 1},
    {120001, "TRASEIRO ESPECIAL BOVINO", 12, 1},
    {130001, "TRASEIRO HILTON BOVINO", 13, 1},
    {140001, "TRASEIRO BOVINO (ANTIGO)", 14, 0},
    {210001, "PONTA DE AGULHA BOVINA", 21, 1},
    {220001, "PONTA DE AGULHA COM COSTELA BOVINA", 22, 1},
    {310001, "DIANTEIRO BOVINO 5 COSTELAS", 31, 1},
    {320001, "DIANTEIRO BOVINO 4 COSTELAS", 32, 1},
    {330001, "DIANTEIRO BOVINO SEM PA", 33, 0},
    {410001, "QUARTO BOVINO MERCADO INTERNO", 41, 1},
    {420001, "QUARTO BOVINO INDUSTRIAL", 42, 1},
    {490001, "QUARTO BOVINO SEM CLASSIFICAÇÃO", 0, 1},
    {510009, "QUARTO BOVINO PARA DESOSSA", 51, 1},
    {510001, "PICANHA BOVINA", 51, 1},
    {510002, "CONTRAFILÉ BOVINO", 51, 1},
    {510003, "FRALDINHA BOVINA", 51, 1},
    {520001, "FÍGADO BOVINO", 52, 1},
    {530001, "SEBO BOVINO", 53, 1},
}};

// What a product is sold as.
enum class Use { Hindquarter, Forequarter, PointOfNeedle, AnyQuarter, BoxedCut, NotShipped };

// The three pieces each side of a carcass is cut into.
enum class Quarter { Hind = 0, Fore = 1, PointOfNeedle = 2 };
// Quarter values are not the reference values above: Quarter::Fore is 1, which as a reference
// means kHindquarter. Converting one to the other needs a mapping, not a cast.
inline constexpr std::array<Quarter, 3> kQuarters = {Quarter::Hind, Quarter::Fore, Quarter::PointOfNeedle};
// Whatever is neither Hind nor Fore gets "P", so a new piece would need a branch of its own.
inline constexpr const char* quarterCode(Quarter quarter) {
    return quarter == Quarter::Hind ? "T" : quarter == Quarter::Fore ? "D" : "P";
}

struct Product {
    int id;  // SEQUENCIAL_PRODUTO
    const char* code;
    const char* description;
    int material;
    int active;
    Use use;
    // Relative to the other products of the same use, with no need to reach 100: the hindquarter
    // weights add up to 82. Neither this nor `use` is written to the products table.
    int weight;  // how often it is chosen among the products of its use
};
// Its row has weight 0, so a choice by weight passes it over; this constant lets code name the
// product directly.
inline constexpr int kHiltonProduct = 1004;
// The inactive products 1005 and 1023 keep a small weight, so being inactive does not by itself
// rule a product out of a weighted choice.
inline constexpr std::array<Product, 18> kProducts = {{
    {1001, "TS101", "TRASEIRO SERROTE RESFRIADO", 110001, 1, Use::Hindquarter, 46},
    {1002, "TS102", "TRASEIRO SERROTE CONGELADO", 110002, 1, Use::Hindquarter, 12},
    {1003, "TE201", "TRASEIRO ESPECIAL EXPORTAÇÃO", 120001, 1, Use::Hindquarter, 22},
    {kHiltonProduct, "TH301", "TRASEIRO COTA HILTON", 130001, 1, Use::Hindquarter, 0},
    {1005, "TS099", "TRASEIRO SERROTE (ANTIGO)", 140001, 0, Use::Hindquarter, 2},
    {1011, "PA101", "PONTA DE AGULHA RESFRIADA", 210001, 1, Use::PointOfNeedle, 75},
    {1012, "PA102", "PONTA DE AGULHA COM COSTELA", 220001, 1, Use::PointOfNeedle, 22},
    {1021, "DT101", "DIANTEIRO 5 COSTELAS", 310001, 1, Use::Forequarter, 58},
    {1022, "DT102", "DIANTEIRO 4 COSTELAS", 320001, 1, Use::Forequarter, 36},
    {1023, "DT099", "DIANTEIRO SEM PA", 330001, 0, Use::Forequarter, 2},
    {1031, "QMI01", "QUARTO BOVINO MERCADO INTERNO", 410001, 1, Use::AnyQuarter, 2},
    {1032, "QIN01", "QUARTO BOVINO INDUSTRIAL", 420001, 1, Use::AnyQuarter, 1},
    {1033, "QSC01", "QUARTO BOVINO SEM CLASSIFICAÇÃO", 490001, 1, Use::AnyQuarter, 1},
    {1034, "QDS01", "QUARTO BOVINO PARA DESOSSA", 510009, 1, Use::AnyQuarter, 1},
    {2001, "CX-PIC", "PICANHA RESFRIADA CX 18KG", 510001, 1, Use::BoxedCut, 3},
    {2002, "CX-CTF", "CONTRAFILÉ RESFRIADO CX 25KG", 510002, 1, Use::BoxedCut, 4},
    {2003, "CX-FRA", "FRALDINHA RESFRIADA CX 20KG", 510003, 1, Use::BoxedCut, 2},
    {2011, "CX-FIG", "FÍGADO CONGELADO CX 20KG", 520001, 1, Use::BoxedCut, 1},
}};

// Slaughter destinations (export eligibilities). Index in this table = bit in a conformity mask.
struct Destination {
    // Not the bit number: China has id 4 but stands at position 3. destinationIndex converts.
    int id;
    const char* acronym;          // nullptr: none
    const char* description;
    int active;
    const char* traceabilityClass;  // nullptr: none
    int lotWeight;                // how often slaughter lots are destined to it
};
// Positions serve as mask bits, so a row inserted or moved changes the meaning of masks made
// before; new rows belong at the end. Russia is inactive yet has a lot weight of 2, while Kosher
// is inactive with weight 0.
inline constexpr std::array<Destination, 12> kDestinations = {{
    {1, "UE", "UNIÃO EUROPÉIA", 1, "UE", 24},
    {2, "LT", "LISTA TRACES", 1, "LISTA TRACES", 6},
    {3, "HIL", "COTA HILTON", 1, "HILTON", 10},
    {4, "CN", "CHINA", 1, "CHINA", 18},
    {5, "CL", "CHILE", 1, "CHILE", 6},
    {6, "RU", "RÚSSIA", 0, "RUSSIA", 2},
    {7, "AS", "ARÁBIA SAUDITA", 1, "ARABIA SAUDITA", 4},
    {8, "EUA", "ESTADOS UNIDOS", 1, "ESTADOS UNIDOS", 3},
    {9, "MI", "MERCADO INTERNO", 1, "MERCADO INTERNO", 14},
    {10, "HAL", "HALAL", 1, "HALAL", 4},
    {11, nullptr, "SEM HABILITAÇÃO", 1, nullptr, 3},
    {12, "ISR", "ISRAEL (KOSHER)", 0, "KOSHER", 0},
}};
// The lot weights in the table add up to 94; with this they make 100.
inline constexpr int kNoLotDestinationWeight = 6;
// Destination ids the generator refers to by name.
inline constexpr int kEU = 1, kTraces = 2, kHilton = 3, kChina = 4, kChile = 5, kRussia = 6, kSaudiArabia = 7,
                     kUnitedStates = 8, kDomesticMarket = 9, kHalal = 10, kNoEligibility = 11, kKosher = 12;
// Throws std::out_of_range for an id that is not in the table.
int destinationIndex(int id);  // position in kDestinations

struct Chamber {
    int id;
    int company;
    // Unique just within a company: both companies have chambers 1 to 3, so the id is what
    // identifies a chamber.
    int number;
    int code;
    const char* description;
    int rails;  // storage addresses inside it
};
// writeCatalog makes one storage address per rail, 48 for company 1 and 32 for company 3.
inline constexpr std::array<Chamber, 10> kChambers = {{
    {101, 1, 1, 1101, "RESFRIAMENTO DE CARCAÇAS 01", 8},
    {102, 1, 2, 1102, "RESFRIAMENTO DE CARCAÇAS 02", 8},
    {103, 1, 3, 1103, "RESFRIAMENTO DE CARCAÇAS 03", 6},
    {104, 1, 4, 1201, "ESTOCAGEM DE QUARTOS 01", 10},
    {105, 1, 5, 1202, "ESTOCAGEM DE QUARTOS 02", 10},
    {106, 1, 6, 1301, "CÂMARA DE EXPORTAÇÃO", 6},
    {301, 3, 1, 3101, "CÂMARA FRIA 01", 8},
    {302, 3, 2, 3102, "CÂMARA FRIA 02", 8},
    {303, 3, 3, 3103, "CÂMARA FRIA 03", 6},
    {304, 3, 7, 3201, "CÂMARA DE QUARTOS", 10},
}};

struct Customer {
    int code;
    const char* legalName;
    // May be nullptr, as for customer 20115.
    const char* tradeName;
    const char* document;
    const char* city;
    const char* state;
    int active;
    // Stays in the program; writeCatalog does not store it with the customer.
    bool exporter;  // buys hindquarters for export
};
const std::vector<Customer>& customers();

struct OriginPlant {
    int sif;
    const char* legalName;
};
// None of these SIF numbers occurs among the companies or production lines above, and writeCatalog
// writes no register from this table.
inline constexpr std::array<OriginPlant, 3> kOriginPlants = {{
    {337, "FRIGORÍFICO BOM PASTO LTDA"},
    {1751, "FRIGOSUL ALIMENTOS S/A"},
    {3943, "CARNES DO CERRADO S/A"},
}};

}  // namespace r14::plantdb::catalog
