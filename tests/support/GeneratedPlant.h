#pragma once
// A small generated plant, connected the way the module connects: for tests that check the
// report's data against what the generator wrote, without writing every row down by hand.

#include <QString>
#include <memory>

#include "plant_db/PlantDatabase.h"
#include "session/U_Global_Library.h"
#include "support/TempDir.h"

namespace r14::test {

// A data holder connected to the plant file `path` with `user`, `password` and the role's
// password, working for `company`.
std::unique_ptr<session::TGlobal_Library> connectedHolder(const QString& path, const QString& user, const QString& password,
                                                          const QString& rolePassword, int company = 1);

class GeneratedPlant {
public:
    // `headsPerDay` head slaughtered on `days` working days from 02/11/2026.
    GeneratedPlant(std::uint64_t seed, int headsPerDay, int days);
    session::TGlobal_Library& session() { return *holder_; }
    const QString& path() const { return path_; }

private:
    TempDir dir_;
    QString path_;
    std::unique_ptr<session::TGlobal_Library> holder_;
};

}  // namespace r14::test
