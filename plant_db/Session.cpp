/*
 * Keeps the state of a logged-on connection and a process-wide map from connection handle to
 * session, so code holding only the handle can reach it. A session starts with Oracle's default
 * NLS values and is overlaid with the plant's on request. The map holds plain pointers and owns
 * nothing: enter() stores one and the session's destructor takes it out. Its four functions lock
 * the same mutex.
 */
#include "plant_db/Session.h"

#include <mutex>
#include <unordered_map>

namespace r14::plantdb {

namespace {

// What an Oracle session starts with before the plant sets its own parameters.
const std::map<std::string, std::string>& oracleDefaultNls() {
    static const std::map<std::string, std::string> values = {
        {"NLS_DATE_FORMAT", "DD-MON-RR"},  {"NLS_DATE_LANGUAGE", "AMERICAN"},
        {"NLS_LANGUAGE", "AMERICAN"},      {"NLS_NUMERIC_CHARACTERS", ".,"},
        {"NLS_SORT", "BINARY"},            {"NLS_TERRITORY", "AMERICA"},
        {"NLS_TIMESTAMP_FORMAT", "DD-MON-RR HH.MI.SSXFF AM"},
    };
    return values;
}

const std::map<std::string, std::string>& plantNls() {
    static const std::map<std::string, std::string> values = {
        {"NLS_DATE_FORMAT", "DD/MM/YYYY"},
        {"NLS_DATE_LANGUAGE", "BRAZILIAN PORTUGUESE"},
        {"NLS_LANGUAGE", "BRAZILIAN PORTUGUESE"},
        {"NLS_NUMERIC_CHARACTERS", ".,"},
        {"NLS_SORT", "BINARY"},
        {"NLS_TERRITORY", "BRAZIL"},
        {"NLS_TIMESTAMP_FORMAT", "DD/MM/YYYY HH24:MI:SS"},
    };
    return values;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<sql::sqlite3*, Session*> sessions;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

// companyRights_ copies the userName_ member, not the moved-from parameter, so userName_ must stay
// declared before it in the class.
Session::Session(sql::sqlite3* db, std::string userName)
    : db_(db),
      userName_(std::move(userName)),
      nls_(oracleDefaultNls()),
      companyRights_(db, userName_),
      orderInvoices_(db),
      destinationConformity_(db) {}

// Leaving first, while the members are still alive, means no lookup by handle reaches a
// half-destroyed session.
Session::~Session() { session_registry::leave(db_, this); }

void Session::applyPlantNlsParameters() {
    for (const auto& [name, value] : plantNls()) nls_[name] = value;
}

void Session::releaseStatements() {
    companyRights_.release();
    orderInvoices_.release();
    destinationConformity_.release();
}

SessionInfo Session::info() const {
    return {userName_, workingCompany_, std::vector<std::string>(roles_.begin(), roles_.end()), nls_};
}

namespace session_registry {

void enter(sql::sqlite3* db, Session* session) {
    std::lock_guard lock(registry().mutex);
    registry().sessions[db] = session;
}

void leave(sql::sqlite3* db, const Session* session) {
    std::lock_guard lock(registry().mutex);
    const auto found = registry().sessions.find(db);
    // After a new logon the handle may already map to the newer session; comparing pointers keeps
    // the older one's destructor from removing that entry.
    if (found != registry().sessions.end() && found->second == session) registry().sessions.erase(found);
}

void releaseStatements(sql::sqlite3* db) {
    std::lock_guard lock(registry().mutex);
    const auto found = registry().sessions.find(db);
    // Runs with the mutex held, so nothing it calls may come back into this registry: std::mutex
    // is not recursive.
    if (found != registry().sessions.end()) found->second->releaseStatements();
}

std::optional<SessionInfo> info(sql::sqlite3* db) {
    std::lock_guard lock(registry().mutex);
    const auto found = registry().sessions.find(db);
    if (found == registry().sessions.end()) return std::nullopt;
    // The copy is made under the lock and stays valid after the session is gone.
    return found->second->info();
}

}  // namespace session_registry

}  // namespace r14::plantdb
