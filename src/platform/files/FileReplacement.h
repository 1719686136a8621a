#pragma once
// A file replaced whole or not at all, for writers that want a path of their own rather than a
// QIODevice: the new content goes to a temporary file beside the file's last target (symbolic
// links followed), which is renamed over it once complete. Until then an existing file stays as
// it was; a replacement never committed leaves nothing behind.

#include <QString>

namespace r14::files {

class FileReplacement {
public:
    // Checks the target (requireRegularTarget) and creates the empty temporary file. A FileError
    // naming `path` when either fails.
    explicit FileReplacement(const QString& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the writer writes, in the target's folder.
    const QString& temporaryPath() const { return temporary_; }
    // The path as given, for messages.
    const QString& path() const { return path_; }

    // Brings the temporary file to disk and renames it over the target; the target keeps its
    // permissions, a new file gets the usual ones. The target is checked again first: a path that
    // now leads elsewhere or to no regular file is refused. A FileError naming the file when it
    // fails (the temporary file is removed).
    void commit();

    // "Não foi possível gravar o arquivo '<path>': <reason>".
    [[noreturn]] void fail(const QString& reason) const;

private:
    void requireSameTarget() const;

    QString path_;
    QString target_;
    QString temporary_;
    int slot_ = -1;  // in the temporary files a program ended by a signal removes
    bool committed_ = false;
};

}  // namespace r14::files
