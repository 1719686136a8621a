// A spreadsheet replaces its file whole or not at all, as the PDFs do: written beside the file
// under a temporary name and renamed over it; a target that is not a regular file is refused.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <stdexcept>

#include "platform/files/FileReplacement.h"
#include "platform/files/FileTargets.h"
#include "platform/files/TemporaryFiles.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

using namespace r14;
using namespace r14::spreadsheet;
namespace fs = std::filesystem;

namespace {

// Writes spreadsheets into a temporary folder and then looks at what is left on disk: the content,
// the kind of each entry, the folder listing and, in the first test, the open descriptors. Most
// writes take their rows from bulky(), whose row callback can throw at a chosen row. Other
// failures come from a progress callback, a file size limit, bad sheet names and unsuitable
// targets. The last tests drive FileReplacement directly, because they must act between its
// construction and its commit.
constexpr int kRows = 20000;

// A sheet of `kRows` rows of texts that do not repeat: some hundreds of kilobytes compressed.
SpreadsheetContent bulky(std::function<void(int)> onRow = {}) {
    Sheet sheet;
    sheet.name = QStringLiteral("Peças");
    sheet.columns = {{"Texto"}, {"Peso", ColumnKind::Decimal3}};
    sheet.source.count = kRows;
    // The rows are made on demand while the sheet is written. `onRow` is captured by value because
    // the callback is used after this function has returned, and it runs before the row's values
    // are set.
    sheet.source.read = [onRow](int row, Row& values) {
        if (onRow) onRow(row);
        // The row number alone makes each text differ. The bulk matters too: the case with a limit
        // of 64 * 1024 bytes needs a write that reaches that size.
        values[0] = QStringLiteral("peça %1 %2").arg(row).arg(qHash(row) % 100000007);
        // At most three decimals, to suit the Decimal3 column: row 1234 gives 1235.234.
        values[1] = row * 1.001;
    };
    return {{}, {sheet}};
}

// A file that cannot be opened reads as empty, which still fails a comparison with the non-empty
// earlier content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any content already there. A failed assertion ends this function only, and the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// System brings in FIFOs and links that lead nowhere, Hidden the names that start with a dot;
// without them a leftover could go unseen. Sorting by name lets the lists be compared directly.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The count takes in the descriptor used to read the folder itself, so it is only good for
// comparing with another count taken the same way.
int openDescriptors() { return static_cast<int>(entries(QStringLiteral("/proc/self/fd")).size()); }

// The process may not make a file grow past `bytes` for as long as this lives; a write past it
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so keep this object's scope down to the write under
    // test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Ignored before the limit is lowered, so that no write can meet the new limit while the
        // signal would still end the process.
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        // Only the soft limit changes. The hard one stays, which is what lets the destructor raise
        // the soft limit again without privileges.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in the reverse order: the limit is lifted while the signal is still ignored.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

}  // namespace

