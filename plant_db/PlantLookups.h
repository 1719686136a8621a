#pragma once
// What the plant's database functions look up, one class per question. Each keeps its prepared
// statement for the life of the connection; release() finalizes it (it is prepared again if asked).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plant_db/Sqlite.h"

namespace r14::plantdb {

// Whether what the lookups read may have changed: another connection's commit changes the file's
// data version (SQLITE_FCNTL_DATA_VERSION), this connection's own writes its change count. Inside
// one read transaction (a statement of the report, and the next ones while the file stays) the
// answers a lookup keeps stay valid; anywhere else they are asked again.
class DataStamp {
public:
    explicit DataStamp(sql::sqlite3* db) : db_(db) {}
    // True on the first call and whenever the data may have changed since the previous one.
    bool moved();

private:
    sql::sqlite3* db_;
    std::optional<std::pair<unsigned, std::int64_t>> last_;
};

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
// The report asks it once per shipped piece, so answers are kept per order while the data stays.
class OrderInvoices {
public:
    explicit OrderInvoices(sql::sqlite3* db) : db_(db), stamp_(db) {}
    const std::optional<std::string>& invoiceNumber(std::int64_t order);
    void release() {
        statement_.finalize();
        answers_.clear();
    }

private:
    sql::sqlite3* db_;
    sql::Statement statement_;
    DataStamp stamp_;
    std::unordered_map<std::int64_t, std::optional<std::string>> answers_;
};

// Which side(s) of a carcass CONCATENA_DESTINO is asked about: 'A', 'B', or 'AB' for the whole
// carcass (a destination counts only when both sides conform to it).
enum class CarcassSides { A, B, Both };
std::optional<CarcassSides> parseCarcassSides(std::string_view text);  // trims, case-insensitive

// The active slaughter destinations by id, with the name the conformity text shows for each (its
// traceability classification, or acronym, or description). Few rows, kept in memory and read again
// whenever the data may have changed since.
class DestinationNames {
public:
    explicit DestinationNames(sql::sqlite3* db) : db_(db), stamp_(db) {}
    const std::string* activeName(std::int64_t destination);  // nullptr: inactive or unknown
    void release() { statement_.finalize(); }

private:
    void refresh();

    sql::sqlite3* db_;
    sql::Statement statement_;
    DataStamp stamp_;
    std::vector<std::pair<std::int64_t, std::string>> names_;  // by id
};

// TORVA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO: the active destinations the carcass side(s) conform
// to, less those the shipped stock entry was disqualified from, in destination order, joined by
// " / ". No answer when none.
//
// The report asks once per shipped piece: a carcass' answer per side is kept while the data stays,
// and so are the plant's disqualifications (few: the pieces that lost a destination on the way
// out), unless there are too many to keep, when each entry's are read as it is asked about.
class DestinationConformity {
public:
    explicit DestinationConformity(sql::sqlite3* db) : db_(db), names_(db), stamp_(db) {}
    const std::optional<std::string>& destinations(std::int64_t carcass, CarcassSides sides,
                                                   std::optional<std::int64_t> stockEntry);
    void release() {
        conformity_.finalize();
        disqualifications_.finalize();
        names_.release();
        forget();
    }

private:
    void forget();
    bool keepsDisqualifications();
    std::optional<std::string> compute(std::int64_t carcass, CarcassSides sides, const std::vector<std::int64_t>& lost);

    sql::sqlite3* db_;
    sql::Statement conformity_;
    sql::Statement disqualifications_;
    DestinationNames names_;
    DataStamp stamp_;
    // Answers with nothing lost, by carcass and sides asked (A, B, both): an index into texts_, -1
    // while not asked. Few distinct texts, many carcasses.
    std::unordered_map<std::int64_t, std::array<std::int32_t, 3>> answers_;
    std::vector<std::optional<std::string>> texts_;
    std::unordered_map<std::string, std::int32_t> textIndexes_;
    // The destinations each disqualified stock entry lost; none when too many to keep.
    std::optional<std::unordered_map<std::int64_t, std::vector<std::int64_t>>> lost_;
    bool lostRead_ = false;
    std::vector<std::int64_t> entryLost_;
    std::optional<std::string> uncached_;
};

}  // namespace r14::plantdb
