#include "browser/filelist.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "browser/browsercontext.h"
#include "browser/namesort.h"
#include "browser/paths.h"
#include "core/form1.h"
#include "core/listbox.h"
#include "core/listlimits.h"
#include "dialogs/uitext.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"

namespace velok {
namespace {

using sjis::J;

constexpr char kCount[] = "\xBA";  // ｺ
constexpr int kChooserMask = 0x66;

std::vector<std::string> SplitPatterns(std::string_view list) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t semicolon = list.find(';', start);
    if (semicolon == std::string_view::npos) semicolon = list.size();
    patterns.emplace_back(list.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  if (list.empty()) patterns.clear();
  return patterns;
}

QColor WindowTextColour() {
  const std::uint32_t ref = desktop::WindowTextColor();
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}

void SetColours(QWidget* w, QPalette::ColorRole background, const QColor& colour,
                const QColor& text) {
  QPalette p = w->palette();
  p.setColor(background, colour);
  if (text.isValid()) p.setColor(QPalette::WindowText, text);
  w->setPalette(p);
}

}  // namespace

FileList::FileList(BrowserContext& ctx, TForm1* mainWindow) : c_(ctx), main_(mainWindow) {
  if (!main_) return;
  auto& ui = main_->ui;
  for (QCheckBox* box : {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5})
    QObject::connect(box, &QCheckBox::toggled, main_, [this] { CB1Click(); });
  for (QCheckBox* box : ui.client->findChildren<QCheckBox*>()) {
    const QVariant tag = box->property("Tag");
    if (!tag.isValid()) continue;
    QObject::connect(box, &QCheckBox::toggled, main_, [this, t = tag.toInt()] { CB6Click(t); });
  }
  QObject::connect(ui.CB32, &QCheckBox::toggled, main_, [this] { CB32Click(); });
  QObject::connect(ui.Edit1, &QLineEdit::textChanged, main_, [this] { Edit1Change(); });
  QObject::connect(ui.Button13, &QPushButton::clicked, main_, [this] { Button13Click(); });
  QObject::connect(ui.Button14, &QPushButton::clicked, main_, [this] { Button14Click(); });
}

void FileList::ShowListingBusy() {
  c_.Label1->setText(Q(" ---" + std::string(kCount)));
  c_.Label1->repaint();
}

void FileList::ReportFolderError(std::string_view code) {
  c_.ShowMsg(J("フォルダーエラー発生☆☆") + std::string(code) + "\n" +
             J("別のドライブか、フォルダーを選択してみて下さい"));
}

void FileList::ListFiles(std::string_view path) {
  ShowListingBusy();
  const std::string folder = RemoveTrailingBackslash(path);
  if (folder.empty() || !dos::ChDir(folder)) throw FolderError("cannot enter the folder");
  c_.ListFolder = c_.Display(folder);
  if (c_.options.folderHistory) RecordFolderHistory(c_.ListFolder.str());

  const std::string searched = WithTrailingBackslash(c_.ListFolder.str());
  std::vector<std::string> names = c_.options.patternsSortedWithMask
                                       ? CollectMainWindowFiles(searched)
                                       : CollectChooserFiles(searched);
  c_.ListBox4->SetItems(std::move(names));
  c_.ListBox4->SetTag(-1);
  c_.Label1->setText(Q(" " + std::to_string(c_.ListBox4->Count()) + kCount));
}

std::vector<std::string> FileList::CollectMainWindowFiles(const std::string& folder) {
  std::vector<std::string> patterns = SplitPatterns(c_.FilePattern.str());
  SortUniqueNames(patterns);
  const bool everyFile = c_.NormalFiles();
  const int mask = c_.AttributeMask;
  // When every found file is listed, its name is all that is wanted of it.
  const int flags = everyFile ? dos::searchNamesOnly : 0;
  std::vector<std::string> names;
  for (const std::string& pattern : patterns) {
    if (pattern.empty()) continue;
    dos::SearchRec rec;
    for (int r = dos::FindFirst(folder + pattern, mask | flags, rec); r == dos::errNone;
         r = dos::FindNext(rec)) {
      if (rec.attr & (dos::faDirectory | dos::faVolumeID)) continue;
      if (everyFile || (rec.attr & mask) != 0) names.push_back(c_.Display(rec.name));
    }
    dos::FindClose(rec);
  }
  SortUniqueNames(names);
  return names;
}

std::vector<std::string> FileList::CollectChooserFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& pattern : SplitPatterns(c_.FilePattern.str())) {
    if (pattern.empty()) continue;
    dos::SearchRec rec;
    for (int r = dos::FindFirst(folder + pattern, kChooserMask | dos::searchNamesOnly, rec);
         r == dos::errNone; r = dos::FindNext(rec)) {
      if (rec.attr & (dos::faDirectory | dos::faVolumeID)) continue;
      names.push_back(c_.Display(rec.name));
    }
    dos::FindClose(rec);
  }
  // A sorted list box keeps every name it is given, in order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareNames(a, b) < 0;
  });
  return names;
}

void FileList::RecordFolderHistory(const std::string& folder) {
  TListBox* history = c_.ListBoxKaKo;
  if (!history || c_.FolderHistoryMax == 0 || c_.RevisitingHistory) return;
  if (history->Count() > 0) {
    const auto& items = history->Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
      return SameName(item, folder);
    });
    if (found != items.end()) history->Delete(static_cast<int>(found - items.begin()));
    history->Insert(0, folder);
  } else {
    history->Add(folder);
  }
  const auto count = static_cast<std::size_t>(history->Count());
  if (count > c_.FolderHistoryMax || count > kHistoryLimit) history->Delete(history->Count() - 1);
  history->ClearSelection();
  history->SetTag(0);
  history->SetItemIndex(0);
  history->SetSelected(0, true);
  if (c_.LabelKaKo) c_.LabelKaKo->setText(Q(std::to_string(history->Count()) + kCount));
}