// Each case starts from the same earlier content, makes one attempt and then checks content,
// folder and descriptors. The plain write at the end shows that the failed attempts do not stand
// in the way of a later one.
TEST(SpreadsheetFile, AFailedOrStoppedWriteLeavesTheFileAsItWasAndNothingBeside) {
    test::TempDir dir;
    const QString path = dir.path("mapa.xlsx");
    const QByteArray earlier = "the earlier spreadsheet";
    struct Case {
        const char* what;
        std::function<bool()> write;
        QString message;  // empty: stopped, not failed
    };
    const Case cases[] = {
        {"the rows fail half way",
         [&] { return writeSpreadsheet(bulky([](int row) { if (row == kRows / 2) throw std::runtime_error("leitura interrompida"); }), path); },
         "leitura interrompida"},
        {"stopped through the progress",
         [&] {
             WriteOptions options;
             // Returning false asks for the stop. With a total of 20000, for example, it goes on
             // at 9999 and stops at 10000. The stop shows as a false result, not as an exception.
             options.progress = [](int done, int total) { return done < total / 2; };
             return writeSpreadsheet(bulky(), path, options);
         },
         {}},
        {"the disk takes no more",
         [&] {
             // Lives only inside this lambda, so the limit is gone before the checks and before
             // the next case writes its file.
             FileSizeLimit limit(64 * 1024);
             return writeSpreadsheet(bulky(), path);
         },
         QStringLiteral("Não foi possível gravar o arquivo '%1': ").arg(path)},
        {"an invalid sheet name",
         [&] {
             SpreadsheetContent content = bulky();
             content.sheets[0].name = QStringLiteral("Peças/Quartos");
             return writeSpreadsheet(content, path);
         },
         QStringLiteral("Não foi possível gravar o arquivo '%1': nome de planilha inválido 'Peças/Quartos'").arg(path)},
        {"a sheet name twice",
         [&] {
             SpreadsheetContent content = bulky();
             content.sheets.push_back(content.sheets[0]);
             // Differs from "Peças" in case alone, including the Ç, so names must be compared
             // without case beyond ASCII too. The message quotes the second name as it was given.
             content.sheets[1].name = QStringLiteral("PEÇAS");
             return writeSpreadsheet(content, path);
         },
         QStringLiteral("Não foi possível gravar o arquivo '%1': nome de planilha repetido 'PEÇAS'").arg(path)},
    };
    // Counted before the first write, as the level each case must come back to.
    const int descriptors = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew each time, so that damage done by one case does not carry over to the next.
        writeFile(path, earlier);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(c.write());
        } else {
            try {
                c.write();
                ADD_FAILURE() << "written";
            } catch (const std::exception& e) {
                // Only the start is compared, since the message for the full disk goes on after
                // its colon with a reason the test leaves open.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.message)) << e.what();
            }
        }
        EXPECT_EQ(contentOf(path), earlier);
        EXPECT_EQ(entries(dir.root()), QStringList{"mapa.xlsx"});
        EXPECT_EQ(openDescriptors(), descriptors);  // the rows' temporary files closed too
    }

    // A folder that is not there: nothing is made.
    const QString nowhere = dir.path("falta/mapa.xlsx");
    try {
        writeSpreadsheet(bulky(), nowhere);
        ADD_FAILURE() << "written";
    } catch (const files::FileError& e) {
        // Compared whole, unlike the cases above: the reason is the system's text for a missing
        // folder.
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo '%1': No such file or directory").arg(nowhere));
    }
    EXPECT_EQ(entries(dir.root()), QStringList{"mapa.xlsx"});

    // The next write is whole.
    EXPECT_TRUE(writeSpreadsheet(bulky(), path));
    // The last row equals the row count, which fits a header at index 0 and the data at 1 to
    // 20000.
    EXPECT_EQ(test::readXlsx(path).sheets.at(0).lastRow, kRows);
    EXPECT_EQ(entries(dir.root()), QStringList{"mapa.xlsx"});
}

TEST(SpreadsheetFile, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    test::TempDir dir;
    const std::string folder = dir.root().toStdString();
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* message;  // %1 the path
    };
    const Case cases[]{
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "O arquivo '%1' existe e é um FIFO, não um arquivo comum: não foi substituído."},
        {"folder.xlsx", [](const std::string& p) { fs::create_directory(p); },
         "O arquivo '%1' existe e é uma pasta, não um arquivo comum: não foi substituído."},
        {"link-to-fifo",
         [&](const std::string& p) {
             // The link itself is fine and only what it leads to is unsuitable, so the message has
             // to name both paths.
             ASSERT_EQ(::mkfifo((folder + "/behind-a-link").c_str(), 0600), 0);
             fs::create_symlink("behind-a-link", p);
         },
         "O arquivo '%1' (link para '%2/behind-a-link') existe e é um FIFO, não um arquivo comum: não foi substituído."},
        {"looping-link",
         [&](const std::string& p) {
             // Each link names the other. The first can be made while its target is still missing,
             // because creating a link does not look at the target.
             fs::create_symlink("looping-link-2", p);
             fs::create_symlink("looping-link", folder + "/looping-link-2");
         },
         "O arquivo '%1' é um link simbólico que não leva a um arquivo (links em ciclo): não foi substituído."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path(c.name);
        c.make(path.toStdString());
        // Taken after `make`, so it holds the helper entries of this case and whatever earlier
        // cases left in the shared folder.
        const QStringList before = entries(dir.root());
        // Looks at the entry itself and not through it: a link replaced by a regular file would
        // show, and the looping link can still be examined.
        const fs::file_type type = fs::symlink_status(path.toStdString()).type();
        try {
            writeSpreadsheet(bulky(), path);
            ADD_FAILURE() << "written";
        } catch (const files::FileError& e) {
            QString expected = QString::fromUtf8(c.message).arg(path);
            // The first arg() has used up %1, so this one fills %2. It is skipped where there is
            // no marker left, as arg() would then print a warning.
            if (expected.contains("%2")) expected = expected.arg(dir.root());
            EXPECT_EQ(e.message(), expected);
        }
        EXPECT_EQ(fs::symlink_status(path.toStdString()).type(), type);
        EXPECT_EQ(entries(dir.root()), before);
    }
}

