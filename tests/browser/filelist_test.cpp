// The file list and its filters on real folders.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "browser/filelist.h"
#include "browser/navigation.h"
#include "browserfixture.h"
#include "core/listbox.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

class FileListTest : public BrowserTest {
 protected:
  TForm1& StartIn(const std::string& folder, const std::string& ini = "") {
    TForm1& f = Start("DirNo=0\nCPATH=" + folder + "\n" + ini);
    EXPECT_TRUE(messages.Texts().isEmpty())
        << messages.Texts().join(QStringLiteral("|")).toStdString();
    return f;
  }
  void ReadOnly(const std::string& rel) { chmod(drives.Host(rel).c_str(), 0444); }
};

TEST_F(FileListTest, DefaultFiltersListMusicOnceSortedWithoutHiddenOrFolders) {
  for (const char* name : {"b.wav", "a.MID", "C.rmi", "d.txt", ".hidden.mid", "e.mid.txt"})
    drives.WriteFile(std::string("c/M/") + name, "x");
  drives.WriteFile("c/M/ro.mid", "x");
  ReadOnly("c/M/ro.mid");
  drives.MakeDir("c/M/folder.mid");
  TForm1& f = StartIn("C:\\M");
  EXPECT_EQ(Items(f.ui.ListBox4), U({"A.MID", "B.WAV", "C.RMI", "RO.MID"}));
  EXPECT_EQ(f.ui.Label1->text(), QString::fromUtf8(" 4ｺ"));
  EXPECT_EQ(f.st.ListFolder.str(), "C:\\M");
  EXPECT_EQ(f.st.FilePattern.str(), "*.WAV;*.MID;*.RMI;");
}

