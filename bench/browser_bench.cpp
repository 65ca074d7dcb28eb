// The browser figures: listing a folder of 20,000 files with the default filters against find on
// the same folder, and building the folder tree for a path 8 levels deep with 200 folders a level
// against its target of 100 ms per 1,000 folders.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "benchtools.h"
#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "browser/folderviews.h"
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
  velok::dos::SetDriveMap({{'C', root, velok::dos::dtFixed, {}}});
  Engine engine;

  // 20,000 files: a quarter each of .mid, .wav, .rmi and files the filters leave out.
  const std::string big = root + "/BIG";
  fs::create_directories(big);
  const char* kinds[] = {".mid", ".WAV", ".rmi", ".txt"};
  for (int i = 0; i < 20000; ++i) std::ofstream(big + "/track" + std::to_string(i) + kinds[i % 4]);
  engine.fileList.ListFiles("C:\\BIG");
  if (engine.files.Count() != 15000)
    std::fprintf(stderr, "listed %d files\n", engine.files.Count());
  const double ours = Median(
      kRuns, [] {}, [&] { engine.fileList.ListFiles("C:\\BIG"); });
  const double ref = Median(
      kRuns, [] {},
      [&] {
        RunQuiet({"find", big, "-maxdepth", "1", "-iname", "*.mid", "-o", "-iname", "*.wav", "-o",
                  "-iname", "*.rmi"});
      });
  Print("list_folder_20000", ours, ref,
        "find DIR -maxdepth 1 -iname '*.mid' -o -iname '*.wav' -o -iname '*.rmi'");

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
