#pragma once
// The file list ListBox4: listing a folder through the window's filters, with the folder-history
// step, and the failure report of the filter handlers.

#include <string>
#include <string_view>
#include <vector>

namespace velok {

struct BrowserContext;

class FileList {
 public:
  explicit FileList(BrowserContext& ctx);

  void ListFiles(std::string_view path);  // throws FolderError
  // The two halves of ListFiles, for a caller that lists many folders and shows few: the folder
  // entered (ListFolder, the folder history) and its names through the filters, ListBox4 left as
  // it is; and ListBox4 and its count showing those names.
  std::vector<std::string> EnterListedFiles(std::string_view path);  // throws FolderError
  void ShowFiles(std::vector<std::string> names);
  void ShowListingBusy();
  void ReportFolderError(std::string_view code);

 private:
  void RecordFolderHistory(const std::string& folder);
  std::vector<std::string> CollectMainWindowFiles(const std::string& folder);
  std::vector<std::string> CollectChooserFiles(const std::string& folder);

  BrowserContext& c_;
};

}  // namespace velok
