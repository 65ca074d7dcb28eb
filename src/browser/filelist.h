#pragma once
// The file list ListBox4 and its filters: the listing itself with its folder-history step, the
// attribute boxes CB1..CB5, the 30 extension boxes, "ALL(*.*)", the wildcard field Edit1 and the
// two mode buttons, each failing with its own code.

#include <string>
#include <string_view>
#include <vector>

namespace velok {

struct BrowserContext;
class TForm1;

class FileList {
 public:
  // mainWindow: the window whose filter controls this serves; nullptr for the folder chooser.
  FileList(BrowserContext& ctx, TForm1* mainWindow);

  void ListFiles(std::string_view path);  // throws FolderError
  void ShowListingBusy();
  void ReportFolderError(std::string_view code);

  void CB1Click();
  void CB6Click(int tag);
  void CB32Click();
  void Edit1Change();
  void Button13Click();
  void Button14Click();

 private:
  void RecordFolderHistory(const std::string& folder);
  std::vector<std::string> CollectMainWindowFiles(const std::string& folder);
  std::vector<std::string> CollectChooserFiles(const std::string& folder);
  void UncheckCB32();
  void SetEdit1Colour();
  void ListWithEdit1(std::string_view code);
  void UncheckExtensionBoxes();

  BrowserContext& c_;
  TForm1* main_;
};

}  // namespace velok
