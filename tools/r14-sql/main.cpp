// r14-sql: runs one Oracle statement through the dialect adapter against an embedded plant
// database (or any plain SQLite file) and prints the rows as tab-separated text.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>
#include <iostream>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SettingsText.h"
#include "platform/db/SqliteStatements.h"
#include "platform/db/oracle/OracleDialect.h"
#include "session/U_Global_Library.h"

using namespace r14::db;

namespace {

// Gathers the options, one statement and its assignments, then either prints the statement as
// translated for SQLite or runs it. Translating opens no session; at most it reads column types
// from the database file. A run uses a plain connection or the one inside the data holder, and
// from there on both are treated alike. The two ways share the code that binds values to
// parameters. Rows are printed only when the statement begins like a query.
const char* kUsage =
    "usage: r14-sql --db FILE [--plain] [--settings FILE] [--company N] (-f FILE.sql | STATEMENT) [NAME[:TYPE]=VALUE ...]\n"
    "  --db FILE        the database file (an embedded plant database unless --plain)\n"
    "  --plain          a plain SQLite file: no logon, no plant functions\n"
    "  --settings FILE  NAME=VALUE lines with USER NAME and PASSWORD for the plant's logon\n"
    "                   (default: the environment variables R14_USER and R14_PASSWORD)\n"
    "  --company N      working company of the session\n"
    "  --module-settings FILE  the module's settings (ROLE PASSWORD); default: r14.settings in the\n"
    "                   library folder lib/ of the build, or $R14_ROLE_PASSWORD\n"
    "  --translate      print the SQLite statement the adapter makes of it and stop (with --db, by\n"
    "                   the database's column types and the binds' types, as a run would)\n"
    "  TYPE             text, int, float, date (dd/mm/yyyy), datetime (dd/mm/yyyy hh:mm:ss) or null;\n"
    "                   without it the value's form decides\n";

// Lets main tell a wrong call, answered with the usage and status 2, from a failure while running,
// answered with status 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An explicit type switches off the guess from the value's form: CODE=007 is bound as the integer
// 7, CODE:text=007 as the text "007".
void bind(Param& param, const QString& type, const QString& value) {
    static const QRegularExpression integer(QStringLiteral(R"(^-?\d+$)"));
    static const QRegularExpression decimal(QStringLiteral(R"(^-?\d+\.\d+$)"));
    static const QRegularExpression date(QStringLiteral(R"(^\d\d/\d\d/\d{4}$)"));
    static const QRegularExpression dateTime(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d(:\d\d)?$)"));
    auto asDateTime = [&](const QString& text) {
        // "dd/MM/yyyy HH:mm" is 16 characters long, so a longer text must carry seconds.
        QDateTime v = QDateTime::fromString(text, text.size() > 16 ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                                   : QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!v.isValid()) throw UsageError("invalid date-time for " + param.name().toStdString());
        return v;
    };
    // The patterns above check only the form. 31/02/2024 is taken for a date and then refused
    // here; it does not fall back to text.
    auto asDate = [&](const QString& text) {
        const QDate v = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!v.isValid()) throw UsageError("invalid date for " + param.name().toStdString());
        return v;
    };
    QString kind = type;
    if (kind.isEmpty()) {
        // NAME= without a type binds null, while NAME:text= goes through setAsString with an empty
        // value.
        if (value.isEmpty()) kind = QStringLiteral("null");
        else if (integer.match(value).hasMatch()) kind = QStringLiteral("int");
        else if (decimal.match(value).hasMatch()) kind = QStringLiteral("float");
        else if (date.match(value).hasMatch()) kind = QStringLiteral("date");
        else if (dateTime.match(value).hasMatch()) kind = QStringLiteral("datetime");
        else kind = QStringLiteral("text");
    }
    if (kind == QLatin1String("null")) param.clear();
    else if (kind == QLatin1String("int")) param.setAsInteger(value.toLongLong());
    else if (kind == QLatin1String("float")) param.setAsFloat(value.toDouble());
    else if (kind == QLatin1String("date")) param.setAsDate(asDate(value));
    else if (kind == QLatin1String("datetime")) param.setAsDateTime(asDateTime(value));
    else if (kind == QLatin1String("text")) param.setAsString(value);
    else throw UsageError("unknown type " + kind.toStdString());
}

