#pragma once
// The slaughter floor: each day's lots and carcasses with their identification, classification,
// destinations and storage, the quartering of each side into pieces, and the quarters received
// from other plants. The pieces go to the shipping schedule.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plant_db/CatalogWriter.h"
#include "plant_db/PlantCatalog.h"
#include "plant_db/PlantRecords.h"
#include "plant_db/PlantTables.h"
#include "plant_db/Prng.h"

namespace r14::plantdb {

class Slaughterhouse {
public:
    Slaughterhouse(PlantTables& tables, Sequences& sequences, ShippingSchedule& schedule, StorageLayout storage,
                   Prng& prng, int headsPerDay);

    void slaughter(Day day);
    void receive(Day day);

    // A reception item already written (0 before the first reception).
    std::int64_t lastReceptionItem() const { return lastReceptionItem_; }

private:
    struct Lot {
        std::int64_t id = 0;
        int destination = 0;  // 0: none
        bool halal = false;
    };
    struct SideWeights {
        std::int64_t grams[3];
        std::int64_t total() const { return grams[0] + grams[1] + grams[2]; }
    };

    void slaughterCompany(Day day, const catalog::Company& company, int heads);
    void slaughterCarcass(Day day, const catalog::Company& company, const Lot& lot, int sequence, int& clock);
    void receiveAt(Day day, const catalog::Company& company);

    int lotDestination();
    int downgradeDestination();
    int fallbackStockDestination();
    std::uint32_t conformity(bool traced, const Lot& lot);
    std::uint32_t disqualifyOne(std::uint32_t mask);
    void writeConformity(std::int64_t carcass, int side, std::uint32_t mask);
    std::optional<std::int64_t> chamberAddress(int company);
    std::optional<std::string> classification();
    std::string earTag();
    SideWeights sideWeights();
    Day shippingDay(Day available);

    PlantTables& tables_;
    Sequences& sequences_;
    ShippingSchedule& schedule_;
    StorageLayout storage_;
    Prng& prng_;
    int headsPerDay_;
    std::int64_t lastReceptionItem_ = 0;
    int receptionLotNumber_ = 900;

    AtLeastOnce lotWithoutDestination_{0.05};
    AtLeastOnce untraced_{0.28};
    AtLeastOnce unidentified_{0.01};
    AtLeastOnce withoutStorage_{0.03};
    AtLeastOnce withoutConformity_{0.01};
    AtLeastOnce keptInStock_{0.01};
    AtLeastOnce reception_{0.3};
    AtLeastOnce receptionWithoutDestination_{0.35};
};

// A product for a piece cut as `quarter`; a Hilton hindquarter usually goes out as the Hilton product.
int quarterProduct(Prng& prng, catalog::Quarter quarter, bool hilton);

}  // namespace r14::plantdb
