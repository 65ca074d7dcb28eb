// The folder chooser as its own modal window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "browser/folderchooser.h"
#include "browserfixture.h"
#include "ui/applicationtitle.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

// Runs the chooser without a main window, on temporary drives and with message boxes caught.
class ChooserTest : public ::testing::Test {
 protected:
  // Runs Execute; while the form is up, look runs with it and then press ("設定", "中止" or "").
  std::string Run(TDIROPENDLG& dlg, std::function<void(TDIRVIEWForm&)> look,
                  const char* press = "Button2") {
    // Must be set up before Execute, which does not return until the modal window closes; the
    // action then runs from inside that window's event loop.
    WhenShown(QStringLiteral("TDIRVIEWForm"), [look, press](QWidget* d) {
      // WhenShown picks the dialog by its object name alone, and this cast relies on that name
      // belonging to a TDIRVIEWForm.
      auto& form = *static_cast<TDIRVIEWForm*>(d);
      look(form);
      if (QString::fromLatin1(press).isEmpty())
        form.reject();
      else
        form.findChild<QPushButton*>(QString::fromLatin1(press))->click();
    });
    return dlg.Execute();
  }
  static QStringList Items(const TListBox* list) {
    QStringList items;
    for (const std::string& item : list->Items())
      items << QString::fromStdString(sjis::ToHost(item));
    return items;
  }

  TempDrives drives;
  MessageCatcher messages;
};

TEST_F(ChooserTest, OpensInTheProgramFolderAndReturnsTheFolderInLowerCase) {
  drives.MakeDir("c/WINDOWS/Sub");
  drives.MakeDir("c/WINDOWS/.hidden");
  drives.WriteFile("c/WINDOWS/b.TXT", "x");
  drives.WriteFile("c/WINDOWS/.a.mid", "x");
  SetApplicationTitle(QString::fromUtf8("ヴェロク"));
  TDIROPENDLG dlg;
  const std::string result = Run(dlg, [](TDIRVIEWForm& form) {
    EXPECT_EQ(form.ui.ComboBox2->itemText(0), QStringLiteral("c: [c]"));
    // The list shows the path from the root down and then the subfolders. The hidden folder is
    // left out here, whereas the hidden file .a.mid does appear in the file list.
    EXPECT_EQ(Items(form.ui.ListBox1), U({"c:\\", "windows", "sub"}));
    EXPECT_EQ(Items(form.ui.ListBox4), U({".a.mid", "b.txt"}));
    EXPECT_EQ(form.ui.Label1->text(), QString::fromUtf8(" 2ｺ"));
    EXPECT_EQ(form.ui.Label19->text(), QString::fromUtf8("3ｺ"));
    EXPECT_EQ(form.ui.Label2->text(), QStringLiteral("c:\\windows"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ヴェロク フォルダーの参照"));
  });
  EXPECT_EQ(result, "c:\\windows");
}

TEST_F(ChooserTest, ResultRules) {
  drives.MakeDir("c/A/B");
  TDIROPENDLG dlg;
  dlg.Directory = "C:\\A\\B\\";
  dlg.Title = sjis::J("登録先");
  // Going up to the root keeps its separator.
  EXPECT_EQ(Run(dlg,
                [](TDIRVIEWForm& form) {
                  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("登録先 フォルダーの参照"));
                  EXPECT_EQ(form.ui.Label2->text(), QStringLiteral("c:\\a\\b"));
                  form.ui.ListBox1->SetItemIndex(0);
                  Q_EMIT form.ui.ListBox1->Click();
                  EXPECT_EQ(form.ui.Label2->text(), QStringLiteral("c:\\"));
                }),
            "c:\\");
  // Cancelling, by the button or by closing, returns nothing.
  EXPECT_EQ(Run(
                dlg, [](TDIRVIEWForm&) {}, "Button1"),
            "");
  EXPECT_EQ(Run(
                dlg, [](TDIRVIEWForm&) {}, ""),
            "");
  // A folder that does not exist opens the program's folder.
  dlg.Directory = "C:\\NO\\SUCH";
  EXPECT_EQ(Run(dlg, [](TDIRVIEWForm&) {}), "c:\\windows");
  // The fallback from the missing folder to the program's folder is silent.
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(ChooserTest, LongPathItemsAreCutAndDriveErrorsRecoverInTheChooser) {
  const std::string longName(220, 'n');
  drives.MakeDir("c/" + longName);
  drives.Add('E', "gone", dos::dtRemovable, {}, false);
  TDIROPENDLG dlg;
  dlg.Directory = "C:\\";
  const std::string result = Run(dlg, [&](TDIRVIEWForm& form) {
    const QStringList items = Items(form.ui.ListBox1);
    // A failed ASSERT leaves only this lambda; Run still presses the button afterwards, so the
    // modal window closes and the test cannot hang here.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1], QString::fromStdString(longName)) << "subfolders are not cut";
    form.ui.ListBox1->SetItemIndex(1);
    Q_EMIT form.ui.ListBox1->Click();
    // Once entered, the folder is a path item, and its 220 characters are shown as 200. Only the
    // display is cut: the label and the result keep the full name.
    EXPECT_EQ(Items(form.ui.ListBox1)[1], QString::fromStdString(std::string(200, 'n')));

    const int e = form.ui.ComboBox2->findText(QStringLiteral("e:"));
    ASSERT_GE(e, 0);
    form.ui.ComboBox2->setCurrentIndex(e);
    // Qt emits activated only for a choice made by the user, so the test sends it after setting
    // the index from code.
    Q_EMIT form.ui.ComboBox2->activated(e);
    ASSERT_TRUE(messages.WaitFor(1));
    EXPECT_EQ(messages.Texts()[0],
              QString::fromUtf8("ドライブ・エラー発生\n元のドライブに戻します"));
    // The failed change to drive E leaves the chooser in the folder it had before, and that folder
    // is also what Execute returns.
    EXPECT_EQ(form.ui.Label2->text(), QString::fromStdString("c:\\" + longName));
  });
  EXPECT_EQ(result, "c:\\" + longName);
}

}  // namespace
}  // namespace velok::test