QString cellText(const Dataset& d, int row, int column) {
    QString text = d.asString(row, column);
    // Tabs and line breaks inside a value would shift the columns or split the row. Each becomes
    // one space, so "\r\n" leaves two.
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw UsageError("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// Binds each NAME[:TYPE]=VALUE to the parameter `find` gives for NAME.
template <class Find>
void bindAll(const QStringList& assignments, Find&& find) {
    for (const QString& assignment : assignments) {
        // Splits at the first equals sign, so the value may contain more of them: NOTE=a=b binds
        // "a=b". Position 0 means an empty name and is refused like a missing sign.
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0) throw UsageError("expected NAME=VALUE, got " + assignment.toStdString());
        QString name = assignment.left(equals), type;
        // Only the part before the equals sign is searched, so the colons of a time value are left
        // alone. A colon in first place stays part of the name.
        if (const qsizetype colon = name.indexOf(QLatin1Char(':')); colon > 0) {
            type = name.mid(colon + 1).toLower();
            name = name.left(colon);
        }
        Param* param = find(name);
        // A misspelt name stops the run here; ignored, it would leave the real parameter without
        // its value.
        if (!param) throw UsageError("the statement has no parameter " + name.toStdString());
        bind(*param, type, assignment.mid(equals + 1));
    }
}

// The columns of a table of the SQLite file at `path`, read without a session.
TableColumns fileTableColumns(const QString& path, const std::string& table) {
    sqlite3* db = nullptr;
    TableColumns columns;
    // Opened read-only, which also keeps SQLite from creating a file that does not exist.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto text = [&](int i) {
                    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    // SQLite hands back a null pointer for NULL, and std::string must not be built
                    // from one.
                    return std::string(value ? value : "");
                };
                columns.emplace_back(text(0), text(1));
            }
        }
        // Finalizing a null statement does nothing, so this also serves the case where prepare
        // failed.
        sqlite3_finalize(statement);
    }
    // A failed open can still leave a handle behind, so the close is not tied to success.
    sqlite3_close(db);
    return columns;
}

// The SQLite statement the adapter makes of `statement`: with a database, by its tables' column
// types and the binds' types, as a connection to it would make it.
std::string translation(const QString& statement, const QString& database, const QStringList& assignments) {
    ParamList params;
    // The list is complete before bindAll takes pointers into it; a later emplace_back could move
    // the elements and leave those pointers dangling.
    for (const std::string& name : oracle::parameterNames(statement.toStdString())) params.emplace_back(QString::fromStdString(name));
    bindAll(assignments, [&](const QString& name) { return findParam(params, name); });
    TableColumnsReader reader;
    if (!database.isEmpty()) {
        // Checked here because fileTableColumns would answer a missing file with an empty list,
        // and the translation would quietly go on without types.
        if (!QFileInfo(database).isFile()) throw UsageError("no database file " + database.toStdString());
        // The file is opened, read and closed again for each call. The path is captured by copy,
        // so the reader does not depend on this function's argument.
        reader = [database](const std::string& table) { return fileTableColumns(database, table); };
    }
    SqliteTranslations translations(std::move(reader));
    return translations.translate(statement, params);
}

