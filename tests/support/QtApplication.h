#pragma once
// One QApplication for a whole test program, on the offscreen platform (Windows' own platform on
// Windows, where offscreen is not built and Wine hands no QT_ variable to its programs).

#include <QApplication>

namespace r14::test {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "r14-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
#if !defined(_WIN32)
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        // Never destroyed: Qt's own clean-up at exit would run after gtest has torn down.
        new QApplication(argc, argv);
    }
    return *qobject_cast<QApplication*>(QApplication::instance());
}

// A member placed before a fixture's widgets: the application object is made before they are.
struct ApplicationFirst {
    ApplicationFirst() { application(); }
};

}  // namespace r14::test
