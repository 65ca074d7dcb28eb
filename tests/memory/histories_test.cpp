// The file history HIS, the folder-history panel and the number dialog that sets both sizes.
#include "memory/histories.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "browser/navigation.h"
#include "dialogs/tmsetbox.h"
#include "memoryfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

// With a maximum of 3, the fourth file pushes C:\1.MID out at the front, so the history runs from
// oldest to newest, and closing writes it in that order.
TEST_F(MemoryTest, FileHistoryKeepsTheLastFilesUpToItsMaximum) {
  Start("FILEHIS=3");
  for (const char* p : {"C:\\1.MID", "C:\\2.MID", "C:\\3.MID", "C:\\4.MID"})
    histories().AddFileToHistory(p);
  EXPECT_EQ(st().lists.HisList, (std::vector<std::string>{"C:\\2.MID", "C:\\3.MID", "C:\\4.MID"}));
  EXPECT_EQ(Label(10), U("HIS: 3ｺ"));
  EXPECT_EQ(ui().ComboBox1->currentIndex(), 0);
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(10), "C:\\2.MID\r\nC:\\3.MID\r\nC:\\4.MID\r\n");

  // Played from HIS on show: HIS stays as it is.
  Start("FILEHIS=3\nMEMORY=0,-1,0,0,10,0,0");
  // This second Start has loaded the history saved above, with HIS on show in ListBox2. The flag
  // is set by hand, so no real play is needed, and C:\3.MID is neither added again nor moved to
  // the end.
  st().play.PlayingMemoryList = true;
  histories().AddFileToHistory("C:\\3.MID");
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\2.MID", "C:\\3.MID", "C:\\4.MID"}));
}

// The next play keeps HIS within its bounds, in HisList and on show alike, the oldest entries
// first out: a file-history setting above 16000 still ends it there, and a history that starts
// over its setting (two copies' histories merged into one file) comes back to it.
TEST_F(MemoryTest, FileHistoryKeepsWithinItsBounds) {
  // The end is excluded: paths(0, 8) gives the eight entries C:\0.MID to C:\7.MID.
  const auto paths = [](int from, int to) {
    std::vector<std::string> list;
    for (int i = from; i < to; ++i) list.push_back("C:\\" + std::to_string(i) + ".MID");
    return list;
  };
  // One place always goes to the new file. Setting 5 with 8 entries drops 0 to 3 and keeps 4 to 7,
  // and C:\NEW.MID makes five; setting 20000 keeps 15999 and ends at 16000.
  const struct {
    const char* setting;
    std::vector<std::string> before;
    std::size_t kept;  // the newest entries of before that stay, then C:\NEW.MID
  } cases[] = {
      {"20000", paths(0, 16000), 15999},
      {"5", paths(0, 8), 4},
  };
  for (const auto& c : cases) {
    for (const int shown : {0, 10}) {
      Start(std::string("FILEHIS=") + c.setting + "\nMEMORY=0,-1,0,0," + std::to_string(shown) +
            ",0,0");
      // While HIS is on show its entries are taken from ListBox2, otherwise from HisList, so the
      // starting history goes into the one in use. It is replaced outright because Start may have
      // loaded what the previous pass saved.
      if (shown == 10)
        ui().ListBox2->SetItems(c.before);
      else
        st().lists.HisList = c.before;
      histories().AddFileToHistory("C:\\NEW.MID");
      std::vector<std::string> expected(c.before.end() - static_cast<std::ptrdiff_t>(c.kept),
                                        c.before.end());
      expected.push_back("C:\\NEW.MID");
      EXPECT_EQ(shown == 10 ? ui().ListBox2->Items() : st().lists.HisList, expected)
          << c.setting << " " << shown;
      EXPECT_EQ(Label(10), U(("HIS: " + std::to_string(c.kept + 1) + "ｺ").c_str()));
      ASSERT_TRUE(Close());
    }
  }
}

class FolderHistoryTest : public MemoryTest {
 protected:
  // The folders must exist before Start, as CPATH opens C:\A, which becomes the first entry of the
  // history.
  TForm1& StartIn(const std::string& ini = "FOLDERHIS=20") {
    for (const char* d : {"c/A", "c/B", "c/C"}) drives.MakeDir(d);
    return Start("CPATH=C:\\A\n" + ini);
  }
  // The row is selected first because the handler is called directly, without a mouse event that
  // would select it.
  void ClickEntry(int index) {
    ui().ListBoxKaKo->SetItemIndex(index);
    histories().ListBoxKaKoClick();
  }
};

