// The memory-list figures on the main window: bulk registration of a tree of 50,000 files in
// 5,000 folders and of one of 200,000 files in 20,000 folders against find with the same name
// tests on the same tree (find reads each folder as the registration does and starts a process,
// a millisecond of its time); against the 0.3 s target: copying all of 32,000 file-list entries
// into the memory list, switching to a 32,700-entry list and saving it (with its fsync, and
// without); selecting 10,000 scattered entries of it against 0.05 s, and its keyboard moves
// against a frame at 60 Hz; counting eleven full lists on the selector's first press against
// 0.05 s; taking the missing files and the repeats out of a 32,700-entry list and sorting it,
// against 0.2 s each.

#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "app/form1.h"
#include "benchtools.h"
#include "mainwindowaccess.h"
#include "memory/bulkregistration.h"
#include "memory/memorylists.h"
#include "memory/tidyup.h"
#include "memory/transfers.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"
#include "ui/listbox.h"

namespace {

namespace fs = std::filesystem;
using namespace velok::bench;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// While set, the program's fsync calls return at once, unasked of the disk.
bool skipFsync = false;

}  // namespace

// The program's own fsync, which answers for the C library's while the bench runs: a save can be
// timed with the disk's flush and without it.
extern "C" int fsync(int fd) {
  return skipFsync ? 0 : static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  const std::string c = root + "/c";
  fs::create_directories(c + "/WINDOWS");
  fs::create_directories(c + "/VELOK");
  velok::dos::SetDriveMap({{'C', c, velok::dos::dtFixed, {}}});
  velok::dos::SetProgramFileName(c + "/VELOK/VELOK.EXE");

  // The start, 50 folders of 98 folders each and 49 more: 5,000 folders of 10 files, 6 of them
  // music that the default filters take.
  const std::string tree = c + "/TREE";
  const char* kinds[] = {".mid", ".MID", ".wav", ".WAV", ".rmi",
                         ".Rmi", ".txt", ".doc", ".lzh", ""};
  const auto fill = [&](const std::string& folder) {
    fs::create_directories(folder);
    for (int k = 0; k < 10; ++k) WriteFile(folder + "/file" + std::to_string(k) + kinds[k], "");
  };
  fill(tree);
  int folders = 1, files = 10;
  for (int i = 0; i < 50; ++i) {
    const std::string top = tree + "/TOP" + std::to_string(i);
    fill(top);
    ++folders;
    files += 10;
    for (int j = 0; j < 98; ++j) {
      fill(top + "/sub" + std::to_string(j));
      ++folders;
      files += 10;
    }
  }
  // 49 more folders bring the count to 5,000.
  for (int j = 0; j < 49; ++j) {
    fill(tree + "/TOP0/sub0/deep" + std::to_string(j));
    ++folders;
    files += 10;
  }

  // 20,000 folders of 10 files (the start, then folders of 199 folders each) with 1 or 2 music
  // files each, so that the 30,000 they hold fit the list.
  const std::string large = c + "/LARGE";
  const char* fewKinds[2][10] = {
      {".mid", ".WAV", ".txt", ".doc", ".lzh", ".TXT", ".ini", ".bmp", ".htm", ""},
      {".Rmi", ".txt", ".doc", ".lzh", ".TXT", ".ini", ".bmp", ".htm", ".c", ""}};
  int largeFolders = 0;
  const auto fillFew = [&](const std::string& folder) {
    fs::create_directories(folder);
    const char* const* k = fewKinds[largeFolders++ % 2];
    for (int i = 0; i < 10; ++i) WriteFile(folder + "/file" + std::to_string(i) + k[i], "");
  };
  fillFew(large);
  for (int i = 0; largeFolders < 20000; ++i) {
    const std::string top = large + "/TOP" + std::to_string(i);
    fillFew(top);
    for (int j = 0; j < 199 && largeFolders < 20000; ++j) fillFew(top + "/sub" + std::to_string(j));
  }

  std::string list;
  for (int i = 0; i < 32700; ++i)
    list +=
        "C:\\MUSIC\\FOLDER" + std::to_string(i % 100) + "\\TRACK" + std::to_string(i) + ".MID\r\n";
  WriteFile(c + "/VELOK/VELOKM1.LIS", list);
  WriteFile(c + "/WINDOWS/VELOK.INI",
            "[system]\r\nVersion=16\r\nMEMORY=0,-1,0,0,0,0,0\r\nLower=0\r\n"
            "TEMPLZH=C:\\WINDOWS\\\r\nCPATH=C:\\TREE\r\n");

  velok::TForm1 form;
  form.show();
  QApplication::processEvents();
  using Access = velok::test::MainWindowAccess;
  auto& ui = Access::Ui(form);
  auto& st = Access::State(form);

  // Bulk registration of each tree into an empty list, against find on the same tree with the
  // name tests of the window's file pattern (*.MID;*.WAV;*.RMI and whatever else it names), each
  // without regard to case.
  std::vector<std::string> nameTests;
  std::string findCommand = "find DIR";
  std::istringstream patterns(st.browser.FilePattern.str());
  for (std::string pattern; std::getline(patterns, pattern, ';');) {
    if (pattern.empty()) continue;
    if (!nameTests.empty()) {
      nameTests.push_back("-o");
      findCommand += " -o";
    }
    nameTests.insert(nameTests.end(), {"-iname", pattern});
    findCommand += " -iname '" + pattern + "'";
  }
  const auto bulkRegistration = [&](const char* name, const std::string& hostTree,
                                    const std::string& dosTree, int registered) {
    const auto clearList = [&] {
      ui.ListBox2->Clear();
      st.browser.CurrentFolder = dosTree;
    };
    clearList();
    Access::bulkRegistration(form).Button7Click();
    if (ui.ListBox2->Count() != registered)
      std::fprintf(stderr, "%s: registered %d files\n", name, ui.ListBox2->Count());
    const auto [ours, find] = MedianInTurn(
        5, clearList, [&] { Access::bulkRegistration(form).Button7Click(); },
        [&] {
          std::vector<std::string> command{"find", hostTree};
          command.insert(command.end(), nameTests.begin(), nameTests.end());
          RunQuiet(std::move(command));
        });
    // The registration's own work over find's: the same folders read, the same names tested,
    // nothing kept.
    Print(name, ours, find, findCommand.c_str());
  };
  if (folders != 5000 || files != 50000) std::fprintf(stderr, "%d files\n", files);
  bulkRegistration("bulk_register_50000", tree, "C:\\TREE", 30000);
  bulkRegistration("bulk_register_200000", large, "C:\\LARGE", 30000);

  // "すべてコピー" of 32,000 file-list entries into the empty memory list.
  std::vector<std::string> names;
  for (int i = 0; i < 32000; ++i) names.push_back("TRACK" + std::to_string(i) + ".MID");
  const double copy = Median(
      5,
      [&] {
        ui.ListBox2->Clear();
        ui.ListBox4->SetItems(names);
        st.browser.ListFolder = "C:\\MUSIC";
        Access::transfers(form).ListBox2DragDrop(ui.ListBox2, ui.ListBox4, QPoint(100, 100));
        Access::transfers(form).PopupMenu1->hide();
        st.lists.Positions[velok::ListId::Memory] = -1;
      },
      [&] { Access::transfers(form).P0Click(Access::transfers(form).P3); });
  if (ui.ListBox2->Count() != 32000) std::fprintf(stderr, "copied %d\n", ui.ListBox2->Count());
  // 32,000 paths made and appended in one step; 0.3 s is a command that answers at once.
  Print("copy_all_32000", copy, 0.3, "target");

  // Switching from an empty M0 to the 32,700 entries of M1, and saving M1.
  const double switching = Median(
      5,
      [&] {
        ui.ComboBox1->setCurrentIndex(0);
        Access::memoryLists(form).ComboBox1Click();
        ui.ListBox2->Clear();
        ui.ComboBox1->setCurrentIndex(1);
      },
      [&] { Access::memoryLists(form).ComboBox1Click(); });
  if (ui.ListBox2->Count() != 32700) std::fprintf(stderr, "switched to %d\n", ui.ListBox2->Count());
  // A full list file read and shown after the empty one is saved; 0.3 s as for copying.
  Print("switch_list_32700", switching, 0.3, "target");

  // Selecting 10,000 scattered entries of the 32,700 (every third) in one change, as a drop or a
  // deletion leaves them, and drawing the list that shows them.
  std::vector<int> scattered;
  for (int i = 0; i < 10000; ++i) scattered.push_back(3 * i + 1);
  const double select = Median(
      5, [&] { ui.ListBox2->ClearSelection(); },
      [&] {
        ui.ListBox2->SetSelection(scattered);
        ui.ListBox2->repaint();
      });
  if (ui.ListBox2->SelectedIndexes() != scattered) std::fprintf(stderr, "selection differs\n");
  // The selection model's change and one paint of the list; 0.05 s is a click's answer.
  Print("select_scattered_10000", select, 0.05, "target");

  // The keyboard in the full list with those entries selected: each key of the table moves the
  // current entry and the selection, and the list is drawn again; the slowest key's median
  // against a frame at 60 Hz.
  ui.ListBox2->setFocus();
  double slowest = 0;
  for (const Qt::Key key :
       {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home}) {
    const double t = Median(
        5,
        [&] {
          ui.ListBox2->SetItemIndex(16000);
          ui.ListBox2->SetSelection(scattered);
          QApplication::processEvents();
        },
        [&] {
          QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
          QApplication::sendEvent(ui.ListBox2, &press);
          ui.ListBox2->repaint();
        });
    slowest = std::max(slowest, t);
  }
  // One key's move and paint in a full list; a frame at 60 Hz is what a held key may take.
  Print("key_moves_32700", slowest, 1.0 / 60, "target");

  // Each save has a changed entry to write (an unchanged list is not written again).
  int edits = 0;
  const auto save = [&] {
    return Median(
        5, [&] { ui.ListBox2->SetItem(0, "C:\\EDIT" + std::to_string(++edits) + ".MID"); },
        [&] { Access::memoryLists(form).SaveLists(); });
  };
  // The durable save: mostly the fsync of the new file, 1 to 16 ms by the disk's mood, then the
  // rename; 0.3 s as for the switch, which saves too.
  Print("save_list_32700", save(), 0.3, "target");
  // The same save with its fsync calls answered at once: the program's own work, writing the
  // 32,700 lines and replacing the file.
  skipFsync = true;
  const double unsynced = save();
  skipFsync = false;
  Print("save_list_32700_without_fsync", unsynced, 0.3, "target");

  // The selector's first press with every list full: the eleven list files counted.
  for (int n = 0; n <= 9; ++n) WriteFile(c + "/VELOK/VELOKM" + std::to_string(n) + ".LIS", list);
  WriteFile(c + "/VELOK/VELOKMH.LIS", list);
  const double count = Median(
      5, [&] { st.lists.MemoryCountsDone = false; },
      [&] { Access::memoryLists(form).ComboBox1Enter(); });
  if (ui.ComboBox1->itemText(9) != QString::fromUtf8("M9 : 32700ｺ"))
    std::fprintf(stderr, "counted %s\n", ui.ComboBox1->itemText(9).toStdString().c_str());
  // Eleven full list files counted, not read into lists; 0.05 s is a press's answer.
  Print("count_lists_11x32700", count, 0.05, "target");

  // The tidy-up of a full list in a random order, into an empty trash: every other entry's file
  // is gone; each name twice; names in a shuffled order, one in ten in kana.
  std::vector<std::string> tidy;
  for (int i = 0; i < 32700; ++i) {
    const std::string folder = "F" + std::to_string(i % 100);
    const bool kana = i % 10 == 0;
    const std::string name = (kana ? "SOUND" : "TRACK") + std::to_string(i) + ".MID";
    // The kana name as the list holds it (CP932) and as the disk does (UTF-8).
    const std::string dosName = kana ? velok::sjis::J("サウンド") + name : name;
    if (i % 2 == 0) {
      fs::create_directories(c + "/TIDY/" + folder);
      WriteFile(c + "/TIDY/" + folder + "/" + (kana ? "サウンド" + name : name), "");
    }
    tidy.push_back("C:\\TIDY\\" + folder + "\\" + dosName);
  }
  std::shuffle(tidy.begin(), tidy.end(), std::mt19937(27));
  std::vector<std::string> twice(tidy.begin(), tidy.begin() + 16350);
  twice.insert(twice.end(), tidy.begin(), tidy.begin() + 16350);
  std::shuffle(twice.begin(), twice.end(), std::mt19937(2027));
  const auto tidyUp = [&](const char* name, const std::vector<std::string>& entries, auto run,
                          int stays) {
    const double t = Median(
        5,
        [&] {
          ui.ListBox6->Clear();
          ui.ListBox2->SetItems(entries);
        },
        [&] { (Access::tidyUp(form).*run)(); });
    if (ui.ListBox2->Count() != stays)
      std::fprintf(stderr, "%s: %d entries stay\n", name, ui.ListBox2->Count());
    // A menu command over a full list; 0.2 s is a command that answers at once.
    Print(name, t, 0.2, "target");
  };
  tidyUp("tidy_missing_32700", tidy, &velok::TidyUp::RemoveMissingClick, 16350);
  tidyUp("tidy_duplicates_32700", twice, &velok::TidyUp::RemoveDuplicatesClick, 16350);
  tidyUp("tidy_sort_32700", tidy, &velok::TidyUp::SortByNameClick, 32700);
  return 0;
}
