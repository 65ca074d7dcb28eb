// The find line of the memory and trash lists: matching by file name with letter case and width
// ignored, wrapping round, no match, and the box itself with Enter and Esc.
#include "memory/findline.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "memory/listmenu.h"
#include "memory/memorylists.h"
#include "memory/trash.h"
#include "memoryfixture.h"
#include "platform/desktop/desktop.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

TEST(FindEntryTest, MatchesFileNamesWithCaseAndWidthIgnoredAndWraps) {
  const std::vector<std::string> entries = {
      "C:\\SONG\\INTRO.MID",        // 0: the folder's name is not looked at
      D("C:\\曲\\ＡＢＣ０１.MID"),  // 1: full-width letters and digits
      D("C:\\ｿﾌﾄ\\ｱｲｳ.WAV"),        // 2: half-width kana
      "C:\\X\\abc02.mid",           // 3
      D("C:\\アイウ\\END.RMI"),     // 4
  };
  const struct {
    const char* text;
    int from, found;
  } cases[] = {
      {"abc", -1, 1},   {"ABC", 1, 3},     {"ａｂｃ", 3, 1},  // on from the current entry, round
      {"01", -1, 1},    {"アイウ", -1, 2}, {"ｱｲｳ", 2, 2},     // the current one itself comes last
      {"song", -1, -1}, {"zzz", 0, -1},    {"", 0, -1},       // folder names, no match, no text
      {".rmi", 99, 4},                                        // a stale position starts at the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindEntry(entries, c.from, U(c.text)), c.found);
  }
  EXPECT_EQ(FindEntry({}, -1, U("a")), -1);
}

class FindLineTest : public MemoryTest {};

TEST_F(FindLineTest, EnterFindsTheNextEscClosesAndTheViewsFollow) {
  WriteList(0, "C:\\A\\ONE.MID\r\nC:\\B\\TWO.MID\r\nC:\\C\\TONE.WAV\r\n");
  TForm1& f = Start("MEMORY=0,-1,0,0,0,0,1");
  f.show();
  QApplication::processEvents();
  for (const ListId id : {ListId::Memory, ListId::MemoryNames}) st().lists.Positions[id] = -1;
  listMenu().Popup(ui().ListBox8, ui().ListBox8->mapToGlobal(QPoint(5, 5)));
  listMenu().Menu->hide();
  listMenu().Find->trigger();
  QLineEdit* edit = findLine().Edit;
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->parentWidget(), ui().ListBox8->parentWidget());
  EXPECT_EQ(edit->geometry().bottom(), ui().ListBox8->geometry().bottom());
  QTest::keyClicks(edit, QStringLiteral("one"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 0);
  EXPECT_EQ(st().lists.Positions[ListId::Memory], 0);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 2);
  EXPECT_EQ(ui().ListBox8->SelectedIndexes(), std::vector<int>{2});
  EXPECT_EQ(ui().ListBox2->SelectedIndexes(), std::vector<int>{2});
  QTest::keyClick(edit, Qt::Key_Return);  // round to the first again
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 0);

  const int beeps = desktop::BeepCount();
  edit->setText(QStringLiteral("nothing"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_EQ(st().lists.Positions[ListId::MemoryNames], 0);  // no match: the place stays

  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(edit->isVisible());
  EXPECT_TRUE(f.isVisible());  // Esc closed the box, not the window
}

TEST_F(FindLineTest, TheTrashIsSearchedOnItsOwn) {
  TForm1& f = Start();
  f.show();
  QApplication::processEvents();
  ui().ListBox2->SetItems({"C:\\KEEP.MID"});
  ui().ListBox6->SetItems({"C:\\X.MID", "C:\\KEEP.MID"});
  trash().Image1MouseDown(Qt::RightButton);  // the trash panel
  listMenu().Popup(ui().ListBox6, ui().ListBox6->mapToGlobal(QPoint(5, 5)));
  listMenu().Menu->hide();
  listMenu().Find->trigger();
  ASSERT_TRUE(findLine().Edit->isVisible());
  QTest::keyClicks(findLine().Edit, QStringLiteral("keep"));
  QTest::keyClick(findLine().Edit, Qt::Key_Return);
  EXPECT_EQ(st().lists.Positions[ListId::Trash], 1);
  EXPECT_EQ(ui().ListBox6->SelectedIndexes(), std::vector<int>{1});
  EXPECT_EQ(st().lists.Positions[ListId::Memory], -1);

  // The panel closed and opened again: the box went with it.
  ui().ButtonGomiOFF->click();
  trash().Image1MouseDown(Qt::RightButton);
  ASSERT_TRUE(ui().ListBox6->isVisible());
  EXPECT_FALSE(findLine().Edit->isVisible());
}

TEST_F(FindLineTest, TheMenuKeyOpensTheMenu) {
  TForm1& f = Start();
  f.show();
  QApplication::processEvents();
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                        ui().ListBox2->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(ui().ListBox2->viewport(), &key);
  EXPECT_TRUE(listMenu().Menu->isVisible());
  EXPECT_TRUE(listMenu().SortByName->isVisible());
  listMenu().Menu->hide();
}

}  // namespace
}  // namespace velok::test
