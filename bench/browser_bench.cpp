// The browser figures:
//   list_folder_20000_cold    listing a folder of 20,000 files with the default filters through
//                             the main window's own handler (a click on the folder in the folder
//                             list) just after the folder changed, so that nothing of an earlier
//                             listing can be used (the figure a user meets when a folder is
//                             opened), against find reading the same folder and matching the same
//                             patterns: both read it in full (find starts a process, about a
//                             millisecond, and prints nothing).
//   list_folder_20000_cached  the same click again with the folder as it was, which shows the
//                             listing kept from the last one, against the same find reading the
//                             folder in full: the ratio is what the kept listing saves, not a
//                             floor.
//   tree_8x200                building the folder tree for a path 8 levels deep with 200 folders
//                             a level, against its target of 100 ms per 1,000 folders.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/form1.h"
#include "benchtools.h"
#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
#include "browser/navigation.h"
#include "mainwindowaccess.h"
#include "platform/dos/dos.h"
#include "ui/listbox.h"

namespace {

namespace fs = std::filesystem;
using namespace velok::bench;

constexpr int kRuns = 11;

struct Engine {
  QComboBox combo;
  velok::TListBox folders, files;
  QTreeWidget tree;
  QLabel folderCount, fileCount;
  velok::BrowserState st = [] {
    velok::BrowserState s;
    s.FilePattern = "*.WAV;*.MID;*.RMI;";
    s.AttributeMask = 0x21;
    s.FolderViewMode = velok::FolderView::Tree;
    s.WindowsFolder = "C:\\WINDOWS";
    return s;
  }();
  std::uint16_t historyMax = 0;
  bool revisiting = false, searching = false;
  velok::ListPositions positions;
  velok::BrowserContext ctx{
      .ComboBox2 = &combo,
      .ListBox1 = &folders,
      .Outline1 = &tree,
      .Label19 = &folderCount,
      .ListBox4 = &files,
      .Label1 = &fileCount,
      .ListBoxKaKo = nullptr,
      .LabelKaKo = nullptr,
      .Button1 = nullptr,
      .st = st,
      .Positions = positions,
      .FolderHistoryMax = historyMax,
      .RevisitingHistory = revisiting,
      .Searching = searching,
      .LowerCase = [] { return false; },
      .HiddenFolders = [] { return false; },
      .NormalFiles = [] { return true; },
      .ShowMsg = [](std::string_view) {},
      .ShowTimedMsg = [](std::string_view) {},
      .options = {},
  };
  velok::FolderViews views{ctx};
  velok::FileList fileList{ctx};
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  fs::create_directories(root + "/WINDOWS");
  fs::create_directories(root + "/VELOK");
  velok::dos::SetDriveMap({{'C', root, velok::dos::dtFixed, {}}});
  velok::dos::SetProgramFileName(root + "/VELOK/VELOK.EXE");

  // 20,000 files: a quarter each of .mid, .wav, .rmi and files the filters leave out.
  const std::string big = root + "/BIG";
  fs::create_directories(big);
  const char* kinds[] = {".mid", ".WAV", ".rmi", ".txt"};
  for (int i = 0; i < 20000; ++i) std::ofstream(big + "/track" + std::to_string(i) + kinds[i % 4]);
  // The main window shows the folder in its folder list, with the default filters.
  std::ofstream(root + "/WINDOWS/VELOK.INI", std::ios::binary)
      << "[system]\r\nVersion=16\r\nDirNo=0\r\nCPATH=C:\\BIG\r\nTEMPLZH=C:\\WINDOWS\\\r\n";
  {
    velok::TForm1 form;
    form.show();
    QApplication::processEvents();
    using Access = velok::test::MainWindowAccess;
    auto& ui = Access::Ui(form);
    auto& st = Access::State(form);
    // A click on the folder's own item in the folder list lists it again.
    const auto click = [&] {
      ui.ListBox1->SetItemIndex(st.browser.CurrentFolderIndex);
      Access::navigation(form).ListBox1Click();
    };
    const auto find = [&] {
      RunQuiet({"find", big, "-maxdepth", "1", "-iname", "*.mid", "-o", "-iname", "*.wav", "-o",
                "-iname", "*.rmi"});
    };
    // Each cold run meets the folder changed a moment before: a file comes or goes that the
    // filters leave out, so that both sides list the same names every time. The moment is a
    // tenth of a second, longer than a listing waits before it trusts a folder's time and shorter
    // than a user takes to click.
    bool present = false;
    const auto change = [&] {
      const std::string changed = big + "/changed.txt";
      if (present)
        fs::remove(changed);
      else
        std::ofstream{changed};
      present = !present;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    click();
    if (ui.ListBox4->Count() != 15000)
      std::fprintf(stderr, "listed %d files\n", ui.ListBox4->Count());
    const auto [cold, coldRef] = MedianInTurn(kRuns, change, click, find);
    Print("list_folder_20000_cold", cold, coldRef,
          "find DIR -maxdepth 1 -iname '*.mid' -o -iname '*.wav' -o -iname '*.rmi'");
    const auto [warm, warmRef] = MedianInTurn(
        kRuns, [] {}, click, find);
    Print("list_folder_20000_cached", warm, warmRef,
          "find DIR -maxdepth 1 -iname '*.mid' -o -iname '*.wav' -o -iname '*.rmi'");
  }

  Engine engine;
  // 8 levels of 200 folders; the path goes through the last folder of each level.
  std::string path = root + "/T";
  std::string dosPath = "C:\\T";
  for (int level = 0; level < 8; ++level) {
    for (int i = 0; i < 200; ++i) fs::create_directories(path + "/F" + std::to_string(i));
    path += "/F199";
    dosPath += "\\F199";
  }
  engine.views.BuildFolderTree(dosPath);
  const double tree = Median(
      kRuns, [] {}, [&] { engine.views.BuildFolderTree(dosPath); });
  Print("tree_8x200", tree, 0.1 * 1600 / 1000, "target");
  return 0;
}
