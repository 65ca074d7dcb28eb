// Drives and folders becoming current, and the recovery chain when they cannot be used.
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "browser/navigation.h"
#include "browserfixture.h"
#include "platform/desktop/desktop.h"
#include "ui/listbox.h"
#include "urldrop.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

// Checks how a drive or folder becomes the current one, by combo, folder list, tree, keyboard,
// drop or GoToPath, and what happens when it cannot be read. The tests lay out host folders that
// stand for drives, start the window with settings text, act, and then compare the folder state,
// the list contents and the recorded messages. In a running window a failed change brings an error
// message and a fallback folder, and a further message if the fallback fails as well. Messages add
// up within a test, so later checks wait for the running total.
const QString kDriveError = QString::fromUtf8("ドライブ・エラー発生\n元のドライブに戻します");
const QString kFolderError = QString::fromUtf8("フォルダー・エラー発生\nエラーを回避してみます。");
const QString kRecoveryFailed =
    QString::fromUtf8("エラー回避に失敗しました\n別のドライブか、フォルダーを選択してみて下さい");

QStringList ComboItems(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

void ChooseDrive(QComboBox* combo, char letter) {
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i).at(0).toUpper() == QChar::fromLatin1(letter)) {
      combo->setCurrentIndex(i);
      // Qt emits activated only for a choice by the user, so setCurrentIndex alone would not count
      // as one; the signal is sent by hand. It goes out even when the index stays the same, which
      // lets a test choose the current drive again.
      Q_EMIT combo->activated(i);
      return;
    }
  }
  ADD_FAILURE() << "no drive " << letter;
}

TEST_F(BrowserTest, TheDriveComboTakesTheMouseWhileNoArchiveIsOpen) {
  drives.Add('D', "music");
  Start("DirNo=0");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The archive's labels lie under the combo: every point of it is the combo's.
  QComboBox* combo = ui().ComboBox2;
  for (const QPoint at : {QPoint(20, 12), combo->rect().center(), QPoint(140, 12)}) {
    QWidget* hit = ui().client->childAt(combo->mapTo(ui().client, at));
    // childAt returns the deepest widget at the point, which may be a part inside the combo, so a
    // descendant counts as a hit too.
    EXPECT_TRUE(hit == combo || combo->isAncestorOf(hit)) << at.x() << "," << at.y();
  }
  QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
  EXPECT_TRUE(WaitUntil([combo] { return combo->view()->isVisible(); }, 2000));
  combo->hidePopup();
}

TEST_F(BrowserTest, DriveListShowsMappedDrivesWithPicturesAndTheOwnDriveLabel) {
  drives.Add('D', "music", dos::dtRemovable, "MUSICFILES");
  drives.Add('N', "net", dos::dtRemote, "SERVER");
  Start("DirNo=0");
  // The program's drive C: carries its label; the others show theirs once visited.
  EXPECT_EQ(ComboItems(ui().ComboBox2), U({"C: [C]", "D:", "N:"}));
  EXPECT_EQ(ui().ComboBox2->currentIndex(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ui().ComboBox2->itemIcon(i).isNull());

  ChooseDrive(ui().ComboBox2, 'D');
  EXPECT_EQ(ui().ComboBox2->currentText(), QStringLiteral("D: [MUSICFILES]"));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "D:\\");

  // Owner drawing: the picture at (1, 5), the text after it.
  QImage canvas(100, 19, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the canvas before the pixels
    // are read.
    QPainter p(&canvas);
    navigation().ComboBox2DrawItem(p, QRect(0, 0, 100, 19), 1);
  }
  EXPECT_EQ(canvas.pixel(0, 5), qRgb(255, 255, 255));
  EXPECT_NE(canvas.pixel(1, 6), qRgb(255, 255, 255));
  EXPECT_NE(canvas.pixel(1 + 16 + 4 - 1, 2), qRgb(255, 0, 0));
}

TEST_F(BrowserTest, LowerCaseNamesGiveLowerCaseDrivesAndRoot) {
  drives.MakeDir("c/Music");
  Start("Lower=1\nDirNo=0\nCPATH=C:\\MUSIC");
  EXPECT_EQ(ui().ComboBox2->itemText(0), QStringLiteral("c: [c]"));
  EXPECT_EQ(Items(ui().ListBox1), U({"c:\\", "music"}));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "c:\\music");
  navigation().GoToPath("C:\\");
  EXPECT_EQ(ui().ComboBox2->currentIndex(), 0) << "drive comparisons ignore case";
}

