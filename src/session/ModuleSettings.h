#pragma once
// The module's own settings, kept beside the library in "r14.settings" (NAME=VALUE lines):
//   DRIVER         sqlite (embedded plant database, the default), oracle or odbc
//   ROLE PASSWORD  password of the database role TORVA_USER
//   FETCH ROWS     rows asked of a database server per round trip (oracle, odbc); 1000 by default
// The environment variables R14_DRIVER and R14_ROLE_PASSWORD override the file.

#include <QString>

namespace r14::session {

struct ModuleSettings {
    QString driver = QStringLiteral("sqlite");
    QString rolePassword;
    int fetchRows = 1000;
    // The settings file read, or looked for when it does not exist (absolute); empty for
    // settings made in code.
    QString file;
    // What of the file cannot be used (a FETCH ROWS that is no count of rows), told when the
    // module connects: the module loads without a word to say.
    QString problem;

    // Reads the file beside the library (or `path` when given), then the environment.
    static ModuleSettings load(const QString& path = {});
    // Folder of the module's library file (or of the program, when linked in statically).
    static QString moduleFolder();
};

}  // namespace r14::session
