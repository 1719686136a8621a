#pragma once
// Temporary folder for a test, removed with everything in it when the test ends.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace r14::test {

class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString root() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace r14::test
