// TDIRSETDLG on its form TDIRSETForm, against real folders of a temporary drive map.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "boxdriver.h"
#include "dialogs/dirset.h"
#include "messages.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"
#include "unwritable.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;
using dialogs::FolderPrefixes;
using dialogs::TDIRSETDLG;
using dialogs::TDIRSETForm;
using sjis::J;

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Shown when the form is asked to close while it has no folder to give back.
const char* const kCloseCheck = "データを登録しないと終了出来ません\n初期値を登録して下さい☆☆☆";

// The question boxes are answered with Answer (6 yes, 7 no).
template <int Answer>
class DirSetFixture : public ::testing::Test {
 protected:
  // Both names end up in the form's texts: Title in the window caption, DirName in the labels and
  // in the default folder.
  DirSetFixture() {
    dlg.Title = J("解凍先");
    dlg.DirName = "TEMPLZH";
  }

  // Runs Execute; once the form is up, act runs with it, and the form must have closed by then.
  std::string Run(const std::function<void(TDIRSETForm&)>& act) {
    // Arranged before Execute, which blocks until the form closes. The action is copied into the
    // callback, which runs later from the event loop.
    WhenOpen(QStringLiteral("TDIRSETForm"), [act](QDialog* d) {
      auto& form = static_cast<TDIRSETForm&>(*d);
      act(form);
      EXPECT_FALSE(form.isVisible()) << "the form is still open";
      // Ends the form by force after the failure is noted, so that Execute returns now and not
      // when the watchdog strikes.
      if (form.isVisible()) form.done(-1);
    });
    return dlg.Execute();
  }
  // Types a folder and presses "設定". The path comes as CP932 bytes, while the edit field needs
  // Unicode, hence the way through ToHost.
  static void Register(TDIRSETForm& form, const std::string& cp932) {
    form.ui.Edit1->setText(QString::fromStdString(sjis::ToHost(cp932)));
    form.ui.Button4->click();
  }
  // The texts shown since the count was taken.
  QStringList Since(int count) const { return messages.Texts().mid(count); }

  // Twenty seconds for the whole test, as some tests run the form several times. Being the first
  // member, it is destroyed last and still watches while the others are torn down.
  BoxWatchdog watchdog{20000};
  TempDrives drives;
  MessageCatcher messages{Answer};
  TDIRSETDLG dlg;
};
using DirSetTest = DirSetFixture<6>;
using DirSetDeclinedTest = DirSetFixture<7>;

// The root keeps its backslash and the deeper prefixes have none. 表 and ソ end in the byte 5C, the
// code of the backslash, so the split has to go by characters: a search by bytes would cut them in
// half.
TEST(DirSetPrefixes, FoldersFromTheRootDown) {
  const struct {
    std::string path;
    std::vector<std::string> prefixes;
  } cases[] = {
      {"C:\\DATA\\LZH\\", {"C:\\", "C:\\DATA", "C:\\DATA\\LZH"}},
      {"C:\\", {"C:\\"}},
      {"C:\\A\\B", {"C:\\", "C:\\A", "C:\\A\\B"}},  // a remainder is one more folder
      {J("C:\\表\\SUB\\"), {"C:\\", J("C:\\表"), J("C:\\表\\SUB")}},  // 表 is 95 5C
      {J("C:\\ソ"), {"C:\\", J("C:\\ソ")}},                           // ソ is 83 5C
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPrefixes(c.path), c.prefixes) << c.path;
}

