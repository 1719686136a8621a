#pragma once
// What the plant's database functions look up, one class per question. Each keeps its prepared
// statement for the life of the connection; release() finalizes it (it is prepared again if asked).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plant_db/Sqlite.h"

namespace r14::plantdb {

// TORVA.PERMISSAO_EMPRESA: may the connected user work with a company?
class CompanyRights {
public:
    CompanyRights(sql::sqlite3* db, std::string userName) : db_(db), userName_(std::move(userName)) {}
    bool allows(std::int64_t company);
    void release() { statement_.finalize(); }

private:
    sql::sqlite3* db_;
    std::string userName_;
    sql::Statement statement_;
};

// TORVA_VEN.NOTAS_PEDIDO: the number of the order's outgoing invoice. An order billed more than once
// (the earlier invoice cancelled) answers with its latest authorized invoice; none, no answer.
class OrderInvoices {
public:
    explicit OrderInvoices(sql::sqlite3* db) : db_(db) {}
    std::optional<std::string> invoiceNumber(std::int64_t order);
    void release() { statement_.finalize(); }

private:
    sql::sqlite3* db_;
    sql::Statement statement_;
};

// Which side(s) of a carcass CONCATENA_DESTINO is asked about: 'A', 'B', or 'AB' for the whole
// carcass (a destination counts only when both sides conform to it).
enum class CarcassSides { A, B, Both };
std::optional<CarcassSides> parseCarcassSides(std::string_view text);  // trims, case-insensitive

// The active slaughter destinations by id, with the name the conformity text shows for each (its
// traceability classification, or acronym, or description). Few rows, kept in memory and read again
// whenever the database file changed since (SQLITE_FCNTL_DATA_VERSION, which counts this
// connection's commits and those of others).
class DestinationNames {
public:
    explicit DestinationNames(sql::sqlite3* db) : db_(db) {}
    const std::string* activeName(std::int64_t destination);  // nullptr: inactive or unknown
    void release() { statement_.finalize(); }

private:
    void refresh();

    sql::sqlite3* db_;
    sql::Statement statement_;
    std::vector<std::pair<std::int64_t, std::string>> names_;  // by id
    std::optional<unsigned> loadedVersion_;
};

// TORVA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO: the active destinations the carcass side(s) conform
// to, less those the shipped stock entry was disqualified from, in destination order, joined by
// " / ". No answer when none.
class DestinationConformity {
public:
    explicit DestinationConformity(sql::sqlite3* db) : db_(db), names_(db) {}
    std::optional<std::string> destinations(std::int64_t carcass, CarcassSides sides,
                                            std::optional<std::int64_t> stockEntry);
    void release() {
        conformity_.finalize();
        disqualifications_.finalize();
        names_.release();
    }

private:
    sql::sqlite3* db_;
    sql::Statement conformity_;
    sql::Statement disqualifications_;
    DestinationNames names_;
};

}  // namespace r14::plantdb
