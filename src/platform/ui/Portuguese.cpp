/*
 * Defines the pt-BR locale once and applies it in two ways: to choose the Qt translation an
 * application loads, and as the locale of a window.
 */
#include "platform/ui/Portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>
#include <memory>

namespace r14::ui {

QLocale moduleLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

bool installPortuguese(QCoreApplication& application) {
    // The copy built into the module first, then Qt's own translations folder.
    for (const QString& folder :
         {QStringLiteral(":/r14/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        auto translator = std::make_unique<QTranslator>();
        // Tries qtbase_pt_BR, then shorter names such as qtbase_pt; on failure this translator is
        // destroyed and the next folder tried.
        if (!translator->load(moduleLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) continue;
        // Installing does not take ownership; the application, as parent, deletes the translator.
        translator->setParent(&application);
        QCoreApplication::installTranslator(translator.release());
        return true;
    }
    return false;
}

void usePortuguese(QWidget* window) { window->setLocale(moduleLocale()); }

}  // namespace r14::ui
