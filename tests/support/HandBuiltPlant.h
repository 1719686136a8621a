#pragma once
// A plant written by hand, piece by piece, so that every row the report and legend queries
// return can be written down in the test beforehand.

#include <QString>
#include <memory>

#include "session/U_Global_Library.h"
#include "support/TempDir.h"

namespace r14::test {

class HandBuiltPlant {
public:
    HandBuiltPlant();
    // The data holder connected to the plant as the module connects to it.
    session::TGlobal_Library& session() { return *holder_; }
    // Another data holder connected to the same plant, as a module freshly loaded with this
    // DEFAULT COMPANY setting.
    std::unique_ptr<session::TGlobal_Library> freshSession(const QString& defaultCompany) const;

private:
    TempDir dir_;
    QString path_;
    std::unique_ptr<session::TGlobal_Library> holder_;
};

}  // namespace r14::test
