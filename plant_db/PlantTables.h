#pragma once
// One row writer per table of the plant database, prepared once for the whole generation.

#include "plant_db/TableWriter.h"

namespace r14::plantdb {

struct PlantTables {
    explicit PlantTables(sql::sqlite3* db);

    TableWriter users, roles, configuration, userCompanies;
    TableWriter companies, invoices, customers;
    TableWriter materials, chambers, storageAddresses;
    TableWriter parameters, destinations, animalDocuments, slaughterLots, carcasses, carcassDestinations;
    TableWriter productionLines, families, familyMaterials, stockEntries, quarters, entryDisqualifications;
    TableWriter products, packingLists, orders, orderItems, orderItemLots, receptions, receptionItems;
};

}  // namespace r14::plantdb
