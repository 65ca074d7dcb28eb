// The table of the settings keys, one row each: the key (name, default, count, what a bad value
// does), how the settings pass applies it and how the close collects it, in the order the pass
// applies them, which is also the order the close writes them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <array>

#include "app/displayserver.h"
#include "app/form1.h"
#include "browser/browsercontext.h"
#include "browser/filters.h"
#include "browser/navigation.h"
#include "core/raised.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "memory/histories.h"
#include "memory/memorylists.h"
#include "memory/trash.h"
#include "platform/dos/dos.h"
#include "playback/archiveplayer.h"
#include "playback/sequencer.h"
#include "ui/text.h"

namespace velok {
namespace {

using settings::BadValue;

std::string Flag(bool b) {
  return b ? "1" : "0";
}

std::array<QCheckBox*, 5> AttributeBoxesOf(const Ui::TForm1& ui) {
  return {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5};
}

template <std::size_t N>
std::string Boxes(const std::array<QCheckBox*, N>& boxes) {
  std::vector<int> v;
  for (const QCheckBox* b : boxes) v.push_back(b->isChecked() ? 1 : 0);
  return settings::JoinNumbers(v);
}

}  // namespace

std::vector<SettingsRow> TForm1::SettingsRows() {
  return {
      // The window's place, its frame's top-left (a window's x and y include the frame); missing
      // or empty, the window is centred. Where the display server tells no window's place
      // (Wayland), the close keeps what the file holds.
      {{"FP", "", 2, BadValue::EndsPass},
       [this](const settings::Key& key) { ReadWindowPosition(key); },
       [this] {
         if (!WindowPlacesKnown()) return settings::Read("FP", "");
         return std::to_string(x()) + "," + std::to_string(y());
       }},

      // Attribute boxes, and the mask of the first four.
      {{"ZOKUSEI", "1,0,0,1,1", 5, BadValue::Default},
       [this](const settings::Key& key) {
         st.filter.AttributeBits = {1, 4, 2, 32, 64};
         const auto zokusei = settings::ReadNumbers(key);
         {
           const Raised restoring(st.run.RestoringSettings);
           const std::array boxes = AttributeBoxesOf(ui);
           for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(zokusei[i] != 0);
         }
         filters->ComputeAttributeMask();
       },
       [this] { return Boxes(AttributeBoxesOf(ui)); }},

      // The work folder: a folder that cannot be entered counts as none.
      {{"TEMPLZH", "", 0, BadValue::Default},
       [this](const settings::Key& key) {
         st.play.WorkFolder = settings::WorkFolderOf(
             settings::ReadText(key), [](const std::string& folder) { return dos::ChDir(folder); });
       },
       [this] { return st.play.WorkFolder.str(); }},

      // "ALL(*.*)".
      {{"ALL", "0", 1, BadValue::EndsPass},
       [this](const settings::Key& key) {
         const Raised updating(st.run.FilterUpdating);
         ui.CB32->setChecked(settings::ReadNumber(key) != 0);
       },
       [this] { return Flag(ui.CB32->isChecked()); }},

      // The play bar's check mark.
      {{"SAISEIBAR", "0", 1, BadValue::Default},
       [this](const settings::Key& key) {
         const Raised busy(st.run.MenuBusy);
         ui.SAISEIBAR->setChecked(settings::ReadNumber(key) != 0);
       },
       [this] { return Flag(st.play.Options.ShowPlayBar); }},

      // Extension mode or name-pattern mode, and the name patterns.
      {{"FILESHITEI", "1", 1, BadValue::EndsPass},
       [this](const settings::Key& key) {
         filters->RestoreExtensionMode(settings::ReadNumber(key) != 0);
       },
       [this] { return Flag(st.filter.ExtensionMode); }},
      {{"FILENAME", "*.MID;*.WAV;*.RMI", 0, BadValue::Default},
       [this](const settings::Key& key) {
         const Raised updating(st.run.FilterUpdating);
         ui.Edit1->setText(Q(settings::ReadText(key)));
       },
       [this] { return B(ui.Edit1->text()); }},

      // Extension boxes: only the four music and archive boxes come from the file. Then the
      // pattern in effect, which the four keys before decide with this one.
      {{"KAKUCHOSHI", extensions::kDefaultMask.data(), static_cast<int>(extensions::kCount),
        BadValue::Default},
       [this](const settings::Key& key) {
         const std::vector<int> items =
             settings::RestoredExtensionItems(settings::ReadNumbers(key));
         {
           const Raised updating(st.run.FilterUpdating);
           for (std::size_t t = 0; t < ExtensionBoxes.size(); ++t)
             if (items[t] != 0) ExtensionBoxes[t]->setChecked(true);
         }
         st.filter.ExtensionPattern = settings::ExtensionPatternOf(items, st.filter.ExtensionNames);
         filters->ApplyPatternMode();
       },
       [this] { return Boxes(ExtensionBoxes); }},

      // History sizes; the captions show both.
      {{"FOLDERHIS", "0", 1, BadValue::Default},
       [this](const settings::Key& key) {
         st.history.FolderHistoryMax = static_cast<std::uint16_t>(settings::ReadNumber(key));
       },
       [this] { return std::to_string(st.history.FolderHistoryMax); }},
      {{"FILEHIS", "0", 1, BadValue::Default},
       [this](const settings::Key& key) {
         st.history.FileHistoryMax = static_cast<std::uint16_t>(settings::ReadNumber(key));
         histories->ShowCaptions();
       },
       [this] { return std::to_string(st.history.FileHistoryMax); }},

      // Letter case of names.
      {{"Lower", "1", 1, BadValue::EndsPass},
       [this](const settings::Key& key) {
         st.LowerCaseNames = settings::ReadNumber(key) != 0 ? 1 : 0;
       },
       [this] { return std::to_string(st.LowerCaseNames); }},

      // File names only, memory mode, trash options, the list on show, hidden folders.
      {{"MEMORY", "1,1,0,1,0,1,1", 7, BadValue::Default},
       [this](const settings::Key& key) {
         const settings::MemoryValues memory = settings::ParseMemory(settings::ReadNumbers(key));
         {
           const Raised busy(st.run.MenuBusy);
           memoryLists->RestoreFileNamesOnly(memory.fileNamesOnly);
           if (memory.memoryModeOff)
             memoryLists->MemoryModeOff();
           else
             memoryLists->MemoryModeOn();
         }
         trash->RestoreOptions(memory.deleteButton,
                               static_cast<std::uint16_t>(memory.trashClearFirst));
         st.lists.CurrentMemory = static_cast<std::uint8_t>(memory.currentMemory);
         const Raised restoring(st.run.RestoringSettings);
         ui.K6->setChecked(memory.hiddenFolders);
       },
       [this] {
         return settings::JoinNumbers(
             settings::FormatMemory({.memoryModeOff = !st.lists.MemoryMode,
                                     .deleteButton = ui.CheckBoxGomi->isChecked(),
                                     .trashClearFirst = st.lists.TrashClearFirst,
                                     .currentMemory = ui.ComboBox1->currentIndex(),
                                     .hiddenFolders = ui.K6->isChecked(),
                                     .fileNamesOnly = st.lists.FileNamesOnly}));
       }},

      // Folder view: tree or list; then the drives.
      {{"DirNo", "1", 1, BadValue::EndsPass},
       [this](const settings::Key& key) {
         st.browser.FolderViewMode =
             static_cast<FolderView>(static_cast<std::uint8_t>(settings::ReadNumber(key)));
         ui.ListBox1->setVisible(st.browser.FolderViewMode == FolderView::List);
         navigation->BuildDriveList();
       },
       [this] { return std::to_string(static_cast<int>(st.browser.FolderViewMode)); }},

      // The start folder, else the Windows folder.
      {{"CPATH", "", 0, BadValue::Default},
       [this](const settings::Key& key) {
         const std::string cpath = settings::ReadText(key);
         try {
           navigation->GoToPath(cpath.empty() ? st.browser.WindowsFolder.str() : cpath);
         } catch (const FolderError&) {
           navigation->GoToPath(st.browser.WindowsFolder.str());
         }
       },
       [this] { return st.browser.CurrentFolder.str(); }},

      // Play order and options; the archive view is closed.
      {{"SAISEIM", "3,1,0,0,0,1,1,0", 8, BadValue::Default},
       [this](const settings::Key& key) {
         const settings::PlayValues play = settings::ParsePlay(settings::ReadNumbers(key));
         sequencer->SetPlayOrder(play.order);
         ui.CheckBox1->setChecked(play.endless);
         ui.Start1->setChecked(play.autoStart);
         ui.Start2->setChecked(play.minimized);
         ui.KC->setChecked(play.followBoxes);
         ui.K7->setChecked(play.musicOnly);
         ui.K8->setChecked(play.deleteExtracted);
         ui.LZHEND1->setChecked(play.stopAtArchiveEnd);
         archivePlayer->LeaveArchive();
       },
       [this] {
         return settings::JoinNumbers(
             settings::FormatPlay({.order = sequencer->PlayOrder(),
                                   .endless = st.play.Options.Endless,
                                   .autoStart = st.play.Options.AutoStart,
                                   .minimized = st.play.Options.MinimizeOnPlay,
                                   .followBoxes = st.play.Options.FollowExtensionBoxes,
                                   .musicOnly = st.play.Options.ExtractMusicOnly,
                                   .deleteExtracted = st.play.Options.DeleteExtracted,
                                   .stopAtArchiveEnd = st.play.Options.StopAtArchiveEnd}));
       }},

      // This copy's number and the captions, the memory list on show and HIS; then the play
      // positions within the lists.
      {{"INDEX", "0,0", 2, BadValue::Default},
       [this](const settings::Key& key) {
         TakeInstanceNumber();
         memoryLists->LoadLists();
         ReadPlayPositions(key);
       },
       [this] {
         return settings::JoinNumbers(
             {st.lists.Positions[ListId::Memory], st.lists.Positions[ListId::Files]});
       }},
  };
}

}  // namespace velok
