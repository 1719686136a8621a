#pragma once
// Shipping: the day's pieces of a company are sold in orders to customers, grouped on trucks with
// packing lists (or loaded on their own), loaded piece by piece (a shipped stock entry and an
// order item lot each), and billed with an outgoing invoice.

#include <cstdint>
#include <optional>
#include <vector>

#include "plant_db/PlantRecords.h"
#include "plant_db/PlantTables.h"
#include "plant_db/Prng.h"

namespace r14::plantdb {

class ShippingOffice {
public:
    ShippingOffice(PlantTables& tables, Sequences& sequences, Prng& prng);

    // `billingClosed`: orders loaded that day are not billed yet. `receptionItem`: any reception item
    // written so far (0: none), for the odd shipped entry that carries one.
    void ship(Day day, int company, std::vector<Piece> pieces, bool billingClosed, std::int64_t receptionItem);

private:
    struct Line {
        Piece piece;          // box, grams and product of what is loaded
        bool quarter = true;  // false: a box of cuts from deboning
    };
    struct Order {
        std::int64_t id = 0;
        int customer = 0;
        std::vector<Line> lines;
        std::optional<std::int64_t> packingList;
        std::vector<int> loadedAt;  // second of the day each line was loaded
    };

    std::vector<Order> planOrders(int company, std::vector<Piece> pieces, Day day);
    void addBoxedCuts(Order& order, int company, Day day);
    void assignPackingLists(std::vector<Order>& orders, int company, Day day);
    void load(std::vector<Order>& orders);
    void write(const Order& order, int company, Day day, bool billingClosed, std::int64_t receptionItem);
    void bill(const Order& order, int company, Day day, std::int64_t cents, int loadedUntil);

    PlantTables& tables_;
    Sequences& sequences_;
    Prng& prng_;
    std::map<int, std::int64_t> orderNumbers_;
    std::map<int, std::int64_t> invoiceNumbers_;

    AtLeastOnce withoutPackingList_{0.2};
    AtLeastOnce reissuedInvoice_{0.03};
    AtLeastOnce entryDisqualified_{0.015};
    AtLeastOnce strayReceptionItem_{0.002};
};

}  // namespace r14::plantdb