TEST_F(FileListTest, PatternListsDropDuplicatesAndEmptyPieces) {
  for (const char* name : {"song.mid", "SONG.MID", "mix.mod", "x.wav", "readme"})
    drives.WriteFile(std::string("c/P/") + name, "x");
  TForm1& f = StartIn("C:\\P");
  f.ui.Button13->click();
  EXPECT_TRUE(f.ui.Button13->isHidden());
  EXPECT_FALSE(f.ui.Edit1->isHidden());
  struct Case {
    const char* pattern;
    std::vector<std::string> listed;
  } cases[] = {
      {"*.MID;*.M*", {"MIX.MOD", "SONG.MID"}},  // two patterns, two spellings: each name once
      {";;*.wav;;", {"X.WAV"}},
      {"*.mid;", {"SONG.MID"}},
      {"", {}},
      {";", {}},
      {"*.*", {"MIX.MOD", "README", "SONG.MID", "X.WAV"}},
      {"?.WAV", {"X.WAV"}},
  };
  for (const auto& c : cases) {
    f.ui.Edit1->setText(QString::fromUtf8(c.pattern));
    EXPECT_EQ(Items(f.ui.ListBox4), U(c.listed)) << c.pattern;
    EXPECT_EQ(f.ui.Label1->text(),
              QStringLiteral(" %1").arg(c.listed.size()) + QString::fromUtf8("ｺ"));
  }
  // Every keystroke lists again with the text typed so far.
  f.ui.Edit1->clear();
  QStringList seen;
  for (const char ch : std::string("*.W")) {
    f.ui.Edit1->insert(QString(QChar::fromLatin1(ch)));
    seen << QString::number(f.ui.ListBox4->Count());
  }
  EXPECT_EQ(seen, U({"4", "1", "0"})) << "*.W asks for the extension W";
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(FileListTest, AttributeBoxesAndTheNorRule) {
  drives.WriteFile("c/R/plain.mid", "x");
  drives.WriteFile("c/R/locked.mid", "x");
  ReadOnly("c/R/locked.mid");
  drives.WriteFile("c/R/.secret.mid", "x");
  TForm1& f = StartIn("C:\\R", "ZOKUSEI=1,0,0,0,1");
  EXPECT_EQ(Items(f.ui.ListBox4), U({"LOCKED.MID", "PLAIN.MID"}));
  f.ui.CB5->setChecked(false);  // only read-only files now
  EXPECT_EQ(Items(f.ui.ListBox4), U({"LOCKED.MID"}));
  f.ui.CB5->setChecked(true);
  f.ui.CB3->setChecked(true);  // hidden files join
  EXPECT_EQ(f.st.AttributeMask, 1 | 2);
  EXPECT_EQ(Items(f.ui.ListBox4), U({".SECRET.MID", "LOCKED.MID", "PLAIN.MID"}));
  f.ui.CB5->setChecked(false);
  EXPECT_EQ(Items(f.ui.ListBox4), U({".SECRET.MID", "LOCKED.MID"}));
}

TEST_F(FileListTest, ExtensionBoxesAllAndTheModes) {
  for (const char* name : {"a.mid", "b.wav", "c.lzh", "d.txt"})
    drives.WriteFile(std::string("c/E/") + name, "x");
  TForm1& f = StartIn("C:\\E");
  f.ui.CB14->setChecked(false);
  EXPECT_EQ(f.st.ExtensionPattern.str(), "*.WAV;*.RMI;");
  EXPECT_EQ(Items(f.ui.ListBox4), U({"B.WAV"}));
  f.ui.CB30->setChecked(true);
  EXPECT_EQ(f.st.ExtensionPattern.str(), "*.WAV;*.RMI;*.LZH;");
  EXPECT_EQ(Items(f.ui.ListBox4), U({"B.WAV", "C.LZH"}));
  for (QCheckBox* box : {f.ui.CB13, f.ui.CB15, f.ui.CB30}) box->setChecked(false);
  EXPECT_EQ(f.st.FilePattern.str(), "");
  EXPECT_TRUE(f.ui.ListBox4->Items().empty());
  EXPECT_EQ(f.ui.Label1->text(), QString::fromUtf8(" 0ｺ"));

  f.ui.CB32->setChecked(true);
  EXPECT_EQ(f.st.FilePattern.str(), "*.*");
  EXPECT_EQ(f.ui.ListBox4->Count(), 4);
  // Checking an extension box gives up "ALL(*.*)" and lists by the boxes.
  f.ui.CB14->setChecked(true);
  EXPECT_FALSE(f.ui.CB32->isChecked());
  EXPECT_EQ(f.st.FilePattern.str(), "*.MID;");
  EXPECT_EQ(Items(f.ui.ListBox4), U({"A.MID"}));

  // The wildcard field and back.
  f.ui.Button13->click();
  f.ui.Edit1->setText(QStringLiteral("*.txt"));
  EXPECT_EQ(Items(f.ui.ListBox4), U({"D.TXT"}));
  f.ui.Button14->click();
  EXPECT_TRUE(f.ui.Edit1->isHidden());
  EXPECT_FALSE(f.ui.Button13->isHidden());
  EXPECT_EQ(Items(f.ui.ListBox4), U({"A.MID"}));
}

TEST_F(FileListTest, FailuresMarkTheControlAndReportTheirCode) {
  drives.WriteFile("c/GONE/a.mid", "x");
  TForm1& f = StartIn("C:\\GONE");
  fs::remove_all(drives.Host("c/GONE"));
  const QString tail = QString::fromUtf8("\n別のドライブか、フォルダーを選択してみて下さい");

  f.ui.Button13->click();
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts()[0], QString::fromUtf8("フォルダーエラー発生☆☆eb") + tail);
  EXPECT_EQ(f.ui.Edit1->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(f.ui.Label1->text(), QString::fromUtf8(" ---ｺ"));
  EXPECT_EQ(Items(f.ui.ListBox4), U({"A.MID"})) << "the old items stay";

  f.ui.Edit1->setText(QStringLiteral("*"));
  ASSERT_TRUE(messages.WaitFor(2));
  EXPECT_EQ(messages.Texts()[1], QString::fromUtf8("フォルダーエラー発生☆☆ec") + tail);

  f.ui.CB2->setChecked(true);
  ASSERT_TRUE(messages.WaitFor(3));
  EXPECT_EQ(messages.Texts()[2], QString::fromUtf8("フォルダーエラー発生☆☆zk") + tail);
  for (QCheckBox* box : {f.ui.CB1, f.ui.CB2, f.ui.CB3, f.ui.CB4, f.ui.CB5})
    EXPECT_FALSE(box->isChecked());

  f.ui.CB32->setChecked(true);
  ASSERT_TRUE(messages.WaitFor(4));
  EXPECT_EQ(messages.Texts()[3], QString::fromUtf8("フォルダーエラー発生☆☆al") + tail);
  EXPECT_EQ(f.ui.CB32->palette().color(QPalette::Window), QColor(255, 0, 0));

  // An extension box first gives up "ALL(*.*)", which lists (and fails) once itself.
  f.ui.CB14->setChecked(false);
  ASSERT_TRUE(messages.WaitFor(6));
  EXPECT_EQ(messages.Texts()[4], QString::fromUtf8("フォルダーエラー発生☆☆al") + tail);
  EXPECT_EQ(messages.Texts()[5], QString::fromUtf8("フォルダーエラー発生☆☆cb") + tail);
  for (QCheckBox* box : f.st.ExtensionBoxes) EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(messages.Texts().size(), 6);
}

TEST_F(FileListTest, ListingRecordsTheFolderHistory) {
  drives.MakeDir("c/A");
  drives.MakeDir("c/B");
  TForm1& f = StartIn("C:\\A", "FOLDERHIS=3");
  f.navigation->GoToPath("C:\\B");
  f.navigation->GoToPath("C:\\WINDOWS");
  f.navigation->GoToPath("c:\\a");
  EXPECT_EQ(Items(f.ui.ListBoxKaKo), U({"C:\\A", "C:\\WINDOWS", "C:\\B"}));
  EXPECT_EQ(f.ui.LabelKaKo->text(), QString::fromUtf8("3ｺ"));
  EXPECT_EQ(f.ui.ListBoxKaKo->Tag(), 0);
  EXPECT_TRUE(f.ui.ListBoxKaKo->Selected(0));
  f.navigation->GoToPath("C:\\");
  EXPECT_EQ(Items(f.ui.ListBoxKaKo), U({"C:\\", "C:\\A", "C:\\WINDOWS"}));
  // Revisiting through the history does not reorder it.
  f.st.RevisitingHistory = 1;
  f.navigation->GoToPath("C:\\WINDOWS");
  EXPECT_EQ(Items(f.ui.ListBoxKaKo), U({"C:\\", "C:\\A", "C:\\WINDOWS"}));
}

}  // namespace
}  // namespace velok::test