// ---- the filter handlers of the main window ----------------------------------------------------

void FileList::CB1Click() {
  auto& st = main_->st;
  if (st.RestoringSettings) return;
  try {
    ShowListingBusy();
    st.AttributeMask = 0;
    for (int i = 0; i < 4; ++i)
      if (st.AttributeBoxes[static_cast<std::size_t>(i)] &&
          st.AttributeBoxes[static_cast<std::size_t>(i)]->isChecked())
        st.AttributeMask |= st.AttributeBits[static_cast<std::size_t>(i)];
    ListFiles(st.ListFolder.str());
  } catch (const std::exception&) {
    st.RestoringSettings = 1;
    auto& ui = main_->ui;
    for (QCheckBox* box : {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5}) box->setChecked(false);
    st.RestoringSettings = 0;
    ReportFolderError("zk");
  }
}

void FileList::UncheckCB32() {
  auto& ui = main_->ui;
  ui.CB32->setChecked(false);
  SetColours(ui.CB32, QPalette::Window, main_->palette().color(QPalette::Window),
             WindowTextColour());
}

void FileList::UncheckExtensionBoxes() {
  auto& st = main_->st;
  st.FilterUpdating = 1;
  for (QCheckBox* box : st.ExtensionBoxes)
    if (box) box->setChecked(false);
  st.FilterUpdating = 0;
}

void FileList::CB6Click(int tag) {
  auto& st = main_->st;
  auto& ui = main_->ui;
  if (st.FilterUpdating) return;
  if (ui.Button13->isHidden()) {
    ui.Button14->hide();
    ui.Button13->show();
    ui.Edit1->hide();
  }
  if (ui.CB32->isChecked()) UncheckCB32();
  try {
    ShowListingBusy();
    const auto t = static_cast<std::size_t>(tag);
    const std::string entry = "*." + st.ExtensionNames.at(t) + ";";
    std::string pattern = st.ExtensionPattern.str();
    const std::size_t at = pattern.find(entry);
    const QCheckBox* box = st.ExtensionBoxes.at(t);
    const bool checked = box ? box->isChecked() : false;
    if (checked && at == std::string::npos) pattern += entry;
    if (!checked && at != std::string::npos) pattern.erase(at, entry.size());
    st.ExtensionPattern = pattern;
    st.FilePattern = st.ExtensionPattern;
    ListFiles(st.ListFolder.str());
  } catch (const std::exception&) {
    UncheckExtensionBoxes();
    ReportFolderError("cb");
  }
}

void FileList::CB32Click() {
  auto& st = main_->st;
  auto& ui = main_->ui;
  if (st.FilterUpdating) return;
  ui.Button13->show();
  ui.Button14->hide();
  ui.Edit1->hide();
  try {
    ShowListingBusy();
    if (ui.CB32->isChecked()) {
      SetColours(ui.CB32, QPalette::Window, WindowTextColour(), desktop::WindowColor());
      st.FilePattern = "*.*";
    } else {
      SetColours(ui.CB32, QPalette::Window, main_->palette().color(QPalette::Window),
                 WindowTextColour());
      st.FilePattern = st.ExtensionPattern;
    }
    ListFiles(st.ListFolder.str());
  } catch (const std::exception&) {
    const QColor red(255, 0, 0);
    SetColours(ui.CB32, QPalette::Window,
               main_->palette().color(QPalette::Window) == red ? QColor(0, 0, 0) : red, QColor());
    ReportFolderError("al");
  }
}

void FileList::SetEdit1Colour() {
  const QColor colour =
      desktop::WindowTextColor() != 0 ? desktop::WindowColor() : desktop::ButtonFaceColor();
  SetColours(main_->ui.Edit1, QPalette::Base, colour, QColor());
}

void FileList::ListWithEdit1(std::string_view code) {
  auto& st = main_->st;
  auto& ui = main_->ui;
  try {
    ShowListingBusy();
    st.FilePattern = B(ui.Edit1->text());
    ListFiles(st.ListFolder.str());
  } catch (const std::exception&) {
    st.FilterUpdating = 1;
    const QColor red(255, 0, 0);
    SetColours(ui.Edit1, QPalette::Base,
               main_->palette().color(QPalette::Window) == red ? QColor(0, 0, 0) : red, QColor());
    st.FilterUpdating = 0;
    ReportFolderError(code);
  }
}

void FileList::Button13Click() {
  auto& ui = main_->ui;
  if (ui.CB32->isChecked()) UncheckCB32();
  ui.Button13->hide();
  ui.Edit1->show();
  ui.Button14->show();
  ui.Edit1->setFocus();
  SetEdit1Colour();
  ListWithEdit1("eb");
}

void FileList::Edit1Change() {
  if (main_->st.FilterUpdating) return;
  SetEdit1Colour();
  ListWithEdit1("ec");
}

void FileList::Button14Click() {
  auto& st = main_->st;
  auto& ui = main_->ui;
  ui.Button13->show();
  ui.Button14->hide();
  ui.Edit1->hide();
  try {
    ShowListingBusy();
    st.FilePattern = st.ExtensionPattern;
    ListFiles(st.ListFolder.str());
  } catch (const std::exception&) {
    UncheckExtensionBoxes();
    ReportFolderError("st");
  }
}

}  // namespace velok
