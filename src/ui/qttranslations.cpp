/*
 * Swaps Qt's own texts to a locale by reloading one translator that lives as long as the process.
 */
#include "ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velok {

bool InstallQtTranslations(const QLocale& locale) {
  static QTranslator translator;
  // Taken out before loading, so a failed load leaves no earlier language installed.
  QCoreApplication::removeTranslator(&translator);
  if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace velok