TEST_F(DirSetTest, DefaultFolderIsCreatedAfterOneQuestion) {
  // This value stands for "no folder yet"; the form then proposes the default one.
  dlg.Directory = "@@@@@\\";
  const std::string result = Run([&](TDIRSETForm& form) {
    EXPECT_EQ(form.windowTitle(), U("解凍先フォルダーの設定変更"));
    EXPECT_EQ(form.ui.Label1->text(), U("TEMPLZHﾌｫﾙﾀﾞｰの設定："));
    EXPECT_EQ(form.ui.Label2->text(), U("TEMPLZHﾌｫﾙﾀﾞｰでは"));
    EXPECT_EQ(form.ui.Edit1->text(), U("C:\\ZORPATMP\\TEMPLZH"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Typed only to be overwritten: "初期値" must put the default back, and the typed folder must not
    // be created.
    form.ui.Edit1->setText(U("C:\\ELSEWHERE"));
    form.ui.Button1->click();  // "初期値"
    form.ui.Button4->click();  // "設定"
  });
  EXPECT_EQ(result, "C:\\ZORPATMP\\TEMPLZH\\");
  EXPECT_EQ(messages.Texts(),
            QStringList({U("C:\\ZORPATMP\\TEMPLZH\\\nフォルダーを作成します"),
                         U("[ C:\\ZORPATMP\\TEMPLZH\\ ]\nフォルダーを登録しました")}));
  // The result is a drive path, but the folder has to exist on the host, below the temporary
  // directory that stands for drive C.
  EXPECT_TRUE(fs::is_directory(drives.Host("c/ZORPATMP/TEMPLZH")));
  EXPECT_FALSE(fs::exists(drives.Host("c/ELSEWHERE")));
}

TEST_F(DirSetTest, ExistingFoldersAreRegisteredAsFullUpperCasePathsWithoutAQuestion) {
  drives.MakeDir("c/data/lzh");
  drives.MakeDir("c/表");
  const struct {
    std::string typed;
    std::string registered;
  } cases[] = {
      {"c:\\data\\lzh", "C:\\DATA\\LZH\\"},
      {"c:\\data\\.\\lzh\\..\\lzh\\", "C:\\DATA\\LZH\\"},
      {"C:\\", "C:\\"},
      {J("c:\\表"), J("C:\\表\\")},  // its 0x5C trail byte is no separator: a real one is added
  };
  for (const auto& c : cases) {
    // Differs from every expected result, so a form that merely gave its old folder back would
    // fail.
    dlg.Directory = "C:\\WINDOWS\\";
    EXPECT_EQ(Run([&](TDIRSETForm& form) { Register(form, c.typed); }), c.registered) << c.typed;
    EXPECT_EQ(messages.Texts().back(),
              QString::fromStdString(
                  sjis::ToHost("[ " + c.registered + J(" ]\nフォルダーを登録しました"))));
  }
  // One text for each case is the closing notice alone; a question would add a second one.
  EXPECT_EQ(messages.Texts().size(), static_cast<qsizetype>(std::size(cases)))
      << "a question was asked";
}

TEST_F(DirSetTest, FoldersOf79And80BytesComeBackWhole) {
  // For 79 the name has 75 letters: 3 + 75 + 1 = 79. It is typed without the closing backslash, as
  // 78 bytes, and the form has to add it.
  for (const std::size_t length : {79U, 80U}) {
    // C:\ + name + \ makes the length.
    const std::string folder = "C:\\" + std::string(length - 4, 'N') + "\\";
    dlg.Directory = "@@@@@\\";
    const std::string registered =
        Run([&](TDIRSETForm& form) { Register(form, folder.substr(0, length - 1)); });
    // Stops the test on a mismatch, because the second run starts from this value.
    ASSERT_EQ(registered, folder) << length;
    // Opened again with it and left with "中止", the dialog gives the same folder back.
    dlg.Directory = registered;
    EXPECT_EQ(Run([&](TDIRSETForm& form) {
                EXPECT_EQ(form.ui.Edit1->text().toStdString(), folder);
                form.ui.Button3->click();
              }),
              folder)
        << length;
  }
}

TEST_F(DirSetTest, RefusalsLeaveTheDialogOpenAndCreateNothing) {
  drives.MakeDir("c/RO");
  // Mode 0555 lets the folder be read and entered, but nothing can be created in it.
  ASSERT_EQ(::chmod(drives.Host("c/RO").c_str(), 0555), 0);
  // The last case types 3 + 253 = 256 bytes. The path is refused before any question, and the
  // notice shows empty brackets in place of it.
  const struct {
    const char* what;
    std::string typed;
    QStringList shown;
  } cases[] = {
      {"nothing typed", "", {U("フォルダーを設定して下さい。")}},
      {"a read-only parent",
       "C:\\RO\\NEW",
       {U("C:\\RO\\NEW\\\nフォルダーを作成します"),
        U("[ C:\\RO\\NEW ]\nフォルダーの作成に失敗しました・・・")}},
      {"a path the program's strings cannot hold",
       "C:\\" + std::string(253, 'L'),
       {U("[  ]\nデータが不正です")}},
  };
  // Taken after the folders are set up and held to the end of the test. The final chmod works all
  // the same, since an owner may change the mode without this capability.
  const WithoutPermissionOverride asUser;
  ASSERT_NE(::mkdir(drives.Host("c/RO/probe").c_str(), 0755), 0) << "the parent is writable";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The catcher gathers texts over all cases, so each case looks only at those added after this
    // count.
    const int seen = static_cast<int>(messages.Texts().size());
    dlg.Directory = "C:\\WINDOWS\\";
    EXPECT_EQ(Run([&](TDIRSETForm& form) {
                Register(form, c.typed);
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(Since(seen), c.shown);
                form.ui.Button3->click();  // leaves with the folder it came with
              }),
              "C:\\WINDOWS\\");
  }
  EXPECT_FALSE(fs::exists(drives.Host("c/RO/NEW")));
  ::chmod(drives.Host("c/RO").c_str(), 0755);
}

// An archive's entries go into the work folder: where the archive module is loaded from, or the
// program lives, an entry could be loaded as the module or replace the program. Such folders are
// refused by whatever name they are typed.
TEST_F(DirSetTest, FoldersTheProgramOrItsModuleIsLoadedFromAreRefused) {
  drives.MakeDir("c/VELOK");
  drives.MakeDir("c/WINDOWS/SYSTEM");
  drives.MakeDir("c/DATA");
  dos::SetProgramFileName(drives.Host("c/VELOK/VELOK.EXE"));
  // The module found in C:\WINDOWS is a link to the copy in C:\LIB.
  drives.WriteFile("c/LIB/LHA.so", "module");
  fs::create_symlink(drives.Host("c/LIB/LHA.so"), drives.Host("c/WINDOWS/LHA.so"));
  drives.Add('D', "c/VELOK");  // the program's folder under another letter
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"c:\\velok", "[ C:\\VELOK\\ ]\nデータが不正です"},
      {"D:\\", "[ D:\\ ]\nデータが不正です"},
      {"C:\\WINDOWS\\", "[ C:\\WINDOWS\\ ]\nデータが不正です"},
      {"C:\\WINDOWS\\SYSTEM", "[ C:\\WINDOWS\\SYSTEM\\ ]\nデータが不正です"},
      {"C:\\LIB", "[ C:\\LIB\\ ]\nデータが不正です"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const int seen = static_cast<int>(messages.Texts().size());
    dlg.Directory = "C:\\DATA\\";
    EXPECT_EQ(Run([&](TDIRSETForm& form) {
                Register(form, c.typed);
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(Since(seen), QStringList{U(c.shown)});
                form.ui.Button3->click();
              }),
              "C:\\DATA\\");
  }
  // A folder beside them is registered.
  EXPECT_EQ(Run([&](TDIRSETForm& form) { Register(form, "C:\\DATA"); }), "C:\\DATA\\");
}

