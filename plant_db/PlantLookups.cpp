/*
 * Answers the repeated questions of a query's rows about company rights, order invoices and
 * slaughter destinations, with statements prepared once and, except for the rights, answers kept
 * in memory. Before it uses a kept answer, a lookup asks its DataStamp whether the data may have
 * moved, and drops what it holds if so. DestinationConformity combines a carcass's conforming
 * sides with the destinations lost by a stock entry, and takes the names from DestinationNames.
 * Returned references and pointers lead into these stores, so they must be used before the next
 * call.
 */
#include "plant_db/PlantLookups.h"

#include <algorithm>
#include <cctype>

namespace r14::plantdb {

namespace {

// The text counts only on the first call, so a statement member must be passed with the same text
// each time.
void prepareOnce(sql::Statement& statement, sql::sqlite3* db, std::string_view text) {
    if (!statement) statement = sql::Statement(db, text, true);
}

// Answers kept at most, beyond which they are dropped (a plant's whole history asked at once).
constexpr std::size_t kKeptAnswers = std::size_t{1} << 18;
// Disqualifications kept in memory at most; a plant with more reads each stock entry's.
constexpr std::int64_t kKeptDisqualifications = std::int64_t{1} << 16;

}  // namespace

// Compares and records in one step: after a true, the next call gives false if nothing changed.
// Each cache therefore needs its own stamp and must drop its answers on every true.
bool DataStamp::moved() {
    // Answers are kept only inside a read transaction. Outside one (a statement that reads no
    // table) another connection's commit is not seen yet; inside a write transaction a rollback
    // takes back changes without a trace in either count.
    if (sqlite_api::sqlite3_txn_state(db_, "main") != SQLITE_TXN_READ) {
        // Forgetting the stamp makes the first call of the next read transaction return true even
        // if both counts are unchanged.
        last_.reset();
        return true;
    }
    unsigned version = 0;
    // The data version reveals commits of other connections, and the total of changes reveals rows
    // this connection wrote itself.
    sqlite_api::sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    const std::pair<unsigned, std::int64_t> now{version, sqlite_api::sqlite3_total_changes64(db_)};
    if (last_ == now) return false;
    last_ = now;
    return true;
}

// The existence of a row is the right. Nothing is kept, so each call sees the current table.
bool CompanyRights::allows(std::int64_t company) {
    prepareOnce(statement_, db_,
                R"(SELECT 1 FROM "TORVA.USUARIO_EMPRESA" WHERE NOME_USUARIO = ?1 AND CODIGO_EMPRESA = ?2)");
    // Resets the statement on every way out, also on an exception; left on a row, it would hold
    // its read transaction open and refuse new bindings.
    sql::ResetOnExit reset(statement_);
    statement_.bind(1, userName_);
    statement_.bind(2, company);
    return statement_.step();
}

// Orders without an invoice are kept too, as an empty optional, so they are not queried again.
// Among several matching notes the latest issue date wins, and on the same date the higher ID.
const std::optional<std::string>& OrderInvoices::invoiceNumber(std::int64_t order) {
    if (stamp_.moved() || answers_.size() >= kKeptAnswers) answers_.clear();
    if (const auto kept = answers_.find(order); kept != answers_.end()) return kept->second;
    prepareOnce(statement_, db_, R"(
        SELECT NUMERO_NOTA
          FROM "TORVA_FIS.NOTA_FISCAL"
         WHERE SEQUENCIAL_PEDIDO = ?1 AND TIPO_NOTA = 'S' AND SITUACAO = 'A'
         ORDER BY DATA_EMISSAO DESC, ID_NOTA_FISCAL DESC
         LIMIT 1)");
    sql::ResetOnExit reset(statement_);
    statement_.bind(1, order);
    std::optional<std::string> number;
    if (statement_.step() && !statement_.isNull(0)) number = statement_.text(0);
    return answers_.emplace(order, std::move(number)).first->second;
}

// Ignores case, outer blanks and the order of the letters: " ba " means both sides, while "AA" or
// an empty text gives no value.
std::optional<CarcassSides> parseCarcassSides(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string upper;
    for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "A") return CarcassSides::A;
    if (upper == "B") return CarcassSides::B;
    if (upper == "AB" || upper == "BA") return CarcassSides::Both;
    return std::nullopt;
}

const std::string* DestinationNames::activeName(std::int64_t destination) {
    refresh();
    // The binary search relies on the ORDER BY in refresh(). An inactive destination was never
    // loaded, so it gives a null pointer just like an unknown one.
    const auto found = std::lower_bound(names_.begin(), names_.end(), destination,
                                        [](const auto& entry, std::int64_t id) { return entry.first < id; });
    return found != names_.end() && found->first == destination ? &found->second : nullptr;
}

void DestinationNames::refresh() {
    if (!stamp_.moved()) return;
    // COALESCE passes over NULL but not over an empty text, which is why compute() also tests for
    // empty names.
    prepareOnce(statement_, db_, R"(
        SELECT ID_DESTINO_ABATE, COALESCE(CLASSIFICACAO_RASTREABILIDADE, SIGLA, DESCRICAO)
          FROM "TORVA_PEC.DESTINO_ABATE"
         WHERE ATIVO = 1
         ORDER BY ID_DESTINO_ABATE)");
    sql::ResetOnExit reset(statement_);
    names_.clear();
    while (statement_.step()) names_.emplace_back(statement_.integer(0), statement_.text(1));
}