TEST_F(BrowserTest, DrivesRememberTheirLastFolderAndStartAtTheDosCurrentFolder) {
  drives.Add('D', "d");
  drives.MakeDir("d/SUB/DEEP");
  drives.MakeDir("c/A");
  Start("DirNo=0\nCPATH=C:\\A");
  ChooseDrive(ui().ComboBox2, 'D');
  EXPECT_EQ(st().browser.CurrentFolder.str(), "D:\\") << "first visit: the drive's current folder";
  navigation().GoToPath("D:\\SUB\\DEEP");
  ChooseDrive(ui().ComboBox2, 'C');
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\A");
  ChooseDrive(ui().ComboBox2, 'D');
  EXPECT_EQ(st().browser.CurrentFolder.str(), "D:\\SUB\\DEEP");
  EXPECT_EQ(st().browser.ListFolder.str(), "D:\\SUB\\DEEP");
  // One remembered folder per visited drive: going back to C: or D: uses its entry and adds none.
  EXPECT_EQ(st().browser.DriveFolders.size(), 2u);
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(BrowserTest, DriveNotReadyGoesBackToTheFolderListedBefore) {
  drives.Add('E', "nowhere", dos::dtRemovable, {}, false);  // a map entry pointing nowhere
  drives.MakeDir("c/A");
  Start("DirNo=0\nCPATH=C:\\A");
  ChooseDrive(ui().ComboBox2, 'E');
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts(), QStringList({kDriveError}));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\A");
  EXPECT_EQ(ui().ComboBox2->currentIndex(), 0);

  // When the listed folder is on the failing drive, recovery goes to the Windows drive's root.
  drives.Add('F', "f");
  drives.MakeDir("f/IN");
  // F: was mapped after Start, so the combo has no entry for it until the list is built again.
  navigation().BuildDriveList();
  navigation().GoToPath("F:\\IN");
  fs::remove_all(drives.Host("f"));
  ChooseDrive(ui().ComboBox2, 'F');
  ASSERT_TRUE(messages.WaitFor(2));
  EXPECT_EQ(messages.Texts()[1], kDriveError);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\");
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\");
}

TEST_F(BrowserTest, FolderDeletedWhileShownRecoversToItsDriveRoot) {
  drives.MakeDir("c/A/GONE");
  drives.MakeDir("c/A/KEPT");
  Start("DirNo=0\nCPATH=C:\\A");
  ASSERT_EQ(Items(ui().ListBox1), U({"C:\\", "A", "GONE", "KEPT"}));
  fs::remove_all(drives.Host("c/A/GONE"));
  // Rows are the drive root, the current folder A, then its subfolders, so row 2 is GONE, which
  // the list still shows after its removal from disk.
  ClickItem(ui().ListBox1, 2);
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts(), QStringList({kFolderError}));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\");
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "A", "WINDOWS"}));

  // The same in the tree.
  drives.MakeDir("c/A/GONE");
  ui().Button1->click();
  navigation().GoToPath("C:\\A");
  QTreeWidgetItem* gone = ui().Outline1->topLevelItem(0)->child(0)->child(0);
  ASSERT_EQ(gone->text(0), QStringLiteral("GONE"));
  fs::remove_all(drives.Host("c/A/GONE"));
  // A click: the press makes the item current, the release clicks it; one navigation.
  QTest::mouseClick(ui().Outline1->viewport(), Qt::LeftButton, {},
                    ui().Outline1->visualItemRect(gone).center());
  ASSERT_TRUE(messages.WaitFor(2));
  // If both the change of current item and the click navigated, the missing folder would be
  // reported twice and the total would be 3.
  EXPECT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[1], kFolderError);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\");
}

TEST_F(BrowserTest, RecoveryThatFailsTwiceSaysSoAndTheWindowGoesOn) {
  Start("DirNo=0");
  const std::string current = st().browser.CurrentFolder.str();
  // With the host folder of C: renamed, its root and the Windows folder are both out of reach, so
  // no fallback can succeed.
  fs::rename(drives.Host("c"), drives.Host("c-away"));
  navigation().RecoverFolder("Q:\\NOWHERE");
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts(), QStringList({kRecoveryFailed}));
  EXPECT_EQ(st().browser.CurrentFolder.str(), current);

  // A drive whose folder vanishes while every fallback fails too ends with that message.
  ChooseDrive(ui().ComboBox2, 'C');
  // Message 0 is from the direct RecoverFolder call, which reports just its own failure; choosing
  // the drive adds two, the drive error and then the failed recovery.
  ASSERT_TRUE(messages.WaitFor(3));
  EXPECT_EQ(messages.Texts()[1], kDriveError);
  EXPECT_EQ(messages.Texts()[2], kRecoveryFailed);
  fs::rename(drives.Host("c-away"), drives.Host("c"));
  navigation().GoToPath("C:\\WINDOWS");
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\WINDOWS");
}

