#pragma once
// The state of one logged-on connection: who is connected, the enabled roles, the language and
// format parameters, the working company, and the lookups the plant's functions answer with.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "plant_db/PlantDatabase.h"
#include "plant_db/PlantLookups.h"
#include "plant_db/Sqlite.h"

namespace r14::plantdb {

class Session {
public:
    Session(sql::sqlite3* db, std::string userName);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& userName() const { return userName_; }

    // TORVA.PKG_TORVA: the company the user works with; none until one is set.
    std::optional<std::int64_t> workingCompany() const { return workingCompany_; }
    void setWorkingCompany(std::optional<std::int64_t> company) { workingCompany_ = company; }

    void enableRole(const std::string& role) { roles_.insert(role); }

    // TORVA.SET_NLS_PARAMETERS: the plant's language and formats (dates as DD/MM/YYYY).
    void applyPlantNlsParameters();

    CompanyRights& companyRights() { return companyRights_; }
    OrderInvoices& orderInvoices() { return orderInvoices_; }
    DestinationConformity& destinationConformity() { return destinationConformity_; }

    // The connection is closing: its statements must go first.
    void releaseStatements();

    SessionInfo info() const;

private:
    sql::sqlite3* db_;
    std::string userName_;
    std::optional<std::int64_t> workingCompany_;
    std::set<std::string> roles_;
    std::map<std::string, std::string> nls_;
    CompanyRights companyRights_;
    OrderInvoices orderInvoices_;
    DestinationConformity destinationConformity_;
};

// The session each logged-on connection has, by connection handle. A session leaves the registry
// when it is destroyed (the connection closed, or logged on again).
namespace session_registry {
void enter(sql::sqlite3* db, Session* session);
void leave(sql::sqlite3* db, const Session* session);
void releaseStatements(sql::sqlite3* db);
std::optional<SessionInfo> info(sql::sqlite3* db);
}  // namespace session_registry

}  // namespace r14::plantdb
