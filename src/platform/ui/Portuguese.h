#pragma once
// The module speaks Brazilian Portuguese whatever the machine's locale: its numbers, dates and
// calendars follow pt-BR, and Qt's own dialogs (files, printing) use Qt's pt-BR translation.

#include <QLocale>

class QCoreApplication;
class QWidget;

namespace r14::ui {

// pt-BR: decimal ",", thousands ".", Sunday first, month names in Portuguese.
QLocale moduleLocale();

// Installs Qt's own pt-BR translation (Debian's qt6-translations-l10n) on an application object
// the module made itself; a host's own application object keeps the translations its host chose.
// False when the translation is not installed on the machine.
bool installPortuguese(QCoreApplication& application);

// Gives `window` and the controls inside it the module's locale. A window of its own opened from
// it (a calendar popup) does not inherit it: give it the locale too.
void usePortuguese(QWidget* window);

}  // namespace r14::ui
