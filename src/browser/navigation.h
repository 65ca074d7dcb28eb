#pragma once
// Drives and folders becoming current: the drive combo ComboBox2 with its pictures and labels,
// changing drive and folder, the clicks on the folder views, the view toggle, and the chain of
// recovery steps and messages when a drive or folder cannot be used.

#include <QList>
#include <QUrl>
#include <memory>
#include <string>
#include <string_view>

#include "ui/eventhook.h"

class QPainter;
class QRect;

namespace velok {

struct BrowserContext;
class FileList;
class FolderViews;
class ViewWidths;

class Navigation {
 public:
  // widths: the window's layout buttons, which a drive change restores; nullptr where the window
  // has none (the folder chooser).
  Navigation(BrowserContext& ctx, FolderViews& views, FileList& files, ViewWidths* widths);

  void BuildDriveList();
  void ComboBox2DrawItem(QPainter& painter, const QRect& rect, int index);
  void CheckDriveReady(char letter);  // throws EDriveError
  void ShowVolumeLabel(char letter);
  void ChangeDrive(char letter);
  void ShowFolderList(std::string_view path);
  void ShowFolderTree(std::string_view path);
  void RecoverFolder(std::string_view path);
  void GoToPath(std::string_view path);  // throws FolderError when the folder cannot be entered
  void OpenListFolder();
  void OpenTreeFolder();

  void Button1Click();
  void ComboBox2Click();
  void ListBox1Click();
  void Outline1Click();
  // A drop from outside on the folder list or the tree: the first folder it names is shown.
  void FolderViewUrlDrop(const QList<QUrl>& urls);

  // The bytes of drive item index (letter, colon, label).
  std::string DriveItem(int index) const;

 private:
  void SetDriveItem(int index, const std::string& text);
  void SelectDriveItem(char letter);
  std::string RecoveryRoot() const;
  void ListCurrentFolder();
  // ShowFolderList or ShowFolderTree: the view filled for path, repainted, then the file list.
  void ShowFolder(bool tree, std::string_view path);

  BrowserContext& c_;
  FolderViews& views_;
  FileList& files_;
  ViewWidths* widths_;
  int recoveryDepth_ = 0;
  Hook treePress_;
  Hook treeDrop_;
  bool treeMousePressed_ = false;
};

}  // namespace velok