int run(const QStringList& args) {
    QString database, statement, settingsPath, company, moduleSettingsPath;
    bool plain = false, translate = false;
    QStringList assignments;
    // The first argument that is no option becomes the statement and those after it become
    // assignments. When -f has already supplied a statement, all of them are assignments.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString {
            if (i + 1 >= args.size()) throw UsageError(a.toStdString() + " needs a value");
            return args[++i];
        };
        if (a == QLatin1String("--db")) database = next();
        else if (a == QLatin1String("--plain")) plain = true;
        else if (a == QLatin1String("--translate")) translate = true;
        else if (a == QLatin1String("--settings")) settingsPath = next();
        else if (a == QLatin1String("--company")) company = next();
        else if (a == QLatin1String("--module-settings")) moduleSettingsPath = next();
        else if (a == QLatin1String("-f")) statement = readFile(next());
        else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::cout << kUsage;
            return 0;
        } else if (statement.isEmpty()) statement = a;
        else assignments << a;
    }
    // Comes before the check for a database, so a translation works without --db. A blank
    // statement falls through to the error below.
    if (translate && !statement.trimmed().isEmpty()) {
        std::cout << translation(statement, database, assignments) << "\n";
        return 0;
    }
    if (database.isEmpty() || statement.trimmed().isEmpty()) throw UsageError("a database and a statement are needed");

    // A plant database is reached as the module reaches it: through the data holder, whose
    // after-connect step enables the role, sets the language parameters and the company.
    Connection plainConnection;
    // Owns the connection that the pointer below refers to. It is declared before the query, so it
    // is destroyed after it.
    std::unique_ptr<r14::session::TGlobal_Library> holder;
    Connection* connection = &plainConnection;
    if (plain) {
        plainConnection.params().database = database;
    } else {
        // Two levels above the program's folder, then lib/.
        if (moduleSettingsPath.isEmpty())
            moduleSettingsPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../../lib/r14.settings");
        holder = std::make_unique<r14::session::TGlobal_Library>(nullptr, r14::session::ModuleSettings::load(moduleSettingsPath));
        connection = &holder->DBXConnection;
        // Without --settings this is built from an empty text, and the logon then comes from the
        // environment.
        const SettingsText settings(settingsPath.isEmpty() ? QString() : readFile(settingsPath));
        ConnectionParams& params = connection->params();
        params.database = database;
        // The user name and the password fall back separately, so one may come from the file and
        // the other from the environment.
        params.userName = settings.value(QStringLiteral("USER NAME")).value_or(qEnvironmentVariable("R14_USER"));
        params.password = settings.value(QStringLiteral("PASSWORD")).value_or(qEnvironmentVariable("R14_PASSWORD"));
        // --company wins over the DEFAULT COMPANY line of the settings.
        params.setExtraParam(QStringLiteral("DEFAULT COMPANY"),
                             company.isEmpty() ? settings.valueOr(QStringLiteral("DEFAULT COMPANY")) : company);
    }
    // Both branches have filled in their parameters by now, as opening depends on them.
    connection->open();

    Query query(*connection);
    // "\r\n" is listed first so that it counts as one break; split at each character, it would add
    // an empty line.
    query.setSql(statement.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    // Has to follow setSql, since the parameters being looked up are those of the statement.
    bindAll(assignments, [&](const QString& name) { return query.findParam(name); });

    // Six characters are enough to recognise SELECT in any letter case; a leading parenthesis also
    // counts as a query. Any other statement is executed and prints nothing.
    const QString head = statement.trimmed().left(6).toUpper();
    if (head != QLatin1String("SELECT") && !statement.trimmed().startsWith(QLatin1Char('('))) {
        query.execute();
        return 0;
    }
    const Dataset& rows = query.open();
    QTextStream out(stdout);
    // Fixed to UTF-8, so the output does not change with the system's locale.
    out.setEncoding(QStringConverter::Utf8);
    QStringList names;
    for (const Field& f : rows.fields()) names << f.name;
    // The heading line is written even when there are no rows.
    out << names.join(QLatin1Char('\t')) << '\n';
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.fieldCount(); ++c) cells << cellText(rows, r, c);
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before run, which asks it for the program's folder.
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const UsageError& e) {
        std::cerr << "r14-sql: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "r14-sql: " << e.what() << "\n";
        return 1;
    }
}
