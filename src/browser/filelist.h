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
  void ShowListingBusy();
  void ReportFolderError(std::string_view code);

 private:
  void RecordFolderHistory(const std::string& folder);
  std::vector<std::string> CollectMainWindowFiles(const std::string& folder);
  std::vector<std::string> CollectChooserFiles(const std::string& folder);

  BrowserContext& c_;
};

}  // namespace velok
