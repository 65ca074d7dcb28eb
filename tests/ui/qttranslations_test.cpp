// Qt's own texts follow the locale: the edit fields' context menu is Japanese under a Japanese
// locale and English under C, through the translations Qt ships.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "ui/qttranslations.h"

namespace velok {
namespace {

// The text of the first item of an edit field's own context menu, "Undo".
QString UndoText() {
  QLineEdit edit;
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  return menu->actions().value(0)->text();
}

TEST(QtTranslations, TheEditFieldsMenuIsInTheLocalesLanguage) {
  const struct {
    const char* locale;
    bool installed;
    const char* undo;  // the start of the item's text
  } cases[] = {
      {"ja_JP", true, "元に戻す(&U)"}, {"C", false, "&Undo"}, {"ja", true, "元に戻す(&U)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(InstallQtTranslations(QLocale(QString::fromLatin1(c.locale))), c.installed);
    EXPECT_TRUE(UndoText().startsWith(QString::fromUtf8(c.undo))) << UndoText().toStdString();
  }
  InstallQtTranslations(QLocale::c());
}

}  // namespace
}  // namespace velok
