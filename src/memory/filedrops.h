#pragma once
// Files and folders dropped from outside the program (a file manager's text/uri-list) onto the
// memory list: files are inserted before the entry dropped on, as copies, under their DOS paths;
// each folder is then registered as bulk registration registers the folder on show.

#include <QList>
#include <QUrl>
#include <cstdint>
#include <string>
#include <vector>

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
struct ListState;
struct RunFlags;
class BulkRegistration;
class MemoryLists;
class TListBox;

struct FileDropControls {
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view
};

class FileDrops {
 public:
  FileDrops(const FileDropControls& controls, const RunFlags& run, ListState& lists,
            const std::uint8_t& lowerCaseNames, MemoryLists& memoryLists,
            BulkRegistration& bulkRegistration, dialogs::TMKBoxDlg& messages);

  // The drop on ListBox2 or ListBox8 at entry index (-1 = below the last entry).
  void ListBox2UrlDrop(const QList<QUrl>& urls, int index);

 private:
  // The files before entry index, up to the list's limit; false when the list became full.
  bool InsertFiles(const std::vector<std::string>& files, int index);

  FileDropControls ui_;
  const RunFlags& run_;
  ListState& lists_;
  const std::uint8_t& lowerCaseNames_;
  MemoryLists& memoryLists_;
  BulkRegistration& bulkRegistration_;
  dialogs::TMKBoxDlg& messages_;
};

}  // namespace velok
