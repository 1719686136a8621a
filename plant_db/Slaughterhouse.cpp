/*
 * Fills the plant's tables with a day of slaughtered and received carcasses, drawing every random
 * choice from one shared Prng. The slaughter side splits the day's heads over the companies, then
 * into lots, then into carcasses. Each carcass, slaughtered or received, gets its identification,
 * destinations, storage and weights before it is cut into pieces. Every piece is written as a
 * stock entry with a quarter row, and goes to the shipping schedule unless it is kept in stock.
 * Ids come from the shared sequences, and an added or reordered draw shifts the values that later
 * draws receive.
 */
#include "plant_db/Slaughterhouse.h"

#include <algorithm>
#include <cstdio>

namespace r14::plantdb {

using namespace catalog;

namespace {

// The mask has 32 bits, so destinationIndex must stay below 32 for every id passed in.
std::uint32_t bit(int destination) { return 1u << destinationIndex(destination); }

// In memory 0 stands for no destination; the empty optional returned here is bound as NULL.
std::optional<int> orNone(int destination) {
    return destination == 0 ? std::nullopt : std::optional<int>(destination);
}

// For these lots slaughterCarcass skips the untraced draw, so all their animals carry a document.
bool isExportLot(int destination) {
    return destination == kEU || destination == kTraces || destination == kHilton;
}

// The destinations a carcass can really conform to (not "no eligibility").
bool isRealDestination(int destination) { return destination != 0 && destination != kNoEligibility; }

// Gives 15 digits for a two-digit state: 105, the state and a ten-digit number. Multiplying by 37
// and adding at most 36 keeps documents apart: document 2 yields 4000000074 to 4000000110, and
// document 3 starts at 4000000111.
std::string sisbovNumber(const Company& company, std::int64_t document, Prng& prng) {
    char text[24];
    std::snprintf(text, sizeof text, "105%02d%010lld", company.sisbovState,
                  static_cast<long long>(4000000000LL + document * 37 + prng.between(0, 36)));
    return text;
}

}  // namespace

// Four in five Hilton hindquarters return at once with the Hilton product; the rest fall through
// to the weighted draw that the other pieces use.
int quarterProduct(Prng& prng, Quarter quarter, bool hilton) {
    if (quarter == Quarter::Hind && hilton && prng.chance(0.8)) return kHiltonProduct;
    const Use use = quarter == Quarter::Hind   ? Use::Hindquarter
                    : quarter == Quarter::Fore ? Use::Forequarter
                                               : Use::PointOfNeedle;
    // The two lists grow in step, because the index drawn from the weights selects the id. At
    // least one product must match the use.
    std::vector<int> weights;
    std::vector<int> ids;
    for (const Product& p : kProducts) {
        if (p.use == use || p.use == Use::AnyQuarter) {
            weights.push_back(p.weight);
            ids.push_back(p.id);
        }
    }
    return ids[prng.weighted(weights)];
}

// Tables, sequences, schedule and generator are kept as references and must outlive this object;
// only the storage layout is owned.
Slaughterhouse::Slaughterhouse(PlantTables& tables, Sequences& sequences, ShippingSchedule& schedule,
                               StorageLayout storage, Prng& prng, int headsPerDay)
    : tables_(tables),
      sequences_(sequences),
      schedule_(schedule),
      storage_(std::move(storage)),
      prng_(prng),
      headsPerDay_(headsPerDay) {}

void Slaughterhouse::slaughter(Day day) {
    int remaining = headsPerDay_;
    for (std::size_t i = 0; i < kCompanies.size(); ++i) {
        const Company& company = kCompanies[i];
        // Adding 50 rounds the share to the nearest head: 250 heads at 33 percent give 8300 / 100
        // = 83. The last company takes whatever is left, so the day's total comes out exactly.
        int heads = i + 1 == kCompanies.size() ? remaining : (headsPerDay_ * company.headsPercent + 50) / 100;
        // Rounded shares could add up to more than the day has, so a company never gets more than
        // what remains.
        heads = std::min(heads, remaining);
        remaining -= heads;
        slaughterCompany(day, company, heads);
    }
}

// Carcass sequence, lot number and clock start afresh for each company and day, and run on across
// that company's lots.
void Slaughterhouse::slaughterCompany(Day day, const Company& company, int heads) {
    int sequence = 0;
    int lotNumber = 0;
    int clock = 2 * 3600;  // quartering starts at 02:00 of the next working day
    while (heads > 0) {
        // The final lot may fall below 12: with 50 heads and a first draw of 42, the second lot
        // has 8.
        const int size = std::min<int>(heads, static_cast<int>(prng_.between(12, 42)));
        heads -= size;
        Lot lot;
        lot.id = Sequences::next(sequences_.slaughterLot);
        lot.destination = lotDestination();
        // Lots for these two destinations are halal without a draw; one in five of the others is
        // too. The flag later adds both destinations to the conformity mask.
        lot.halal = lot.destination == kSaudiArabia || lot.destination == kHalal || prng_.chance(0.2);
        tables_.slaughterLots.insert(lot.id, company.code, day.date(), ++lotNumber, orNone(lot.destination), size);
        for (int i = 0; i < size; ++i) slaughterCarcass(day, company, lot, ++sequence, clock);
    }
}

// Destinations are settled first because stock destination, conformity and product all depend on
// them. The clock is passed by reference, so the next carcass continues where this one stopped.
void Slaughterhouse::slaughterCarcass(Day day, const Company& company, const Lot& lot, int sequence, int& clock) {
    const std::int64_t carcass = Sequences::next(sequences_.carcass);

    // Identification: SISBOV document (DIA) for traced animals, otherwise the ear tag only.
    const bool traced = isExportLot(lot.destination) || !untraced_.next(prng_);
    // Both stay empty only for an untraced animal that is also drawn as unidentified. A traced one
    // always has a document and, in 70 percent of cases, an ear tag as well.
    std::optional<std::int64_t> document;
    std::optional<std::string> earTagNumber;
    if (traced) {
        document = Sequences::next(sequences_.animalDocument);
        tables_.animalDocuments.insert(*document, sisbovNumber(company, *document, prng_), company.code,
                                       day.plus(-prng_.between(60, 400)).date());
        if (prng_.chance(0.7)) earTagNumber = earTag();
    } else if (!unidentified_.next(prng_)) {
        earTagNumber = earTag();
    }

    // Final destinations decided at classification; the B side's own only where sides are judged apart.
    std::optional<int> finalA, finalB;
    // A single draw is compared with cumulative limits. Where sides are judged apart, 22 percent
    // change side A only, 8 percent both, 5 percent side B only, and 65 percent neither.
    const double r = prng_.unit();
    if (company.sideDisqualification) {
        if (r < 0.22) {
            finalA = downgradeDestination();
        } else if (r < 0.30) {
            finalA = downgradeDestination();
            // Redraws until the sides differ, so two final destinations on one carcass are never
            // equal.
            do finalB = downgradeDestination();
            while (finalB == finalA);
        } else if (r < 0.35) {
            finalB = downgradeDestination();
        }
    } else if (r < 0.25) {
        finalA = downgradeDestination();
    } else if (r < 0.27) {
        finalB = downgradeDestination();
    }
    // A side without its own final destination takes the other side's, then the lot's. With A set
    // to China and B empty, both sides count as China.
    const int effectiveA = finalA.value_or(finalB.value_or(lot.destination));
    const int effectiveB = finalB.value_or(finalA.value_or(lot.destination));
    // Drawn once per carcass, so that both sides share it when there is no destination at all.
    // Only the pieces and stock entries use it; the lot and carcass rows keep NULL.
    const int fallback = fallbackStockDestination();
    const int stockA = effectiveA != 0 ? effectiveA : fallback;
    const int stockB = effectiveB != 0 ? effectiveB : fallback;

    // Storage: the rail the carcass hangs on; the B side sometimes elsewhere.
    std::optional<std::int64_t> addressA, addressB;
    if (!withoutStorage_.next(prng_)) {
        // Side A hangs at the dock address in 3 percent of cases and in a chamber otherwise. Side
        // B gets an address only when it is drawn separately, and NULL if not.
        addressA = prng_.chance(0.03) ? std::optional<std::int64_t>(storage_.dockAddress.at(company.code))
                                      : chamberAddress(company.code);
        if (prng_.chance(company.sideDisqualification ? 0.4 : 0.1)) addressB = chamberAddress(company.code);
    }

    // Conformity of each side: what the animal qualifies for, less what a downgrade to the domestic
    // market takes away, less what a side lost on the line where sides are judged apart.
    std::uint32_t conformityA = 0, conformityB = 0;
    // When this draw skips the block both masks stay 0: no conformity rows are written and the
    // pieces carry an empty mask.
    if (!withoutConformity_.next(prng_)) {
        const std::uint32_t animal = conformity(traced, lot);
        // Only a final destination of the domestic market removes the three bits; any other final
        // destination, or none, leaves the mask as it was.
        const auto downgraded = [](std::optional<int> finalDestination, std::uint32_t mask) {
            if (finalDestination == kDomesticMarket) mask &= ~(bit(kEU) | bit(kTraces) | bit(kHilton));
            return mask;
        };
        conformityA = downgraded(finalA ? finalA : finalB, animal);
        conformityB = downgraded(finalB ? finalB : finalA, animal);
        // Runs after the downgrade, so the bit lost here is taken from those still set.
        if (company.sideDisqualification) {
            if (prng_.chance(0.06)) conformityA = disqualifyOne(conformityA);
            if (prng_.chance(0.10)) conformityB = disqualifyOne(conformityB);
        }
    }

    // Index 0 is side A and index 1 side B. The weights are drawn once and reused below, so the
    // totals in the carcass row equal the sum of the pieces.
    const SideWeights sides[2] = {sideWeights(), sideWeights()};
    tables_.carcasses.insert(carcass, company.code, lot.id, day.date(), sequence, document, earTagNumber,
                             classification(), finalA, finalB, addressA, addressB, kilograms(sides[0].total()),
                             kilograms(sides[1].total()));
    writeConformity(carcass, 1, conformityA);
    writeConformity(carcass, 2, conformityB);

    // Quartering: each side gives a hindquarter, a forequarter and a ponta de agulha.
    const Day quartering = day.nextWorkingDay();
    for (int side = 1; side <= 2; ++side) {
        const int effective = side == 1 ? effectiveA : effectiveB;
        for (Quarter quarter : kQuarters) {
            Piece piece;
            piece.carcass = carcass;
            piece.box = Sequences::next(sequences_.quarterBox);
            piece.grams = sides[side - 1].grams[static_cast<int>(quarter)];
            piece.company = company.code;
            // Looks at the side's effective destination, so one side can yield the Hilton product
            // while the other does not.
            piece.product = quarterProduct(prng_, quarter, effective == kHilton);
            piece.stockDestination = side == 1 ? stockA : stockB;
            piece.conformity = side == 1 ? conformityA : conformityB;
            piece.quarter = quarter;

            const std::int64_t entry = Sequences::next(sequences_.stockEntry);
            // Four seconds per piece, held at 86399, the last second of the day, so a large day
            // cannot spill into the next date.
            clock = std::min(clock + 4, 86399);
            tables_.stockEntries.insert(entry, company.code, piece.box, piece.product, kilograms(piece.grams),
                                        sql::null, piece.stockDestination, sql::null, sql::null,
                                        quartering.at(clock), "Q");
            tables_.quarters.insert(Sequences::next(sequences_.quarter), carcass, entry, side, quarterCode(quarter),
                                    kilograms(piece.grams), quartering.date());
            // Pieces kept in stock have their entry but never reach the schedule. The slaughter
            // day is passed, so the earliest shipping day is the quartering day itself.
            if (!keptInStock_.next(prng_)) schedule_.add(shippingDay(day), piece);
        }
    }
}

// Each company has its own draw, so a day may bring no reception, one or several.
void Slaughterhouse::receive(Day day) {
    for (const Company& company : kCompanies)
        if (reception_.next(prng_)) receiveAt(day, company);
}

// Destination, origin and the product of each quarter type are chosen once for the whole
// reception; weights, documents and conformity vary by carcass.
void Slaughterhouse::receiveAt(Day day, const Company& company) {
    const OriginPlant& origin = kOriginPlants[static_cast<std::size_t>(prng_.between(0, kOriginPlants.size() - 1))];
    const std::int64_t reception = Sequences::next(sequences_.reception);
    int destination = 0;
    if (!receptionWithoutDestination_.next(prng_)) {
        static const int candidates[] = {kEU, kChina, kDomesticMarket, kHilton};
        destination = candidates[prng_.weighted({3, 3, 3, 1})];
    }
    const Day slaughtered = day.plus(-prng_.between(1, 3));
    // The same note number goes into the reception and its invoice, which also refers to the
    // reception id.
    const std::int64_t noteNumber = Sequences::next(sequences_.incomingInvoiceNumber);
    tables_.receptions.insert(reception, company.code, day.date(), orNone(destination), origin.sif, origin.legalName,
                              noteNumber);
    tables_.invoices.insert(Sequences::next(sequences_.invoice), company.code, noteNumber, "1", "E", "A",
                            day.at(7 * 3600 + static_cast<int>(prng_.between(0, 3600))), sql::null, reception,
                            sql::null, sql::null);

    std::optional<std::int64_t> lot;
    // One fortieth of the daily heads, but at least two: 400 heads give 10, and 50 heads give 1,
    // raised to 2.
    const int carcasses = std::max(2, headsPerDay_ / 40);
    if (prng_.chance(0.3)) {
        lot = Sequences::next(sequences_.slaughterLot);
        // This counter starts above 900 and keeps rising over days and companies, unlike the daily
        // numbering in slaughterCompany. Without a lot the carcasses carry NULL.
        tables_.slaughterLots.insert(*lot, company.code, slaughtered.date(), ++receptionLotNumber_,
                                     orNone(destination), carcasses);
    }

    int products[3];
    // Item ids are reserved before the loop because pieces and stock entries carry them, while the
    // item rows need the totals that the loop adds up.
    std::int64_t items[3], count[3] = {0, 0, 0}, grams[3] = {0, 0, 0};
    for (Quarter quarter : kQuarters) {
        const auto q = static_cast<int>(quarter);
        products[q] = quarterProduct(prng_, quarter, destination == kHilton);
        items[q] = Sequences::next(sequences_.receptionItem);
    }

    int clock = 8 * 3600;
    for (int i = 0; i < carcasses; ++i) {
        const std::int64_t carcass = Sequences::next(sequences_.carcass);
        std::optional<std::int64_t> document;
        if (prng_.chance(0.5)) {
            document = Sequences::next(sequences_.animalDocument);
            tables_.animalDocuments.insert(*document, sisbovNumber(company, *document, prng_), company.code,
                                           slaughtered.plus(-prng_.between(60, 400)).date());
        }
        // Received carcasses conform to the domestic market, to the reception's destination if it
        // is a real one, and half of them to China. Both sides share the mask.
        std::uint32_t mask = bit(kDomesticMarket);
        if (isRealDestination(destination)) mask |= bit(destination);
        if (prng_.chance(0.5)) mask |= bit(kChina);
        const SideWeights sides[2] = {sideWeights(), sideWeights()};
        const std::optional<std::int64_t> address = prng_.chance(0.5) ? chamberAddress(company.code) : std::nullopt;
        tables_.carcasses.insert(carcass, company.code, lot, slaughtered.date(),
                                 static_cast<int>(prng_.between(1, 1200)), document, earTag(), classification(),
                                 sql::null, sql::null, address, sql::null, kilograms(sides[0].total()),
                                 kilograms(sides[1].total()));
        writeConformity(carcass, 1, mask);
        writeConformity(carcass, 2, mask);

        for (int side = 1; side <= 2; ++side) {
            for (Quarter quarter : kQuarters) {
                const auto q = static_cast<int>(quarter);
                Piece piece;
                piece.carcass = carcass;
                piece.box = Sequences::next(sequences_.quarterBox);
                piece.grams = sides[side - 1].grams[q];
                piece.receptionItem = items[q];
                piece.company = company.code;
                piece.product = products[q];
                // Without a destination the fallback is drawn for each piece, so pieces of one
                // carcass may differ, unlike in slaughterCarcass.
                piece.stockDestination = destination != 0 ? destination : fallbackStockDestination();
                piece.originSif = origin.sif;
                piece.conformity = mask;
                piece.quarter = quarter;
                ++count[q];
                grams[q] += piece.grams;

                const std::int64_t entry = Sequences::next(sequences_.stockEntry);
                clock = std::min(clock + 9, 86399);
                // Only half the stock entries name the origin plant, though the piece itself
                // always does.
                const std::optional<std::string> sif =
                    prng_.chance(0.5) ? std::optional<std::string>(std::to_string(origin.sif)) : std::nullopt;
                tables_.stockEntries.insert(entry, company.code, piece.box, piece.product, kilograms(piece.grams), sif,
                                            piece.stockDestination, sql::null, piece.receptionItem, day.at(clock), "R");
                tables_.quarters.insert(Sequences::next(sequences_.quarter), carcass, entry, side,
                                        quarterCode(quarter), kilograms(piece.grams), day.date());
                schedule_.add(shippingDay(day), piece);
            }
        }
    }
    for (Quarter quarter : kQuarters) {
        const auto q = static_cast<int>(quarter);
        // Each carcass adds two pieces to every item, so 10 carcasses give a count of 20.
        tables_.receptionItems.insert(items[q], reception, products[q], origin.sif, count[q], kilograms(grams[q]));
    }
    // Set after the item rows are inserted, so the id handed out by lastReceptionItem is already
    // in the table.
    lastReceptionItem_ = items[2];
}

// Returns 0 for a lot without destination; otherwise the drawn index is a position in
// kDestinations.
int Slaughterhouse::lotDestination() {
    if (lotWithoutDestination_.next(prng_)) return 0;
    std::vector<int> weights;
    for (const Destination& d : kDestinations) weights.push_back(d.lotWeight);
    return kDestinations[prng_.weighted(weights)].id;
}

// The weights add up to 100 and read as percentages in the order of the candidates.
int Slaughterhouse::downgradeDestination() {
    static const int candidates[] = {kDomesticMarket, kChina, kChile, kHalal, kEU};
    return candidates[prng_.weighted({50, 25, 10, 5, 10})];
}

int Slaughterhouse::fallbackStockDestination() {
    static const int candidates[] = {kDomesticMarket, kChina, kEU};
    return candidates[prng_.weighted({60, 25, 15})];
}

// Kept domestic bit aside, the bits come from separate draws, except that kTraces is drawn only
// after kEU succeeds: 0.85 * 0.9, about 76 percent of traced animals.
std::uint32_t Slaughterhouse::conformity(bool traced, const Lot& lot) {
    std::uint32_t mask = bit(kDomesticMarket);
    if (traced && prng_.chance(0.85)) {
        mask |= bit(kEU);
        if (prng_.chance(0.9)) mask |= bit(kTraces);
    }
    if (traced && (lot.destination == kHilton || prng_.chance(0.2))) mask |= bit(kHilton);
    if (prng_.chance(0.85)) mask |= bit(kChina);
    if (prng_.chance(0.7)) mask |= bit(kChile);
    if (prng_.chance(0.35)) mask |= bit(kUnitedStates);
    if (lot.halal) mask |= bit(kSaudiArabia) | bit(kHalal);
    if (prng_.chance(0.1)) mask |= bit(kRussia);
    if (prng_.chance(0.05)) mask |= bit(kKosher);
    // Whatever the draws gave, the animal conforms to the destination its lot was assigned.
    if (isRealDestination(lot.destination)) mask |= bit(lot.destination);
    return mask;
}

// Clears one random bit but never the domestic market. A mask that is empty or has only that bit
// comes back unchanged, which also keeps pick from seeing an empty list.
std::uint32_t Slaughterhouse::disqualifyOne(std::uint32_t mask) {
    std::vector<int> candidates;
    for (const Destination& d : kDestinations)
        if (d.id != kDomesticMarket && (mask & bit(d.id))) candidates.push_back(d.id);
    if (candidates.empty()) return mask;
    return mask & ~bit(prng_.pick(candidates));
}

// Writes one row per set bit, with side 1 for A and 2 for B; an empty mask writes nothing.
void Slaughterhouse::writeConformity(std::int64_t carcass, int side, std::uint32_t mask) {
    for (const Destination& d : kDestinations)
        if (mask & bit(d.id)) tables_.carcassDestinations.insert(carcass, side, d.id);
}

// The storage layout must have an entry for the company.
std::optional<std::int64_t> Slaughterhouse::chamberAddress(int company) {
    return prng_.pick(storage_.chamberAddresses.at(company));
}

std::optional<std::string> Slaughterhouse::classification() {
    if (prng_.chance(0.01)) return std::nullopt;
    static const char sexes[] = {'M', 'F', 'C'};
    static const char teeth[] = {'0', '2', '4', '6', '8'};
    std::string result;
    // Appended one character at a time, as adding two chars would sum their codes. A result is M2,
    // at 0.55 * 0.30, or 16.5 percent of those classified.
    result += sexes[prng_.weighted({55, 30, 15})];
    result += teeth[prng_.weighted({10, 30, 30, 20, 10})];
    return result;
}

// Zero-padded to six digits, so 42 becomes 000042. Tags are drawn, not counted, and may repeat.
std::string Slaughterhouse::earTag() {
    char text[12];
    std::snprintf(text, sizeof text, "%06lld", static_cast<long long>(prng_.between(1, 999999)));
    return text;
}

Slaughterhouse::SideWeights Slaughterhouse::sideWeights() {
    // A heavier animal has heavier pieces: one size for the side, a little spread per piece.
    const std::int64_t size = prng_.between(0, 1000);
    // Places the piece within its range by the side's size, then shifts it by up to 900 grams. At
    // size 500 a 55000 to 75000 range gives 65000 before the shift; the clamp holds the limits at
    // both ends.
    const auto piece = [&](std::int64_t low, std::int64_t high) {
        const std::int64_t grams = low + (high - low) * size / 1000 + prng_.between(-900, 900);
        return std::clamp(grams, low, high);
    };
    // Callers index this array by the numeric value of Quarter, so the order must follow that
    // enum.
    return {{piece(55000, 75000), piece(45000, 60000), piece(12000, 20000)}};
}

// Seventy percent leave on the next working day and the rest one working day later.
Day Slaughterhouse::shippingDay(Day available) {
    const Day first = available.nextWorkingDay();
    return prng_.chance(0.7) ? first : first.nextWorkingDay();
}

}  // namespace r14::plantdb