TEST_F(DirSetDeclinedTest, NoToTheQuestionCreatesNothingAndShowsNothing) {
  drives.MakeDir("c/DATA");
  dlg.Directory = "@@@@@\\";
  const std::string result = Run([&](TDIRSETForm& form) {
    Register(form, "C:\\NEW\\DEEP");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages.Texts(), QStringList({U("C:\\NEW\\DEEP\\\nフォルダーを作成します")}));
    Register(form, "C:\\DATA");
  });
  EXPECT_EQ(result, "C:\\DATA\\");
  EXPECT_FALSE(fs::exists(drives.Host("c/NEW")));
}

TEST_F(DirSetTest, LeavingWithAFolderGivesItBackUnchanged) {
  const struct {
    const char* what;
    std::function<void(TDIRSETForm&)> leave;
  } cases[] = {
      {"中止", [](TDIRSETForm& form) { form.ui.Button3->click(); }},
      {"Esc", [](TDIRSETForm& form) { PressKey(&form, Qt::Key_Escape); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int seen = static_cast<int>(messages.Texts().size());
    dlg.Directory = "C:\\GONE\\";  // not checked: only "設定" tests a folder
    EXPECT_EQ(Run([&](TDIRSETForm& form) {
                // Typed but not registered, so it must not reach the result.
                form.ui.Edit1->setText(U("C:\\OTHER"));
                c.leave(form);
              }),
              "C:\\GONE\\");
    EXPECT_EQ(Since(seen), QStringList({U("変更を中止します")}));
  }
  // The close command closes without a notice.
  const int seen = static_cast<int>(messages.Texts().size());
  EXPECT_EQ(Run([](TDIRSETForm& form) { form.close(); }), "C:\\GONE\\");
  EXPECT_EQ(Since(seen), QStringList());
}

TEST_F(DirSetTest, WithoutAFolderTheOnlyWayOutIsToRegisterOne) {
  drives.MakeDir("c/DATA");
  for (const char* none : {"@@@@@\\", "\\"}) {
    SCOPED_TRACE(none);
    dlg.Directory = none;
    const int seen = static_cast<int>(messages.Texts().size());
    const std::string result = Run([&](TDIRSETForm& form) {
      form.ui.Button3->click();  // "中止"
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(Since(seen), QStringList({U("変更を中止します"), U(kCloseCheck)}));
      form.close();
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(Since(seen + 2), QStringList({U(kCloseCheck)}));
      Register(form, "C:\\DATA");
    });
    EXPECT_EQ(result, "C:\\DATA\\");
  }
}

}  // namespace
}  // namespace velok::test
