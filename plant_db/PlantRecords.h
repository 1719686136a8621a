#pragma once
// What the slaughter hands to shipping: the quarter pieces in stock, by the day they may ship,
// and the numbering of the plant's records.

#include <cstdint>
#include <map>
#include <vector>

#include "plant_db/PlantCalendar.h"
#include "plant_db/PlantCatalog.h"

namespace r14::plantdb {

// A quarter piece in stock after quartering (its quartering stock entry exists).
struct Piece {
    std::int64_t carcass = 0;        // ID_REGISTRO_ABATE
    std::int64_t box = 0;            // NUMERO_CAIXA shared by its stock entries
    std::int64_t grams = 0;
    std::int64_t receptionItem = 0;  // ID_ITEM_RECEPCAO_PRODUTO when received from another plant
    int company = 0;
    int product = 0;                 // SEQUENCIAL_PRODUTO at quartering
    int stockDestination = 0;        // PROCEDENCIA of its stock entries (0: none)
    int originSif = 0;               // SIF of the plant it came from (received pieces)
    std::uint32_t conformity = 0;    // destinations its carcass side conforms to (bits over kDestinations)
    catalog::Quarter quarter = catalog::Quarter::Hind;
};

// Running numbers of the plant's records. Each kind starts in its own range so that a key of one
// table never equals a key of another by accident.
struct Sequences {
    std::int64_t carcass = 100000;
    std::int64_t slaughterLot = 5000;
    std::int64_t animalDocument = 700000;
    std::int64_t quarter = 2000000;
    std::int64_t stockEntry = 3000000;
    std::int64_t quarterBox = 10000000;
    std::int64_t cutBox = 50000000;
    std::int64_t order = 60000;
    std::int64_t orderItem = 800000;
    std::int64_t orderItemLot = 4000000;
    std::int64_t packingList = 9000;
    std::int64_t invoice = 0;
    std::int64_t reception = 400;
    std::int64_t receptionItem = 4500;
    std::int64_t incomingInvoiceNumber = 880000;

    static std::int64_t next(std::int64_t& counter) { return ++counter; }
};

// Pieces waiting for the day they may be loaded, by company.
class ShippingSchedule {
public:
    void add(Day day, Piece piece) { days_[day.number()][piece.company].push_back(piece); }

    std::vector<Piece> take(Day day, int company) {
        const auto found = days_.find(day.number());
        if (found == days_.end()) return {};
        const auto pieces = found->second.find(company);
        if (pieces == found->second.end()) return {};
        std::vector<Piece> taken = std::move(pieces->second);
        found->second.erase(pieces);
        return taken;
    }

    // The last day anything is scheduled for (none: `fallback`).
    Day lastDay(Day fallback) const { return days_.empty() ? fallback : Day(days_.rbegin()->first); }

private:
    std::map<std::int64_t, std::map<int, std::vector<Piece>>> days_;
};

}  // namespace r14::plantdb
