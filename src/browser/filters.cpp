/*
 * Turns clicks and typing in the filter controls into BrowserState's AttributeMask and
 * FilePattern, then has FileList list the current folder again with them. The pattern has three
 * sources: the wildcard field, "*.*", or the extension pattern the boxes build up.
 * RestoringSettings silences the attribute boxes' handler, and FilterUpdating those of the other
 * boxes and the field, so that the program can set controls without a listing. A FolderError ends
 * in the handler, which marks or clears controls and reports its code.
 */
#include "browser/filters.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "browser/browsercontext.h"
#include "browser/filelist.h"
#include "core/mainstate.h"
#include "core/raised.h"
#include "platform/desktop/desktop.h"
#include "ui/text.h"

namespace velok {
namespace {

// Red sits in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128 and blue
// 255.
QColor WindowTextColour() {
  const std::uint32_t ref = desktop::WindowTextColor();
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}

void SetColours(QWidget* w, QPalette::ColorRole background, const QColor& colour,
                const QColor& text) {
  QPalette p = w->palette();
  p.setColor(background, colour);
  // An invalid colour, QColor(), leaves the text as it was.
  if (text.isValid()) p.setColor(QPalette::WindowText, text);
  w->setPalette(p);
}

// A check box fills its background from the Button role, and only when asked to.
void SetBoxColours(QCheckBox* box, const QColor& background, const QColor& text) {
  SetColours(box, QPalette::Window, background, text);
  QPalette p = box->palette();
  p.setColor(QPalette::Button, background);
  box->setPalette(p);
  box->setAutoFillBackground(true);
}

}  // namespace

Filters::Filters(const FilterControls& controls, FilterState& filter, BrowserState& browser,
                 RunFlags& run, FileList& files)
    : ui_(controls), filter_(filter), browser_(browser), run_(run), files_(files) {
  for (QCheckBox* box : ui_.AttributeBoxes)
    QObject::connect(box, &QCheckBox::toggled, box, [this] { CB1Click(); });
  for (std::size_t t = 0; t < ui_.ExtensionBoxes.size(); ++t) {
    // toggled tells only of changes, so the mark a box starts with is copied here.
    filter_.ExtensionChecked[t] = ui_.ExtensionBoxes[t]->isChecked();
    QObject::connect(ui_.ExtensionBoxes[t], &QCheckBox::toggled, ui_.ExtensionBoxes[t],
                     [this, t] { CB6Click(static_cast<int>(t)); });
  }
  QObject::connect(ui_.CB32, &QCheckBox::toggled, ui_.CB32, [this] { CB32Click(); });
  QObject::connect(ui_.Edit1, &QLineEdit::textChanged, ui_.Edit1, [this] { Edit1Change(); });
  QObject::connect(ui_.Button13, &QPushButton::clicked, ui_.Button13, [this] { Button13Click(); });
  QObject::connect(ui_.Button14, &QPushButton::clicked, ui_.Button14, [this] { Button14Click(); });
}

// Only the first four bits can enter the mask. With bits 1, 2, 4 and 32 and the first and fourth
// boxes checked, it is 33.
std::uint8_t Filters::AttributeMaskOf(const std::array<bool, 4>& checked,
                                      const std::array<std::uint8_t, 5>& bits) {
  std::uint8_t mask = 0;
  for (std::size_t i = 0; i < checked.size(); ++i)
    if (checked[i]) mask |= bits[i];
  return mask;
}

void Filters::ComputeAttributeMask() {
  std::array<bool, 4> checked{};
  for (std::size_t i = 0; i < checked.size(); ++i) checked[i] = ui_.AttributeBoxes[i]->isChecked();
  browser_.AttributeMask = AttributeMaskOf(checked, filter_.AttributeBits);
}

void Filters::ShowExtensionMode(bool extensionMode) {
  filter_.ExtensionMode = extensionMode;
  ui_.Button13->setVisible(extensionMode);
  ui_.Edit1->setVisible(!extensionMode);
  ui_.Button14->setVisible(!extensionMode);
}

// The field and Button14 keep their visibility until ApplyPatternMode, which reads the mode stored
// here.
void Filters::RestoreExtensionMode(bool extensionMode) {
  filter_.ExtensionMode = extensionMode;
  ui_.Button13->setVisible(extensionMode);
}

// Wildcard mode wins over a checked CB32, and CB32 over the extension pattern. The folder is not
// listed here.
void Filters::ApplyPatternMode() {
  ShowExtensionMode(filter_.ExtensionMode);
  if (!filter_.ExtensionMode) {
    browser_.FilePattern = B(ui_.Edit1->text());
  } else if (ui_.CB32->isChecked()) {
    browser_.FilePattern = "*.*";
    ShowAllFilesLook(true);
  } else {
    browser_.FilePattern = filter_.ExtensionPattern;
  }
}

void Filters::ShowAllFilesLook(bool checked) {
  if (checked)
    SetBoxColours(ui_.CB32, WindowTextColour(), desktop::WindowColor());
  else
    SetBoxColours(ui_.CB32, ui_.window->palette().color(QPalette::Window), WindowTextColour());
}

QColor Filters::FailureColour() const {
  const QColor red(255, 0, 0);
  return ui_.window->palette().color(QPalette::Window) == red ? QColor(0, 0, 0) : red;
}

void Filters::CB1Click() {
  if (run_.RestoringSettings) return;
  try {
    files_.ShowListingBusy();
    ComputeAttributeMask();
    files_.ListFiles(browser_.ListFolder.str());
  } catch (const FolderError&) {
    {
      // With the flag raised, each box that changes returns from CB1Click at once; otherwise every
      // one would try the failed listing again.
      const Raised restoring(run_.RestoringSettings);
      for (QCheckBox* box : ui_.AttributeBoxes) box->setChecked(false);
    }
    files_.ReportFolderError("zk");
  }
}

// Unless FilterUpdating is set, setChecked runs CB32Click before it returns, which turns extension
// mode on and lists with the extension pattern. A caller that wants another mode or pattern must
// set it afterwards.
void Filters::UncheckCB32() {
  ui_.CB32->setChecked(false);
  ShowAllFilesLook(false);
}

void Filters::UncheckExtensionBoxes() {
  // CB6Click still records each cleared mark but stops before its listing, so 30 boxes don't cause
  // 30 listings.
  const Raised updating(run_.FilterUpdating);
  for (QCheckBox* box : ui_.ExtensionBoxes) box->setChecked(false);
}

void Filters::CB6Click(int tag) {
  // The mark is the state's whatever the box's change leads to, the program's own changes too.
  const auto t = static_cast<std::size_t>(tag);
  // A negative tag has become a huge index by now, and at() throws for it.
  const bool checked = ui_.ExtensionBoxes.at(t)->isChecked();
  filter_.ExtensionChecked.at(t) = checked;
  if (run_.FilterUpdating) return;
  // The names exist from the creation to the close; outside of that a box stands for nothing.
  if (t >= filter_.ExtensionNames.size()) return;
  // Back to extension mode from the wildcard field.
  if (!filter_.ExtensionMode) ShowExtensionMode(true);
  // A box overrides "ALL(*.*)".
  if (ui_.CB32->isChecked()) UncheckCB32();
  try {
    files_.ShowListingBusy();
    // The box's pattern joins or leaves the extension pattern where it stands.
    const std::string entry = "*." + filter_.ExtensionNames[t] + ";";
    std::string pattern = filter_.ExtensionPattern.str();
    // The closing semicolon keeps "*.ab;" from being found inside "*.abc;". Unchecking "abc" in
    // "*.abc;*.de;" erases six characters and leaves "*.de;". Once the last box is unchecked the
    // pattern is empty, and the list shows no files.
    const std::size_t at = pattern.find(entry);
    if (checked && at == std::string::npos) pattern += entry;
    if (!checked && at != std::string::npos) pattern.erase(at, entry.size());
    filter_.ExtensionPattern = pattern;
    browser_.FilePattern = filter_.ExtensionPattern;
    files_.ListFiles(browser_.ListFolder.str());
  } catch (const FolderError&) {
    UncheckExtensionBoxes();
    files_.ReportFolderError("cb");
  }
}

void Filters::CB32Click() {
  if (run_.FilterUpdating) return;
  ShowExtensionMode(true);
  try {
    files_.ShowListingBusy();
    const bool all = ui_.CB32->isChecked();
    ShowAllFilesLook(all);
    // "*.*" goes to FilePattern alone; ExtensionPattern is kept, so unchecking CB32 brings back
    // the choice of the boxes.
    browser_.FilePattern = all ? ShortString("*.*") : filter_.ExtensionPattern;
    files_.ListFiles(browser_.ListFolder.str());
  } catch (const FolderError&) {
    SetBoxColours(ui_.CB32, FailureColour(), QColor());
    files_.ReportFolderError("al");
  }
}

// Text colour 0 gives the field the button face colour, any other the window colour. Both callers
// run this before listing, which also clears the colour of an earlier failure.
void Filters::SetEdit1Colour() {
  const QColor colour =
      desktop::WindowTextColor() != 0 ? desktop::WindowColor() : desktop::ButtonFaceColor();
  SetColours(ui_.Edit1, QPalette::Base, colour, QColor());
}

// The code tells the report which handler failed: "eb" for the button, "ec" for typing. An empty
// field is an empty pattern and lists nothing.
void Filters::ListWithEdit1(std::string_view code) {
  try {
    files_.ShowListingBusy();
    browser_.FilePattern = B(ui_.Edit1->text());
    files_.ListFiles(browser_.ListFolder.str());
  } catch (const FolderError&) {
    {
      const Raised updating(run_.FilterUpdating);
      SetColours(ui_.Edit1, QPalette::Base, FailureColour(), QColor());
    }
    files_.ReportFolderError(code);
  }
}

void Filters::Button13Click() {
  // This has to come before the mode is set, because CB32Click would switch back to extension
  // mode.
  if (ui_.CB32->isChecked()) UncheckCB32();
  ShowExtensionMode(false);
  ui_.Edit1->setFocus();
  SetEdit1Colour();
  ListWithEdit1("eb");
}

void Filters::Edit1Change() {
  if (run_.FilterUpdating) return;
  SetEdit1Colour();
  ListWithEdit1("ec");
}

// The field's text stays, so Button13 later lists with the same wildcard.
void Filters::Button14Click() {
  ShowExtensionMode(true);
  try {
    files_.ShowListingBusy();
    browser_.FilePattern = filter_.ExtensionPattern;
    files_.ListFiles(browser_.ListFolder.str());
  } catch (const FolderError&) {
    UncheckExtensionBoxes();
    files_.ReportFolderError("st");
  }
}

}  // namespace velok
