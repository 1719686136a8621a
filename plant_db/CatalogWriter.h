#pragma once
// Writes the plant's registers (catalog), its accounts and the users' rights.

#include <cstdint>
#include <map>
#include <vector>

#include "plant_db/PlantCalendar.h"
#include "plant_db/PlantDatabase.h"
#include "plant_db/PlantTables.h"
#include "plant_db/Prng.h"

namespace r14::plantdb {

// Where carcasses hang: the storage addresses of each company.
struct StorageLayout {
    std::map<int, std::vector<std::int64_t>> chamberAddresses;  // inside a chamber, by company
    std::map<int, std::int64_t> dockAddress;                     // outside the chambers, by company
};

StorageLayout writeCatalog(PlantTables& tables);

// The accounts the database accepts; salts come from `saltSource`.
void writeAccounts(PlantTables& tables, const GeneratorOptions& options, Day created, Prng& saltSource);

}  // namespace r14::plantdb
