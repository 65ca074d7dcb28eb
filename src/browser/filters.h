#pragma once
// The main window's filters of the file list: the attribute boxes CB1..CB5, the 30 extension
// boxes, "ALL(*.*)" CB32, the wildcard field Edit1 and the two mode buttons, each handler listing
// the folder again and failing with its own code.

#include <QColor>
#include <array>
#include <cstdint>
#include <string_view>

#include "core/extensions.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velok {

class FileList;
struct BrowserState;
struct FilterState;
struct RunFlags;

struct FilterControls {
  std::array<QCheckBox*, 5> AttributeBoxes;                   // CB1..CB5: rd, sys, hid, arc, nor
  std::array<QCheckBox*, extensions::kCount> ExtensionBoxes;  // by tag
  QCheckBox* CB32;
  QLineEdit* Edit1;
  QPushButton *Button13, *Button14;
  QWidget* window;  // whose colour the boxes take back
};

class Filters {
 public:
  Filters(const FilterControls& controls, FilterState& filter, BrowserState& browser, RunFlags& run,
          FileList& files);

  void CB1Click();
  void CB6Click(int tag);
  void CB32Click();
  void Edit1Change();
  void Button13Click();
  void Button14Click();

  // The settings pass: the mode as stored, and the pattern that follows from the mode.
  void RestoreExtensionMode(bool extensionMode);
  void ApplyPatternMode();

  // AttributeMask from CB1..CB4.
  static std::uint8_t AttributeMaskOf(const std::array<bool, 4>& checked,
                                      const std::array<std::uint8_t, 5>& bits);
  void ComputeAttributeMask();

 private:
  // Extension mode shows Button13; wildcard mode shows Edit1 and Button14 in its place.
  void ShowExtensionMode(bool extensionMode);
  // CB32 shown inverted while checked, else in the window's colours.
  void ShowAllFilesLook(bool checked);
  void UncheckCB32();
  void UncheckExtensionBoxes();
  void SetEdit1Colour();
  void ListWithEdit1(std::string_view code);
  // Red, or black where the window itself is red: a control that caused a failure.
  QColor FailureColour() const;

  FilterControls ui_;
  FilterState& filter_;
  BrowserState& browser_;
  RunFlags& run_;
  FileList& files_;
};

}  // namespace velok
