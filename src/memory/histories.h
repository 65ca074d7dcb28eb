#pragma once
// The folder history (the panel PanelKaKo with the folders listed this run, newest first, to jump
// back to) and the file history HIS (every file that starts playing), their sizes set in the
// number dialog, and the menu captions showing them.

#include <string>

#include "dialogs/tmsetbox.h"

#include "memory/memoryui.h"

namespace velok {

class TForm1;

class Histories {
 public:
  explicit Histories(TForm1& form);

  // The captions of the menu items FOLDERHIS and FILEHIS from the two sizes.
  void ShowCaptions();

  // Appends a file that has started to play to HIS (nothing while the file history is off, or
  // when the file was played from HIS on show), dropping the oldest entry past the maximum.
  void AddFileToHistory(const std::string& path);

  void Label19Click();
  void ListBoxKaKoClick();
  void ListBoxKaKoDblClick();
  void ButtonKaKoOKClick();
  void ButtonKaKoRESETClick();
  void ButtonKaKoALLCUTClick();
  void FOLDERHISClick();
  void FILEHISClick();

  dialogs::TTmSETBoxDlg TmSETBoxDlg1;

 private:
  // Runs the number dialog for one history size; true when a new size was confirmed.
  bool SetHistorySize(std::uint16_t& size, const char* line, const char* subject);
  void ShowFolderCount();
  void GoTo(const std::string& folder);

  TForm1& f_;
  std::vector<memoryui::Hook> hooks_;
};

}  // namespace velok