const std::optional<std::string>& DestinationConformity::destinations(std::int64_t carcass, CarcassSides sides,
                                                                       std::optional<std::int64_t> stockEntry) {
    // The stamp is asked first so that it is brought up to date on every call, whatever the sizes
    // are.
    if (stamp_.moved() || answers_.size() >= kKeptAnswers || texts_.size() >= kKeptAnswers) forget();
    const std::vector<std::int64_t>* lost = nullptr;
    if (stockEntry) {
        // An entry without disqualifications leaves `lost` null and so shares the kept answer of
        // its carcass.
        if (keepsDisqualifications()) {
            const auto found = lost_->find(*stockEntry);
            if (found != lost_->end()) lost = &found->second;
        } else {
            prepareOnce(disqualifications_, db_, R"(
                SELECT ID_DESTINO_ABATE FROM "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA" WHERE ID_LOTE_ENTRADA = ?1)");
            sql::ResetOnExit reset(disqualifications_);
            disqualifications_.bind(1, *stockEntry);
            entryLost_.clear();
            while (disqualifications_.step()) entryLost_.push_back(disqualifications_.integer(0));
            if (!entryLost_.empty()) lost = &entryLost_;
        }
    }
    // This answer depends on the stock entry, so it must not enter the store keyed by carcass and
    // sides. The next such call overwrites it.
    if (lost) {
        uncached_ = compute(carcass, sides, *lost);
        return uncached_;
    }
    // One slot for each value of `sides`, used as an index from 0 to 2; -1 marks a slot not
    // computed yet.
    std::int32_t& index = answers_.try_emplace(carcass, std::array<std::int32_t, 3>{-1, -1, -1})
                              .first->second[static_cast<std::size_t>(sides)];
    if (index < 0) {
        std::optional<std::string> text = compute(carcass, sides, {});
        // Equal texts are stored once and shared by index. The empty key can stand for "no value"
        // because compute() never returns an empty text.
        const auto [kept, added] =
            textIndexes_.try_emplace(text.value_or(std::string()), static_cast<std::int32_t>(texts_.size()));
        if (added) texts_.push_back(std::move(text));
        index = kept->second;
    }
    return texts_[static_cast<std::size_t>(index)];
}

// The indexes in `answers_` point into `texts_`, so these stores must be emptied together.
void DestinationConformity::forget() {
    answers_.clear();
    texts_.clear();
    textIndexes_.clear();
    lost_.reset();
    lostRead_ = false;
}

bool DestinationConformity::keepsDisqualifications() {
    if (!lostRead_) {
        // Set before reading, so a table that is too large is not read again until forget().
        lostRead_ = true;
        sql::Statement all(db_, R"(
            SELECT ID_LOTE_ENTRADA, ID_DESTINO_ABATE FROM "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA" LIMIT ?1)");
        // One row over the limit is enough to notice the excess: 65536 rows are kept, the 65537th
        // makes it give up.
        all.bind(1, kKeptDisqualifications + 1);
        std::unordered_map<std::int64_t, std::vector<std::int64_t>> read;
        std::int64_t rows = 0;
        while (all.step()) {
            if (++rows > kKeptDisqualifications) return false;
            read[all.integer(0)].push_back(all.integer(1));
        }
        lost_ = std::move(read);
    }
    return lost_.has_value();
}

std::optional<std::string> DestinationConformity::compute(std::int64_t carcass, CarcassSides sides,
                                                          const std::vector<std::int64_t>& lost) {
    // The sides conforming to each destination (bit 1: A, bit 2: B).
    std::vector<std::pair<std::int64_t, unsigned>> conforming;
    {
        prepareOnce(conformity_, db_, R"(
            SELECT ID_DESTINO_ABATE, BANDA
              FROM "TORVA_PEC.REGISTRO_ABATE_DESTINO"
             WHERE ID_REGISTRO_ABATE = ?1)");
        sql::ResetOnExit reset(conformity_);
        conformity_.bind(1, carcass);
        while (conformity_.step()) {
            const std::int64_t destination = conformity_.integer(0);
            const std::int64_t side = conformity_.integer(1);
            // Another side value gives no bit, so that row alone can never satisfy a request.
            const unsigned bit = side == 1 ? 1u : side == 2 ? 2u : 0u;
            const auto found = std::find_if(conforming.begin(), conforming.end(),
                                            [&](const auto& entry) { return entry.first == destination; });
            if (found != conforming.end()) found->second |= bit;
            else conforming.emplace_back(destination, bit);
        }
    }
    if (conforming.empty()) return std::nullopt;

    // Sorting by destination ID makes the joined text independent of the order in which the rows
    // arrive.
    std::sort(conforming.begin(), conforming.end());
    const unsigned wanted = sides == CarcassSides::A ? 1u : sides == CarcassSides::B ? 2u : 3u;
    std::string joined;
    for (const auto& [destination, sidesConforming] : conforming) {
        // Every wanted side must conform. A destination with side A only holds 1: asked for both,
        // 1 & 3 is 1, not 3, and it is left out; asked for A, it stays.
        if ((sidesConforming & wanted) != wanted) continue;
        if (std::find(lost.begin(), lost.end(), destination) != lost.end()) continue;
        const std::string* name = names_.activeName(destination);
        if (!name || name->empty()) continue;
        if (!joined.empty()) joined += " / ";
        joined += *name;
    }
    if (joined.empty()) return std::nullopt;
    return joined;
}

}  // namespace r14::plantdb
