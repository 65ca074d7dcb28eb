/*
 * Binds the browsing engine to the main window by filling one BrowserContext from the form's
 * controls and state. The last entries are callbacks that go back to the form each time the engine
 * calls them, for settings and messages.
 */
#include "browser/mainbrowser.h"

#include "browser/browsercontext.h"
#include "core/form1.h"
#include "dialogs/mkbox.h"

namespace velok {

// The caller owns the returned context. The callbacks keep a plain pointer to form, so form must
// outlive it. LowerCase, HiddenFolders and NormalFiles read their setting on every call, so a
// changed check box counts from the next call on.
std::unique_ptr<BrowserContext> MainWindowBrowser(TForm1& form) {
  auto& ui = form.ui;
  auto& st = form.st;
  TForm1* f = &form;
  return std::unique_ptr<BrowserContext>(new BrowserContext{
      .ComboBox2 = ui.ComboBox2,
      .ListBox1 = ui.ListBox1,
      .Outline1 = ui.Outline1,
      .Label19 = ui.Label19,
      .ListBox4 = ui.ListBox4,
      .Label1 = ui.Label1,
      .ListBoxKaKo = ui.ListBoxKaKo,
      .LabelKaKo = ui.LabelKaKo,
      .CurrentFolder = st.CurrentFolder,
      .ListFolder = st.ListFolder,
      .FilePattern = st.FilePattern,
      .AttributeMask = st.AttributeMask,
      .FolderViewMode = st.FolderViewMode,
      .TreeBuilding = st.TreeBuilding,
      .FolderLevels = st.FolderLevels,
      .CurrentFolderIndex = st.CurrentFolderIndex,
      .DriveFolders = st.DriveFolders,
      .WindowsFolder = st.WindowsFolder,
      .FolderHistoryMax = st.FolderHistoryMax,
      .RevisitingHistory = st.RevisitingHistory,
      .LowerCase = [f] { return f->st.LowerCaseNames != 0; },
      .HiddenFolders = [f] { return f->ui.K6->isChecked(); },
      .NormalFiles = [f] { return f->ui.CB5->isChecked(); },
      .ShowMsg = [f](std::string_view msg) { f->MKBoxDlg1->ShowMsg(msg); },
      .ShowTimedMsg = [f](std::string_view msg) { f->MKBoxDlg1->ShowTimedMsg(msg); },
      .options = {},
  });
}

}  // namespace velok
