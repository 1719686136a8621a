#include "platform/ui/Portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace r14::ui {

QLocale moduleLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

bool installPortuguese(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(moduleLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void usePortuguese(QWidget* window) { window->setLocale(moduleLocale()); }

}  // namespace r14::ui