TEST_F(FolderHistoryTest, RevisitsMoveToTheTopAndClicksDoNotReorder) {
  StartIn();
  navigation().GoToPath("C:\\B");
  navigation().GoToPath("C:\\C");
  // Newest first, the list goes from A to B A, then C B A. This visit finds the entry for B
  // despite the small letters, moves it up and keeps its stored spelling, giving B C A.
  navigation().GoToPath("c:\\b");  // already there, whatever the letter case
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\B", "C:\\C", "C:\\A"}));

  // Opening the panel also notes the folder on show, C:\B, which the reset button returns to
  // later.
  histories().Label19Click();
  EXPECT_FALSE(ui().PanelKaKo->isHidden());
  EXPECT_EQ(ui().LabelKaKo->text(), U("3ｺ"));
  EXPECT_EQ(st().history.HistoryReturnFolder.str(), "C:\\B");

  ClickEntry(2);  // jumps, keeps the order
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\A");
  EXPECT_EQ(st().history.RevisitingHistory, 0);
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\B", "C:\\C", "C:\\A"}));
  EXPECT_FALSE(ui().PanelKaKo->isHidden());

  // One click uses the mark up: row 1 is C:\C, yet the browser stays in C:\A, and the mark is back
  // at 0 so that the next click counts.
  st().lists.IgnoreNextClick = 1;  // the click that ends a drag does nothing
  ClickEntry(1);
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\A");
  EXPECT_EQ(st().lists.IgnoreNextClick, 0);

  histories().ButtonKaKoRESETClick();  // back to where the panel was opened
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\B");
  ClickEntry(2);
  histories().ButtonKaKoOKClick();  // the folder on show goes to the top
  EXPECT_TRUE(ui().PanelKaKo->isHidden());
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\A", "C:\\B", "C:\\C"}));
  EXPECT_EQ(st().lists.Positions[ListId::FolderHistory], 0);
  EXPECT_EQ(ui().ListBoxKaKo->SelectedIndexes(), std::vector<int>{0});

  // Clearing empties the list but leaves the browser in C:\A, so OK still has a folder to add.
  histories().ButtonKaKoALLCUTClick();
  EXPECT_EQ(ui().ListBoxKaKo->Count(), 0);
  EXPECT_EQ(ui().LabelKaKo->text(), U("0ｺ"));
  histories().ButtonKaKoOKClick();  // re-added after clearing
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\A"}));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(U("|")).toStdString();
}

TEST_F(FolderHistoryTest, OffHistoryStillOpensAndAGoneFolderIsReported) {
  StartIn();
  navigation().GoToPath("C:\\B");
  // A maximum of 0 stops recording but keeps the entries already there, so the visit to C:\C
  // leaves no trace.
  st().history.FolderHistoryMax = 0;
  navigation().GoToPath("C:\\C");
  histories().Label19Click();
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\B", "C:\\A"}));
  histories().ButtonKaKoOKClick();  // off: nothing moves
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\B", "C:\\A"}));

  // The folder goes while its entry is still in row 1. The click must then report once, keep the
  // entry, stay in C:\C and leave RevisitingHistory at 0 as after a jump that worked.
  std::filesystem::remove(drives.Host("c/A"));
  ClickEntry(1);
  EXPECT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(st().history.RevisitingHistory, 0);
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\B", "C:\\A"}));
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\C");
}

dialogs::TTMSETBox* Box(QWidget* w) {
  return qobject_cast<dialogs::TTMSETBox*>(w);
}
QString Shown(QWidget* w) {
  return w->findChild<QLabel*>(QStringLiteral("Label2"))->text();
}
void Press(QWidget* w, const char* button) {
  w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

TEST_F(FolderHistoryTest, MenuSetsTheSizeThroughTheNumberDialog) {
  StartIn("FOLDERHIS=0");
  QString question;
  // The callback has to be set before the trigger, because the dialog runs inside it and needs the
  // callback to close it.
  WhenShown(QStringLiteral("TTMSETBox"), [&](QWidget* w) {
    Box(w)->SpinArrow(2, true)->click();
    Box(w)->SpinArrow(2, true)->click();
    Press(w, "Button1");
  });
  ui().FOLDERHIS->trigger();
  EXPECT_EQ(st().history.FolderHistoryMax, 20);
  EXPECT_EQ(ui().FOLDERHIS->text(), U("フォルダーヒストリーの設定　20個"));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts()[0], U("ﾌｫﾙﾀﾞｰﾋｽﾄﾘｰを、\n20個に、設定します"));

  // Button4 cancels, so the size stays at 0, shown as OFF, and the second message reports it.
  // MenuBusy must be back at 0 after a cancelled dialog too.
  WhenShown(QStringLiteral("TTMSETBox"), [&](QWidget* w) { Press(w, "Button4"); });
  ui().FILEHIS->trigger();
  EXPECT_EQ(st().history.FileHistoryMax, 0);
  EXPECT_EQ(ui().FILEHIS->text(), U("ファイルヒストリーの設定　ＯＦＦ"));
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[1], U("中止しました。"));
  EXPECT_EQ(st().run.MenuBusy, 0);
}

