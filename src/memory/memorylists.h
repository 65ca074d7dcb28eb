#pragma once
// The eleven lists M0..M9 and HIS: the selector, memory mode on and off.

#include <string>

namespace velok {

class TForm1;

class MemoryLists {
 public:
  explicit MemoryLists(TForm1& form);

  // The selector label of list n (10 = HIS) with count entries.
  static std::string MemoryLabel(int n, int count);

  void MemoryModeOn();
  void MemoryModeOff();
  void Button9Click();
  void Button11Click();

  // The list on show becomes the selector's item.
  void SelectCurrentMemory();

 private:
  TForm1& f_;
};

}  // namespace velok
