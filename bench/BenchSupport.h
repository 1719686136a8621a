#pragma once
// What the benchmark programs share: the process's peak memory and a data holder connected to a
// plant file with the plant's and the module's settings files.

#include <sys/resource.h>

#include <time.h>

#include <QFile>
#include <QString>
#include <memory>
#include <stdexcept>

#include "platform/db/SettingsText.h"
#include "session/U_Global_Library.h"

namespace r14::bench {

inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Processor time of the process so far: what the work costs, whatever else the machine runs.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// `moduleSettings` may be empty: the module's defaults then hold.
inline std::unique_ptr<session::TGlobal_Library> connectPlant(const QString& plant, const QString& plantSettings,
                                                              const QString& moduleSettings) {
    QFile settingsFile(plantSettings);
    if (!settingsFile.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + plantSettings.toStdString());
    const db::SettingsText settings(QString::fromUtf8(settingsFile.readAll()));
    auto holder = std::make_unique<session::TGlobal_Library>(nullptr, session::ModuleSettings::load(moduleSettings));
    db::ConnectionParams& params = holder->DBXConnection.params();
    params.database = plant;
    params.userName = settings.valueOr("USER NAME");
    params.password = settings.valueOr("PASSWORD");
    params.setExtraParam("DEFAULT COMPANY", settings.valueOr("DEFAULT COMPANY"));
    holder->DBXConnection.open();
    return holder;
}

}  // namespace r14::bench