TEST(SpreadsheetFile, ALinkIsFollowedToItsTargetWhichKeepsItsPermissions) {
    test::TempDir dir;
    writeFile(dir.path("earlier.xlsx"), "earlier");
    // 0640 is not what a new file gets under the common mask 022, which is 0644, so kept
    // permissions can be told from fresh ones.
    ASSERT_EQ(::chmod(dir.path("earlier.xlsx").toLocal8Bit().constData(), 0640), 0);
    fs::create_symlink("earlier.xlsx", dir.path("to-earlier.xlsx").toStdString());
    // Leads to a file that does not exist yet: the write must create new.xlsx and leave the link
    // in place.
    fs::create_symlink("new.xlsx", dir.path("to-new.xlsx").toStdString());

    for (const char* link : {"to-earlier.xlsx", "to-new.xlsx"}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(writeSpreadsheet(bulky(), dir.path(link)));
        EXPECT_TRUE(fs::is_symlink(dir.path(link).toStdString()));
        EXPECT_EQ(test::readXlsx(dir.path(link)).sheets.at(0).lastRow, kRows);
    }
    EXPECT_EQ(entries(dir.root()), (QStringList{"earlier.xlsx", "new.xlsx", "to-earlier.xlsx", "to-new.xlsx"}));

    struct stat replaced {}, made {};
    ASSERT_EQ(::stat(dir.path("earlier.xlsx").toLocal8Bit().constData(), &replaced), 0);
    ASSERT_EQ(::stat(dir.path("new.xlsx").toLocal8Bit().constData(), &made), 0);
    // The mask drops the file type and keeps the permission bits, with setuid, setgid and sticky
    // among them.
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    // The mask can only be read by setting it, so it is put back at once. With 022, the file made
    // new is expected to have 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(made.st_mode & 07777, 0666u & ~mask);
}

#ifndef _WIN32
// What the path leads to changes while the file is written: the new content does not take the
// place of a FIFO put there, nor go to a file the link now names.
TEST(SpreadsheetFile, ATargetSwappedDuringTheWriteIsRefusedAtTheEnd) {
    namespace fs = std::filesystem;
    r14::test::TempDir dir;
    const std::string path = dir.path("report.xlsx").toStdString();
    {
        // The target is a regular file when the replacement is constructed, so the refusal can
        // only come from what commit() finds later.
        QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
        r14::files::FileReplacement replacement(QString::fromStdString(path));
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // The check has to come before the rename, because a rename would put the new file in the
        // FIFO's place without an error.
        EXPECT_THROW(replacement.commit(), r14::files::FileError);
    }
    // Checked once the replacement is destroyed, so its cleanup must have spared the FIFO as well.
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
    fs::remove(path);

    const std::string link = dir.path("latest.xlsx").toStdString();
    // Neither a.xlsx nor b.xlsx exists, so a write that went to the old or the new target would
    // show as a new file.
    fs::create_symlink("a.xlsx", link);
    {
        r14::files::FileReplacement replacement(QString::fromStdString(link));
        fs::remove(link);
        fs::create_symlink("b.xlsx", link);
        EXPECT_THROW(replacement.commit(), r14::files::FileError);
    }
    EXPECT_FALSE(fs::exists(dir.path("a.xlsx").toStdString()));
    EXPECT_FALSE(fs::exists(dir.path("b.xlsx").toStdString()));
    // Only the link, as it was left; no temporary file.
    EXPECT_EQ(QDir(dir.root()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"latest.xlsx"});
}

// What a program ended by a signal removes: the temporary files being written, and only those.
TEST(SpreadsheetFile, TheTemporaryFilesBeingWrittenAreRemovedAtOnceWhenTheProgramIsEnded) {
    r14::test::TempDir dir;
    {
        // Both replacements are alive and uncommitted during the removal, and their destructors
        // then run with the files already gone.
        r14::files::FileReplacement first(dir.path("a.xlsx"));
        r14::files::FileReplacement second(dir.path("b.pdf"));
        const QString kept = dir.path("kept.txt");
        QFile(kept).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::exists(first.temporaryPath()));
        r14::files::removeTemporaryFilesNow();
        EXPECT_FALSE(QFile::exists(first.temporaryPath()));
        EXPECT_FALSE(QFile::exists(second.temporaryPath()));
        EXPECT_TRUE(QFile::exists(kept));
    }
    // Once a replacement is done with, its name is forgotten.
    r14::files::FileReplacement done(dir.path("c.xlsx"));
    const QString temporary = done.temporaryPath();
    // The rename frees the temporary name, which is why the next line can make an unrelated file
    // under it.
    done.commit();
    QFile(temporary).open(QIODevice::WriteOnly);  // another file of that name, not the module's
    // `done` is still in scope here, so the name must have been forgotten at the commit and not in
    // the destructor.
    r14::files::removeTemporaryFilesNow();
    EXPECT_TRUE(QFile::exists(temporary));
}
#endif

