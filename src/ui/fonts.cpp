/*
 * Builds fonts at a pixel height from the first installed family of a fixed preference list. Each
 * list is looked up on the first call that needs it and the answer is kept, so a font installed
 * later goes unnoticed until a restart.
 */
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <initializer_list>

namespace velok::fonts {
namespace {

QString FirstInstalled(std::initializer_list<const char*> candidates) {
  const QStringList installed = QFontDatabase::families();
  for (const char* name : candidates) {
    const QString family = QString::fromLatin1(name);
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return {};
}

QFont Make(const QString& family, int pixelHeight, QFont::StyleHint hint) {
  QFont font;
  // With no candidate installed the family is empty: the font keeps the application's default
  // family, and only the style hint steers the match.
  if (!family.isEmpty()) font.setFamily(family);
  font.setStyleHint(hint);
  font.setPixelSize(pixelHeight);
  return font;
}

}  // namespace

QFont System(int pixelHeight) {
  static const QString family =
      FirstInstalled({"IPAGothic", "IPAPGothic", "Noto Sans CJK JP", "VL Gothic", "VL PGothic"});
  return Make(family, pixelHeight, QFont::SansSerif);
}

QFont VFont(int pixelHeight) {
  static const QString family =
      FirstInstalled({"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic", "Noto Sans CJK JP"});
  QFont font = Make(family, pixelHeight, QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

QFont Form() {
  return System(16);
}

QFont Title() {
  QFont f = System(28);
  f.setBold(true);
  f.setItalic(true);
  f.setUnderline(true);
  return f;
}

}  // namespace velok::fonts