TEST_F(BrowserTest, StartFolderFromCpathOrTheWindowsFolder) {
  {
    Start("DirNo=0\nCPATH=C:\\NOT\\THERE");
    EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\WINDOWS");
    EXPECT_EQ(st().browser.ListFolder.str(), "C:\\WINDOWS");
    // A CPATH that does not exist is replaced without a word at start-up, whereas a folder that
    // fails in a running window brings a message.
    EXPECT_TRUE(messages.Texts().isEmpty());
  }
  form.reset();
  Start("DirNo=1");
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\WINDOWS");
  EXPECT_EQ(ui().Outline1->currentItem()->text(0), QStringLiteral("WINDOWS"));
}

TEST_F(BrowserTest, TheTreeFollowsTheKeyboardAsTheListDoes) {
  drives.WriteFile("c/A/a.mid", "x");
  drives.WriteFile("c/B/b.mid", "x");
  Start("DirNo=1\nCPATH=C:\\A");
  QTreeWidget* tree = ui().Outline1;
  ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("A"));
  tree->setFocus();
  // The key only moves the tree's current item, with no click involved, and that alone must change
  // the folder and list its files.
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("B"));
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\B");
  EXPECT_EQ(Items(ui().ListBox4), U({"B.MID"}));
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\A");
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(BrowserTest, JapaneseAndUnencodableNamesAreListedAndClickable) {
  drives.WriteFile("c/音楽/曲.mid", "1234567");
  drives.WriteFile("c/音楽/café.mid", "12");
  drives.WriteFile("c/音楽/🎵ソ.wav", "123");
  drives.MakeDir("c/音楽/ソナタ");
  Start("DirNo=0\nCPATH=C:\\");
  const int music = static_cast<int>(Items(ui().ListBox1).indexOf(QString::fromUtf8("音楽")));
  ASSERT_GT(music, 0);
  ClickItem(ui().ListBox1, music);
  EXPECT_EQ(st().browser.CurrentFolder.str(), D("C:\\音楽"));
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "音楽", "ソナタ"}));
  const QStringList files = Items(ui().ListBox4);
  EXPECT_EQ(files.size(), 3);
  EXPECT_TRUE(files.contains(QString::fromUtf8("曲.MID")));
  EXPECT_TRUE(files.contains(QString::fromUtf8("CAFé.MID")));
  EXPECT_TRUE(files.contains(QString::fromUtf8("🎵ソ.WAV")));

  // The three files have 7, 2 and 3 bytes, so the size proves that each shown name leads back to
  // its own file, even where é or the music sign has no Shift-JIS code.
  for (const auto& [name, size] : {std::pair{"CAFé.MID", "2"}, {"曲.MID", "7"}, {"🎵ソ.WAV", "3"}}) {
    ClickItem(ui().ListBox4, static_cast<int>(files.indexOf(QString::fromUtf8(name))));
    EXPECT_EQ(ui().Label2->text(), QString::fromUtf8(name));
    EXPECT_EQ(ui().Label3->text(), QString::fromUtf8(size)) << name;
  }
  // In Shift-JIS the second byte of ソ is 0x5C, the same as a backslash. A path split byte by byte
  // would break inside this folder's name.
  ClickItem(ui().ListBox1, 2);
  EXPECT_EQ(st().browser.CurrentFolder.str(), D("C:\\音楽\\ソナタ"));
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(BrowserTest, HostileFoldersTakeTheRecoveryPath) {
  drives.MakeDir("c/A");
  fs::create_symlink(drives.Host("c/A/loop"), drives.Host("c/A/loop"));  // points at itself
  fs::create_directory_symlink(drives.Host("c/A"), drives.Host("c/A/up"));
  // Neither this link nor loop resolves to a folder or file, so neither appears in the lists,
  // while up does.
  fs::create_symlink(drives.Host("c/missing"), drives.Host("c/A/dangling"));
  const std::string longName(250, 'L');
  drives.WriteFile("c/A/" + longName + "/" + std::string(240, 'm') + ".mid", "x");
  std::string tooLong;
  for (int i = 0; i < 100; ++i) tooLong += "é";  // 200 bytes here, 400 as program bytes
  // This name takes 400 program bytes and is left out: OK.MID is the only file in the listing
  // below.
  drives.WriteFile("c/A/" + tooLong + ".mid", "x");
  drives.WriteFile("c/A/ok.mid", "x");
  Start("DirNo=0\nCPATH=C:\\A");
  EXPECT_EQ(Items(ui().ListBox1), U({"C:\\", "A", longName, "UP"}));
  EXPECT_EQ(Items(ui().ListBox4), U({"OK.MID"}));

  // The link to the parent can be followed and comes back to the same folder.
  ClickItem(ui().ListBox1, 3);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\A\\UP");
  EXPECT_EQ(Items(ui().ListBox4), U({"OK.MID"}));

  // A folder whose files would make paths beyond 255 bytes is still listed and clicked.
  navigation().GoToPath("C:\\A");
  ClickItem(ui().ListBox1, 2);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\A\\" + longName);
  ASSERT_EQ(ui().ListBox4->Count(), 1);
  ClickItem(ui().ListBox4, 0);
  // The line's tool tip holds the whole name, after the hint.
  EXPECT_EQ(ui().Label2->toolTip().section(QChar(u'\n'), 1).size(), 244);

  // Root may open a folder whatever its mode, so chmod 0 would not produce the error there and the
  // step is skipped.
  if (geteuid() != 0) {
    drives.MakeDir("c/A/closed");
    chmod(drives.Host("c/A/closed").c_str(), 0);
    navigation().GoToPath("C:\\A");
    const int closed = static_cast<int>(Items(ui().ListBox1).indexOf(QStringLiteral("CLOSED")));
    ClickItem(ui().ListBox1, closed);
    ASSERT_TRUE(messages.WaitFor(1));
    EXPECT_EQ(messages.Texts().last(), kFolderError);
    EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\");
    chmod(drives.Host("c/A/closed").c_str(), 0755);
  }
}

