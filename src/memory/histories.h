#pragma once
// The folder history and the file history HIS: their sizes and the menu captions showing them.

#include <string>

namespace velok {

class TForm1;

class Histories {
 public:
  explicit Histories(TForm1& form) : f_(form) {}

  // The captions of the menu items FOLDERHIS and FILEHIS from the two sizes.
  void ShowCaptions();

  // Appends a file that has started to play to HIS (nothing while the file history is off, or
  // when the file was played from HIS on show), dropping the oldest entry past the maximum.
  void AddFileToHistory(const std::string& path);

 private:
  TForm1& f_;
};

}  // namespace velok
