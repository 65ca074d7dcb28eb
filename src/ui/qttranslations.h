#pragma once
// Qt's own texts (the edit fields' context menu, the standard buttons of its dialogs) in the
// user's language: the program's texts are its own, Qt's come from Qt's translations.

#include <QLocale>

namespace velok {

// Installs Qt's translation for locale from Qt's translations folder in place of the one installed
// before; false when there is none for it (an English locale, or the translations are not
// installed), and Qt's texts are then its English ones.
bool InstallQtTranslations(const QLocale& locale);

}  // namespace velok
