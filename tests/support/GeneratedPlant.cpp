/*
 * Connects data holders to plant files for the tests. The connecting function fills in settings
 * and parameters, opens the connection and hands the open holder to its caller; the class first
 * generates a database in its own folder, then connects through that function with the same
 * accounts it generated.
 */
#include "support/GeneratedPlant.h"

namespace r14::test {

std::unique_ptr<session::TGlobal_Library> connectedHolder(const QString& path, const QString& user, const QString& password,
                                                          const QString& rolePassword, int company) {
    session::ModuleSettings settings;
    settings.rolePassword = rolePassword;
    // The same tests run through unixODBC when asked: the SQLite ODBC driver with the plant's
    // functions loaded as an extension.
    const QString extension = qEnvironmentVariable("R14_TEST_PLANT_EXTENSION");
    // One variable decides both the driver and the form of `database`: a full connection string
    // for ODBC, the bare path otherwise. The two must change together.
    const bool odbc = !extension.isEmpty();
    if (odbc) settings.driver = QStringLiteral("odbc");
    auto holder = std::make_unique<session::TGlobal_Library>(nullptr, settings);
    db::ConnectionParams& params = holder->DBXConnection.params();
    params.database = odbc ? QStringLiteral("Driver=%1;Database=%2;LoadExt=%3;StepAPI=1;NoCreat=1")
                                 .arg(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"), path, extension)
                           : path;
    params.userName = user;
    params.password = password;
    params.setExtraParam("DEFAULT COMPANY", QString::number(company));
    holder->DBXConnection.open();
    return holder;
}

// `path_` is built from `dir_`, so `dir_` must stay declared before it. `holder_` comes last and
// is thus destroyed first, before the folder object.
GeneratedPlant::GeneratedPlant(std::uint64_t seed, int headsPerDay, int days) : path_(dir_.path("generated.db")) {
    plantdb::GeneratorOptions options;
    options.seed = seed;
    options.headsPerDay = headsPerDay;
    options.days = days;
    options.userName = "R14GERADO";
    options.userPassword = "senha-gerada";
    options.rolePassword = "papel-gerado";
    plantdb::generatePlant(path_.toStdString(), options);
    holder_ = connectedHolder(path_, QString::fromStdString(options.userName), QString::fromStdString(options.userPassword),
                              QString::fromStdString(options.rolePassword));
}

}  // namespace r14::test