class NumberDialogTest : public ::testing::Test {
 protected:
  // Runs the dialog with value and minimum; check runs inside it; returns the result.
  int Run(std::int16_t value, std::int16_t minimum, const std::function<void(QWidget*)>& check,
          const char* msg0 = "") {
    // The fields are inputs to Execute and are set anew for each run; TCount also carries the
    // result, which the tests read from dlg afterwards.
    dlg.TCount = value;
    dlg.MinCount = minimum;
    dlg.Msg0 = sjis::J(msg0);
    dlg.Msg1 = sjis::J("ﾌｧｲﾙﾋｽﾄﾘｰ登録個数：");
    WhenShown(QStringLiteral("TTMSETBox"), check);
    return dlg.Execute(sjis::J("ﾌｧｲﾙﾋｽﾄﾘｰ"));
  }
  dialogs::TTmSETBoxDlg dlg;
};

TEST_F(NumberDialogTest, ArrowsStayWithinTheirBounds) {
  QStringList seen;
  EXPECT_EQ(Run(5, 0,
                [&](QWidget* w) {
                  seen << Shown(w);
                  // Down from 5 stops at the minimum 0, and up from 32690 stops at 32700; the
                  // first arrow then takes off just one.
                  Box(w)->SpinArrow(3, false)->click();
                  seen << Shown(w);
                  Box(w)->Spin(32690);
                  Box(w)->SpinArrow(3, true)->click();
                  seen << Shown(w);
                  Box(w)->SpinArrow(1, false)->click();
                  seen << Shown(w);
                  Press(w, "Button4");
                }),
            2);
  EXPECT_EQ(seen, QStringList({U("5個"), U("0個"), U("32700個"), U("32699個")}));
  EXPECT_EQ(dlg.TCount, 5);  // cancelled: unchanged
}

TEST_F(NumberDialogTest, ConfirmingRaisesToTheMinimumAndAsks) {
  // 6 is the Yes of a Windows message box, given to every question here; 7 in the next test is No.
  MessageCatcher yes(6);
  // 3 is raised to the minimum before the question is put, so the text already names 10.
  EXPECT_EQ(Run(3, 10, [](QWidget* w) { Press(w, "Button1"); }), 1);
  EXPECT_EQ(dlg.TCount, 10);
  EXPECT_EQ(Run(0, 10, [](QWidget* w) { Press(w, "Button1"); }), 1);
  EXPECT_EQ(dlg.TCount, 0);  // 0 is "off" and always taken
  EXPECT_EQ(yes.Texts(), QStringList({U("ﾌｧｲﾙﾋｽﾄﾘｰを、\n10個に、設定します"),
                                      U("ﾌｧｲﾙﾋｽﾄﾘｰを、\n0個に、設定します")}));
}

TEST_F(NumberDialogTest, NoKeepsTheDialogOpenAndSecondsWidenIt) {
  MessageCatcher no(7);
  bool stillOpen = false;
  int width = 0;
  EXPECT_EQ(Run(
                7, 0,
                [&](QWidget* w) {
                  // The No brings control back here with the dialog still open, so its state and
                  // width can be read before reject ends the run.
                  Press(w, "Button1");
                  stillOpen = w->isVisible();
                  width = w->width();
                  Box(w)->reject();  // Esc or the close box
                },
                "ファイルタイマーを設定します。この行はとても長いので、フォームが広がります。"),
            2);
  EXPECT_TRUE(stillOpen);
  EXPECT_GT(width, 332);
  // The title and Msg1 are those of the runs that count in 個; the filled Msg0 is what turns the
  // unit to 秒.
  EXPECT_EQ(no.Texts(), QStringList({U("ﾌｧｲﾙﾋｽﾄﾘｰを、\n7秒に、設定します")}));
  EXPECT_EQ(dlg.TCount, 7);
}

}  // namespace
}  // namespace velok::test
