/*
 * Turns the pieces one company may load on a day into orders, packing lists, loading times, stock
 * movements and invoices. ship() runs the stages in a fixed order: planOrders() fills the order
 * lines, assignPackingLists() groups orders, load() gives each line a time using those groups, and
 * write() stores the rows and bills. Numbers come from the shared Sequences and choices from the
 * shared Prng, so adding, removing or moving a draw changes the data generated after it.
 */
#include "plant_db/ShippingOffice.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "plant_db/Slaughterhouse.h"

namespace r14::plantdb {

using namespace catalog;

namespace {

const Product& product(int id) {
    for (const Product& p : kProducts)
        if (p.id == id) return p;
    throw std::out_of_range("unknown product");
}

std::int64_t priceCentsPerKg(const Product& p) {
    switch (p.use) {
        case Use::Hindquarter: return p.id == kHiltonProduct ? 3190 : 2490;
        case Use::Forequarter: return 1750;
        case Use::PointOfNeedle: return 1520;
        case Use::AnyQuarter: return 1600;
        case Use::BoxedCut: return 3890;
        case Use::NotShipped: return 0;
    }
    return 0;
}

const Company& companyOf(int code) {
    for (const Company& c : kCompanies)
        if (c.code == code) return c;
    throw std::out_of_range("unknown company");
}

// Only active customers are returned. Prng::pick() indexes into the result, so the catalogue needs
// at least one active customer of either sort.
std::vector<int> customerCodes(bool exporters) {
    std::vector<int> codes;
    for (const Customer& c : customers())
        if (c.active && c.exporter == exporters) codes.push_back(c.code);
    return codes;
}

const char* const kDrivers[] = {"JOSÉ APARECIDO DA SILVA", "MARCOS ANTÔNIO FERREIRA", "VALDIR DOS SANTOS",
                                "ADEMIR LUIZ RODRIGUES",   "CLEITON JOSÉ MOREIRA",    "SEBASTIÃO ALVES LIMA"};

const char* const kDisqualifications[] = {"CONTAMINAÇÃO NA EXPEDIÇÃO", "FALHA DE RASTREABILIDADE",
                                          "TEMPERATURA FORA DO PADRÃO"};

}  // namespace

ShippingOffice::ShippingOffice(PlantTables& tables, Sequences& sequences, Prng& prng)
    : tables_(tables), sequences_(sequences), prng_(prng) {
    for (const Company& c : kCompanies) {
        // Both counters start one below the first number because they are incremented before use:
        // a first number of 500 is kept as 499 and the first order gets 500.
        orderNumbers_[c.code] = c.firstOrderNumber - 1;
        invoiceNumbers_[c.code] = c.firstInvoiceNumber - 1;
    }
}

// A receptionItem of 0 means there is none to link; write() tests for that value.
void ShippingOffice::ship(Day day, int company, std::vector<Piece> pieces, bool billingClosed,
                          std::int64_t receptionItem) {
    if (pieces.empty()) return;
    std::vector<Order> orders = planOrders(company, std::move(pieces), day);
    assignPackingLists(orders, company, day);
    load(orders);
    for (const Order& order : orders) write(order, company, day, billingClosed, receptionItem);
}

std::vector<ShippingOffice::Order> ShippingOffice::planOrders(int company, std::vector<Piece> pieces, Day day) {
    // Pieces go out in the order they were cut, each order taking the kinds its customer buys:
    // exporters take hindquarters, the domestic market forequarters and pontas de agulha or a mix.
    std::vector<Piece> streams[3];
    // The quarter's enum value is the stream index, and the patterns below use the same 0, 1 and
    // 2. Pieces are copied, so pieces.size() is still the full count when the average is computed.
    for (Piece& piece : pieces) streams[static_cast<int>(piece.quarter)].push_back(piece);
    std::size_t next[3] = {0, 0, 0};
    const auto left = [&](int kind) { return streams[kind].size() - next[kind]; };
    const auto anyLeft = [&] { return left(0) + left(1) + left(2) > 0; };

    static const std::vector<int> exporters = customerCodes(true);
    static const std::vector<int> domestic = customerCodes(false);
    // A fifth of the day's pieces, held between 20 and 280. With 1000 pieces the average is 200
    // and an order's capacity falls between 120 and 280; with 50 it is raised to 20, giving 12 to
    // 28. Capacity is therefore at least 12, and as the outer loop runs only while pieces remain,
    // no order ends up without lines.
    const std::int64_t average = std::clamp<std::int64_t>(static_cast<std::int64_t>(pieces.size()) / 5, 20, 280);

    std::vector<Order> orders;
    while (anyLeft()) {
        Order order;
        order.id = Sequences::next(sequences_.order);
        const std::int64_t capacity = prng_.between(average * 6 / 10, average * 14 / 10);
        std::vector<int> pattern;  // kinds taken in turn
        // An exporter is certain when only hindquarters remain, and has a 40% chance when other
        // kinds remain too. Without hindquarters the order goes to a domestic customer.
        if (left(0) > 0 && (left(1) + left(2) == 0 || prng_.chance(0.4))) {
            order.customer = prng_.pick(exporters);
            pattern = {0};
        } else {
            order.customer = prng_.pick(domestic);
            // A quarter of domestic orders rotate through the three kinds; the others take two of
            // kind 1 for each one of kind 2.
            pattern = prng_.chance(0.25) ? std::vector<int>{0, 1, 2} : std::vector<int>{1, 1, 2};
        }
        for (std::size_t turn = 0; static_cast<std::int64_t>(order.lines.size()) < capacity && anyLeft(); ++turn) {
            int kind = pattern[turn % pattern.size()];
            if (left(kind) == 0) {
                bool patternHasMore = false;
                for (int k : pattern) patternHasMore = patternHasMore || left(k) > 0;
                // Passes the turn to the next kind in the pattern. This cannot loop forever, since
                // some kind of the pattern still has pieces.
                if (patternHasMore) continue;
                // The whole pattern has run out, so the order is filled up with whatever kind is
                // left, lowest index first. An exporter's order can receive other kinds this way.
                kind = left(0) > 0 ? 0 : left(1) > 0 ? 1 : 2;
            }
            Piece piece = streams[kind][next[kind]++];
            // Only the product of this copy changes; box, weight, quarter and conformity stay, so
            // the shipped entry keeps its label but may carry another product than at quartering.
            if (prng_.chance(0.04)) piece.product = quarterProduct(prng_, piece.quarter, false);  // reclassified
            order.lines.push_back({piece, true});
        }
        // Single-kind patterns belong to exporters, so only domestic orders get boxed cuts. They
        // come on top of the capacity.
        if (pattern.size() > 1 && prng_.chance(0.25)) addBoxedCuts(order, company, day);
        orders.push_back(std::move(order));
    }
    return orders;
}

// Adds 4 to 30 boxes to the order. Boxes don't come from the day's pieces, so their incoming stock
// entries are written here, already during planning, and write() later adds the shipped ones under
// the same box numbers.
void ShippingOffice::addBoxedCuts(Order& order, int company, Day day) {
    // Parallel vectors: the index weighted() returns for weights selects the product in ids.
    std::vector<int> weights, ids;
    for (const Product& p : kProducts) {
        if (p.use == Use::BoxedCut) {
            weights.push_back(p.weight);
            ids.push_back(p.id);
        }
    }
    const std::int64_t boxes = prng_.between(4, 30);
    const Day deboned = day.plus(-1);
    for (std::int64_t i = 0; i < boxes; ++i) {
        Piece box;
        box.box = Sequences::next(sequences_.cutBox);
        box.grams = prng_.between(15000, 28000);
        box.company = company;
        box.product = ids[prng_.weighted(weights)];
        box.stockDestination = kDomesticMarket;
        // Entries are dated the day before shipping, 40 seconds apart from 10:00; the thirtieth
        // box falls at 10:19:20.
        tables_.stockEntries.insert(Sequences::next(sequences_.stockEntry), company, box.box, box.product,
                                    kilograms(box.grams), sql::null, box.stockDestination, sql::null, sql::null,
                                    deboned.at(10 * 3600 + static_cast<int>(i) * 40), "D");
        // False marks a line that is not a quarter, which keeps write() from giving it a SIF, a
        // reception item or a disqualification.
        order.lines.push_back({box, false});
    }
}

void ShippingOffice::assignPackingLists(std::vector<Order>& orders, int company, Day day) {
    // Orders are put on trucks in turn, one to three per packing list; some leave without one
    // (the customer's own truck).
    std::optional<std::int64_t> open;
    std::int64_t room = 0;
    for (Order& order : orders) {
        // A skipped order neither uses up room nor closes the open list, so the next order can
        // still join it.
        if (withoutPackingList_.next(prng_)) continue;
        if (!open || room == 0) {
            open = Sequences::next(sequences_.packingList);
            room = prng_.between(1, 3);
            // Seven characters and the terminator: three letters, a digit, a letter and a
            // two-digit number, as in ABC1D05.
            char plate[16];
            std::snprintf(plate, sizeof plate, "%c%c%c%lld%c%02lld", static_cast<char>('A' + prng_.between(0, 25)),
                          static_cast<char>('A' + prng_.between(0, 25)), static_cast<char>('A' + prng_.between(0, 25)),
                          static_cast<long long>(prng_.between(0, 9)), static_cast<char>('A' + prng_.between(0, 25)),
                          static_cast<long long>(prng_.between(0, 99)));
            tables_.packingLists.insert(*open, company, day.date(), std::string(plate),
                                        kDrivers[prng_.between(0, std::size(kDrivers) - 1)]);
        }
        order.packingList = open;
        --room;
    }
}

void ShippingOffice::load(std::vector<Order>& orders) {
    // Orders on one packing list are loaded one after the other on the same truck.
    for (std::size_t first = 0; first < orders.size();) {
        std::size_t last = first + 1;
        // Finds the run of neighbouring orders on one list, [first, last). An order without a list
        // is a run of its own, as two empty values would otherwise compare equal.
        while (orders[first].packingList && last < orders.size() && orders[last].packingList == orders[first].packingList)
            ++last;
        std::int64_t lines = 0;
        for (std::size_t i = first; i < last; ++i) lines += static_cast<std::int64_t>(orders[i].lines.size());
        // Leaves 20 seconds, the longest gap, for each line before 22:00, but never goes below
        // 05:00. 300 lines need 6000 seconds, so loading starts by 20:20. Above 3060 lines the
        // start is always 05:00.
        const std::int64_t latestStart = std::max<std::int64_t>(5 * 3600, 22 * 3600 - lines * 20);
        std::int64_t clock = prng_.between(5 * 3600, latestStart);
        for (std::size_t i = first; i < last; ++i) {
            for (std::size_t k = 0; k < orders[i].lines.size(); ++k) {
                // The clock carries on from one order to the next in the run and stops at
                // 23:59:59, so a very long run repeats that time instead of passing into the next
                // day.
                clock = std::min<std::int64_t>(clock + prng_.between(6, 20), 86399);
                // Filled in line order: loadedAt[k] belongs to lines[k], which write() relies on.
                orders[i].loadedAt.push_back(static_cast<int>(clock));
            }
        }
        first = last;
    }
}

// Stores one order from the top down, since the later rows carry earlier keys: the order, its
// items, then for each line a lot and the shipped stock entry, and last the invoice. load() must
// have run, as movement times come from loadedAt.
void ShippingOffice::write(const Order& order, int company, Day day, bool billingClosed, std::int64_t receptionItem) {
    const Company& owner = companyOf(company);

    // Order items: one per product, with what was loaded.
    std::map<int, std::pair<std::int64_t, std::int64_t>> byProduct;  // product -> (pieces, grams)
    for (const Line& line : order.lines) {
        auto& totals = byProduct[line.piece.product];
        ++totals.first;
        totals.second += line.piece.grams;
    }

    // With billing closed no order is billed and no number is drawn; otherwise about 1% stay
    // unbilled.
    const bool billed = !billingClosed && !prng_.chance(0.01);
    tables_.orders.insert(order.id, ++orderNumbers_[company], company, order.customer,
                          day.plus(-prng_.between(1, 4)).date(),
                          billed ? std::optional<std::string>(day.date()) : std::nullopt, order.packingList,
                          billed ? "F" : "L");

    std::map<int, std::int64_t> items;
    std::int64_t cents = 0;
    for (const auto& [productId, totals] : byProduct) {
        const std::int64_t item = Sequences::next(sequences_.orderItem);
        items[productId] = item;
        const std::int64_t price = priceCentsPerKg(product(productId));
        // Grams times cents per kilogram, divided by 1000 and rounded to the nearest cent for each
        // product. 15250 g at 1750 gives 26687.5, stored as 26688.
        cents += (totals.second * price + 500) / 1000;
        tables_.orderItems.insert(item, order.id, productId, totals.first, kilograms(totals.second),
                                  static_cast<double>(price) / 100.0);
    }

    for (std::size_t k = 0; k < order.lines.size(); ++k) {
        const Piece& piece = order.lines[k].piece;
        const std::string movement = day.at(order.loadedAt[k]);
        const std::int64_t lot = Sequences::next(sequences_.orderItemLot);
        // The shipping scale differs from the piece's weight by up to 0.5%: a draw of 50 turns
        // 60000 g into 60300 g. Only the lot gets this weight; the item totals and the stock entry
        // keep the piece's own grams.
        const std::int64_t weighed = piece.grams + (piece.grams * prng_.between(-50, 50) + 5000) / 10000;
        tables_.orderItemLots.insert(lot, items.at(piece.product), piece.product, kilograms(weighed), movement);

        // The shipped stock entry: same label number as the piece's quartering entry.
        std::optional<std::string> sif;
        std::optional<std::int64_t> entryReceptionItem;
        // For received pieces the SIF and the reception item are drawn independently, so an entry
        // may have both, one or neither.
        if (piece.receptionItem != 0) {
            if (prng_.chance(0.5)) sif = std::to_string(piece.originSif);
            if (prng_.chance(0.7)) entryReceptionItem = piece.receptionItem;
        } else if (order.lines[k].quarter) {
            // One draw splits the cases: 8% get the company's own SIF, the next 3% its other SIF,
            // and the rest none.
            const double r = prng_.unit();
            if (r < 0.08) sif = std::to_string(owner.sif);
            else if (r < 0.11) sif = std::to_string(owner.otherSif);
            // The zero test comes first, so strayReceptionItem_ is asked only when there is an
            // item to link.
            if (receptionItem != 0 && strayReceptionItem_.next(prng_)) entryReceptionItem = receptionItem;
        }
        const std::int64_t entry = Sequences::next(sequences_.stockEntry);
        tables_.stockEntries.insert(entry, company, piece.box, piece.product, kilograms(piece.grams), sif,
                                    piece.stockDestination, lot, entryReceptionItem, movement, "E");

        // A piece may lose one of its side's destinations on the way out.
        std::vector<int> lost;
        for (const Destination& d : kDestinations)
            if (d.active && d.id != kDomesticMarket && (piece.conformity & (1u << destinationIndex(d.id))))
                lost.push_back(d.id);
        // Two candidates are required so that one remains after the loss; the domestic market is
        // not a candidate. entryDisqualified_ is asked last, only for entries that qualify.
        if (order.lines[k].quarter && lost.size() >= 2 && entryDisqualified_.next(prng_))
            tables_.entryDisqualifications.insert(entry, prng_.pick(lost),
                                                  kDisqualifications[prng_.between(0, std::size(kDisqualifications) - 1)],
                                                  movement);
    }

    // back() needs at least one loaded line, which planOrders() ensures.
    if (billed) bill(order, company, day, cents, order.loadedAt.back());
    else if (!billingClosed && prng_.chance(0.3)) {
        // Billed and cancelled, not billed again yet.
        tables_.invoices.insert(Sequences::next(sequences_.invoice), company, ++invoiceNumbers_[company], "1", "S", "C",
                                day.at(std::min(order.loadedAt.back() + 600, 86399)), order.id, sql::null,
                                order.customer, static_cast<double>(cents) / 100.0);
    }
}

// Writes the authorized invoice, sometimes preceded by a cancelled one for the same order and
// amount under its own number.
void ShippingOffice::bill(const Order& order, int company, Day day, std::int64_t cents, int loadedUntil) {
    // Ten minutes after loading, but no later than 22:59:59. A reissue adds at most 3000 seconds,
    // so the authorized invoice still falls on the same day, after the cancelled one.
    int clock = std::min(loadedUntil + 600, 86399 - 3600);
    if (reissuedInvoice_.next(prng_)) {
        tables_.invoices.insert(Sequences::next(sequences_.invoice), company, ++invoiceNumbers_[company], "1", "S", "C",
                                day.at(clock), order.id, sql::null, order.customer, static_cast<double>(cents) / 100.0);
        clock += static_cast<int>(prng_.between(300, 3000));
    }
    tables_.invoices.insert(Sequences::next(sequences_.invoice), company, ++invoiceNumbers_[company], "1", "S", "A",
                            day.at(clock), order.id, sql::null, order.customer, static_cast<double>(cents) / 100.0);
}

}  // namespace r14::plantdb
