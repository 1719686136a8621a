#include "session/ModuleSettings.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <iterator>

#include "platform/db/SettingsText.h"

namespace r14::session {

namespace {
// Lines whose first character that is not a blank is "#" are comments. A "#" later in a line is
// part of its value (a password may hold one).
QString withoutComments(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
        if (!line.trimmed().startsWith(QLatin1Char('#'))) kept << line;
    return kept.join(QLatin1Char('\n'));
}
}  // namespace

QString ModuleSettings::moduleFolder() {
    // The file this code was loaded from: the module's library (or the program it is linked into).
#if defined(_WIN32)
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH * 4];
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ModuleSettings::moduleFolder), &module)) {
        const DWORD length = GetModuleFileNameW(module, path, static_cast<DWORD>(std::size(path)));
        if (length > 0 && length < std::size(path)) return QFileInfo(QString::fromWCharArray(path, static_cast<int>(length))).absolutePath();
    }
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleSettings::moduleFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

ModuleSettings ModuleSettings::load(const QString& path) {
    ModuleSettings settings;
    QFile file(path.isEmpty() ? moduleFolder() + QStringLiteral("/r14.settings") : path);
    settings.file = QFileInfo(file).absoluteFilePath();
    if (file.open(QIODevice::ReadOnly)) {
        const db::SettingsText text(withoutComments(QString::fromUtf8(file.readAll())));
        // An empty DRIVER= is no driver named: the embedded database, as without the line.
        const QString driver = text.valueOr(QStringLiteral("DRIVER")).trimmed();
        if (!driver.isEmpty()) settings.driver = driver;
        settings.rolePassword = text.valueOr(QStringLiteral("ROLE PASSWORD"));
        const QString rowsText = text.valueOr(QStringLiteral("FETCH ROWS")).trimmed();
        bool ok = false;
        const int rows = rowsText.toInt(&ok);
        if (ok && rows > 0) settings.fetchRows = rows;
        else if (!rowsText.isEmpty())
            settings.problem = QStringLiteral("A linha FETCH ROWS=%1 do arquivo %2 não é um número de linhas maior que zero: "
                                              "corrija-a ou apague-a (sem ela são %3 linhas por vez).")
                                   .arg(rowsText, settings.file)
                                   .arg(settings.fetchRows);
    }
    if (!qEnvironmentVariable("R14_DRIVER").trimmed().isEmpty()) settings.driver = qEnvironmentVariable("R14_DRIVER").trimmed();
    if (qEnvironmentVariableIsSet("R14_ROLE_PASSWORD")) settings.rolePassword = qEnvironmentVariable("R14_ROLE_PASSWORD");
    return settings;
}

}  // namespace r14::session