TEST_F(BrowserTest, FolderClicksOnlyBeepWhileABulkSearchRuns) {
  drives.MakeDir("c/A/B");
  Start("DirNo=0\nCPATH=C:\\A");
  st().run.Searching = true;
  const int beeps = desktop::BeepCount();
  // Row 2 is B. The beep counter keeps running, so the test compares it with its value from before
  // the click.
  ClickItem(ui().ListBox1, 2);
  EXPECT_EQ(desktop::BeepCount(), beeps + 1);
  EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\A");
}

// A file manager's drop on either folder view shows the first folder it names; what names no
// folder of a drive changes nothing.
TEST_F(BrowserTest, AFolderDroppedOnTheFolderViewsIsShown) {
  drives.WriteFile("c/A/a.mid", "x");
  drives.WriteFile("c/B/Deep/d.mid", "x");
  drives.WriteFile("outside/o.mid", "x");
  const auto url = [this](const std::string& rel) {
    return QUrl::fromLocalFile(QString::fromStdString(drives.Host(rel)));
  };
  for (const char* mode : {"DirNo=0", "DirNo=1"}) {
    Start(std::string(mode) + "\nCPATH=C:\\A");
    QAbstractScrollArea* view = mode == std::string("DirNo=1")
                                    ? static_cast<QAbstractScrollArea*>(ui().Outline1)
                                    : ui().ListBox1;
    const QPoint at(5, 5);
    // None of these names a folder on a drive: a web address, a host folder outside c, and a file.
    // The drop is still accepted, yet the current folder stays.
    EXPECT_TRUE(
        DropUrls(view, at,
                 {QUrl(QStringLiteral("https://example.com/x")), url("outside"), url("c/A/a.mid")}))
        << mode;
    EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\A") << mode;
    // The file comes first and is passed over; B\Deep is the first folder and wins over A, which
    // follows it.
    EXPECT_TRUE(DropUrls(view, at, {url("c/A/a.mid"), url("c/B/Deep"), url("c/A")})) << mode;
    EXPECT_EQ(st().browser.CurrentFolder.str(), "C:\\B\\DEEP") << mode;
    EXPECT_EQ(Items(ui().ListBox4), U({"D.MID"})) << mode;
    EXPECT_TRUE(messages.Texts().isEmpty()) << mode;
  }
}

}  // namespace
}  // namespace velok::test
