#pragma once
// The folder history and the file history HIS: their sizes and the menu captions showing them.

namespace velok {

class TForm1;

class Histories {
 public:
  explicit Histories(TForm1& form) : f_(form) {}

  // The captions of the menu items FOLDERHIS and FILEHIS from the two sizes.
  void ShowCaptions();

 private:
  TForm1& f_;
};

}  // namespace velok
