/*
 * Fills the register tables from the catalog's constant arrays and creates the database's
 * accounts. writeCatalog inserts the arrays table by table and gathers the storage addresses it
 * makes into the StorageLayout it returns. writeAccounts hashes each password over a salt drawn
 * from the caller's generator, so the order of its calls decides which account gets which salt.
 */
#include "plant_db/CatalogWriter.h"

#include <cstdio>

#include "plant_db/CompanyLogo.h"
#include "plant_db/PasswordHash.h"
#include "plant_db/PlantCatalog.h"

namespace r14::plantdb {

using namespace catalog;

namespace {

std::optional<int> nonZero(int value) { return value == 0 ? std::nullopt : std::optional<int>(value); }

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Each call moves the generator on by sixteen draws and keeps the low byte of each.
std::string salt(Prng& source) {
    std::string bytes(16, '\0');
    for (char& byte : bytes) byte = static_cast<char>(source.next() & 0xff);
    return bytes;
}

}  // namespace

StorageLayout writeCatalog(PlantTables& t) {
    t.configuration.insert("P", "14.2.7");

    for (const Company& c : kCompanies) {
        // Declared ahead of the branch because the BlobRef below only points into this string,
        // which must still exist during the insert.
        const std::string logo = c.hasLogo ? companyLogoBmp("VA") : std::string();
        if (c.hasLogo)
            t.companies.insert(c.code, c.legalName, c.shortName, c.cnpj, c.address, c.city, c.state, c.sif,
                               sql::BlobRef{logo.data(), logo.size()});
        else
            t.companies.insert(c.code, c.legalName, c.shortName, c.cnpj, c.address, c.city, c.state, c.sif, sql::null);
        t.parameters.insert(c.code, c.reportEmissionDate, c.sideDisqualification);
    }

    for (const ProductionLine& l : kProductionLines)
        t.productionLines.insert(l.id, l.company, l.description, l.active, l.processType, nonZero(l.sif), l.place);

    // nonZero would be wrong here: reference 0 is a real value (family 41), and only kNoReference
    // becomes NULL.
    for (const Family& f : kFamilies)
        t.families.insert(f.id, f.code, f.description, f.active, f.reference == kNoReference ? std::nullopt
                                                                                            : std::optional<int>(f.reference));

    // Row ids run from 1 and advance only for materials that have a family: 420001 gets 12, 490001
    // gets no row and 510009 gets 13.
    std::int64_t familyMaterial = 0;
    for (const Material& m : kMaterials) {
        t.materials.insert(m.code, m.description, "KG", m.active);
        if (m.family != 0) t.familyMaterials.insert(++familyMaterial, m.family, m.code);
    }

    for (const Product& p : kProducts) t.products.insert(p.id, p.code, p.description, p.material, "KG", p.active);

    for (const Destination& d : kDestinations)
        t.destinations.insert(d.id, d.acronym, d.description, d.active, d.traceabilityClass);

    StorageLayout layout;
    for (const Chamber& c : kChambers) {
        t.chambers.insert(c.id, c.company, c.number, c.code, c.description, 1);
        for (int rail = 1; rail <= c.rails; ++rail) {
            // Chamber 101, rail 8 becomes 10108. The ids stay unique as long as no chamber has 100
            // rails or more.
            const std::int64_t id = static_cast<std::int64_t>(c.id) * 100 + rail;
            t.storageAddresses.insert(id, c.id, c.company,
                                      "CÂMARA " + twoDigits(c.number) + " - TRILHO " + twoDigits(rail), 1);
            layout.chamberAddresses[c.company].push_back(id);
        }
    }
    // One address per company outside the chambers, hence the NULL chamber. Ids 90001 and 90003
    // lie above the highest rail id, 30410.
    for (const Company& c : kCompanies) {
        const std::int64_t id = 90000 + c.code;
        t.storageAddresses.insert(id, sql::null, c.code, "PLATAFORMA DE EXPEDIÇÃO", 1);
        layout.dockAddress[c.code] = id;
    }

    for (const Customer& c : customers())
        t.customers.insert(c.code, c.legalName, c.tradeName, c.document, c.city, c.state, c.active);
    return layout;
}

void writeAccounts(PlantTables& t, const GeneratorOptions& options, Day created, Prng& saltSource) {
    const auto account = [&](const std::string& name, const std::string& password) {
        const PasswordHash hash = hashPassword(password, salt(saltSource));
        t.users.insert(name, hash.saltHex, hash.hashHex, hash.iterations, created.date());
    };
    const std::string& secondPassword =
        options.secondUserPassword.empty() ? options.userPassword : options.secondUserPassword;
    // Salts are drawn in the order user, second user, role; another order would change all the
    // stored hashes that depend on it.
    account(options.userName, options.userPassword);
    account(options.secondUserName, secondPassword);

    const PasswordHash role = hashPassword(options.rolePassword, salt(saltSource));
    t.roles.insert("TORVA_USER", role.saltHex, role.hashHex, role.iterations);

    // The first user may work in all companies, the second just in the first of the table, company
    // 1.
    for (const Company& c : kCompanies) t.userCompanies.insert(options.userName, c.code);
    t.userCompanies.insert(options.secondUserName, kCompanies.front().code);
}

}  // namespace r14::plantdb
