#include "session/ModuleSettings.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/db/SettingsText.h"

namespace r14::session {

QString ModuleSettings::moduleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleSettings::moduleFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

ModuleSettings ModuleSettings::load(const QString& path) {
    ModuleSettings settings;
    QFile file(path.isEmpty() ? moduleFolder() + QStringLiteral("/r14.settings") : path);
    settings.file = QFileInfo(file).absoluteFilePath();
    if (file.open(QIODevice::ReadOnly)) {
        const db::SettingsText text(QString::fromUtf8(file.readAll()));
        settings.driver = text.valueOr(QStringLiteral("DRIVER"), settings.driver).trimmed();
        settings.rolePassword = text.valueOr(QStringLiteral("ROLE PASSWORD"));
        bool ok = false;
        const int rows = text.valueOr(QStringLiteral("FETCH ROWS")).trimmed().toInt(&ok);
        if (ok && rows > 0) settings.fetchRows = rows;
    }
    if (qEnvironmentVariableIsSet("R14_DRIVER")) settings.driver = qEnvironmentVariable("R14_DRIVER");
    if (qEnvironmentVariableIsSet("R14_ROLE_PASSWORD")) settings.rolePassword = qEnvironmentVariable("R14_ROLE_PASSWORD");
    return settings;
}

}  // namespace r14::session
