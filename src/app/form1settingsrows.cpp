// The settings keys as the main window applies and collects them, in the order the settings pass
// applies them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <array>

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

using settings::KeyNamed;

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
      {&KeyNamed("FP"), [this] { ReadWindowPosition(); },
       [this] { return std::to_string(x()) + "," + std::to_string(y()); }},

      // Attribute boxes, and the mask of the first four.
      {&KeyNamed("ZOKUSEI"),
       [this] {
         st.filter.AttributeBits = {1, 4, 2, 32, 64};
         const auto zokusei = settings::ReadNumbers(KeyNamed("ZOKUSEI"));
         {
           const Raised restoring(st.run.RestoringSettings);
           const std::array boxes = AttributeBoxesOf(ui);
           for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(zokusei[i] != 0);
         }
         filters->ComputeAttributeMask();
       },
       [this] { return Boxes(AttributeBoxesOf(ui)); }},

      // The work folder: a folder that cannot be entered counts as none.
      {&KeyNamed("TEMPLZH"),
       [this] {
         st.play.WorkFolder =
             settings::WorkFolderOf(settings::ReadText(KeyNamed("TEMPLZH")),
                                    [](const std::string& folder) { return dos::ChDir(folder); });
       },
       [this] { return st.play.WorkFolder.str(); }},

      // "ALL(*.*)".
      {&KeyNamed("ALL"),
       [this] {
         const Raised updating(st.run.FilterUpdating);
         ui.CB32->setChecked(settings::ReadNumber(KeyNamed("ALL")) != 0);
       },
       [this] { return Flag(ui.CB32->isChecked()); }},

      // The play bar's check mark.
      {&KeyNamed("SAISEIBAR"),
       [this] {
         const Raised busy(st.run.MenuBusy);
         ui.SAISEIBAR->setChecked(settings::ReadNumber(KeyNamed("SAISEIBAR")) != 0);
       },
       [this] { return Flag(ui.SAISEIBAR->isChecked()); }},

      // Extension mode or name-pattern mode, and the name patterns.
      {&KeyNamed("FILESHITEI"),
       [this] { filters->RestoreExtensionMode(settings::ReadNumber(KeyNamed("FILESHITEI")) != 0); },
       [this] { return Flag(st.filter.ExtensionMode); }},
      {&KeyNamed("FILENAME"),
       [this] {
         const Raised updating(st.run.FilterUpdating);
         ui.Edit1->setText(Q(settings::ReadText(KeyNamed("FILENAME"))));
       },
       [this] { return B(ui.Edit1->text()); }},

      // Extension boxes: only the four music and archive boxes come from the file. Then the
      // pattern in effect, which the four keys before decide with this one.
      {&KeyNamed("KAKUCHOSHI"),
       [this] {
         const std::vector<int> items =
             settings::RestoredExtensionItems(settings::ReadNumbers(KeyNamed("KAKUCHOSHI")));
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
      {&KeyNamed("FOLDERHIS"),
       [this] {
         st.history.FolderHistoryMax =
             static_cast<std::uint16_t>(settings::ReadNumber(KeyNamed("FOLDERHIS")));
       },
       [this] { return std::to_string(st.history.FolderHistoryMax); }},
      {&KeyNamed("FILEHIS"),
       [this] {
         st.history.FileHistoryMax =
             static_cast<std::uint16_t>(settings::ReadNumber(KeyNamed("FILEHIS")));
         histories->ShowCaptions();
       },
       [this] { return std::to_string(st.history.FileHistoryMax); }},

      // Letter case of names.
      {&KeyNamed("Lower"),
       [this] { st.LowerCaseNames = settings::ReadNumber(KeyNamed("Lower")) != 0 ? 1 : 0; },
       [this] { return std::to_string(st.LowerCaseNames); }},

      // File names only, memory mode, trash options, the list on show, hidden folders.
      {&KeyNamed("MEMORY"),
       [this] {
         const settings::MemoryValues memory =
             settings::ParseMemory(settings::ReadNumbers(KeyNamed("MEMORY")));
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
      {&KeyNamed("DirNo"),
       [this] {
         st.browser.FolderViewMode = static_cast<FolderView>(
             static_cast<std::uint8_t>(settings::ReadNumber(KeyNamed("DirNo"))));
         ui.ListBox1->setVisible(st.browser.FolderViewMode == FolderView::List);
         navigation->BuildDriveList();
       },
       [this] { return std::to_string(static_cast<int>(st.browser.FolderViewMode)); }},

      // The start folder, else the Windows folder.
      {&KeyNamed("CPATH"),
       [this] {
         const std::string cpath = settings::ReadText(KeyNamed("CPATH"));
         try {
           navigation->GoToPath(cpath.empty() ? st.browser.WindowsFolder.str() : cpath);
         } catch (const FolderError&) {
           navigation->GoToPath(st.browser.WindowsFolder.str());
         }
       },
       [this] { return st.browser.CurrentFolder.str(); }},

      // Play order and options; the archive view is closed.
      {&KeyNamed("SAISEIM"),
       [this] {
         const settings::PlayValues play =
             settings::ParsePlay(settings::ReadNumbers(KeyNamed("SAISEIM")));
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
                                   .autoStart = ui.Start1->isChecked(),
                                   .minimized = st.play.Options.MinimizeOnPlay,
                                   .followBoxes = st.play.Options.FollowExtensionBoxes,
                                   .musicOnly = st.play.Options.ExtractMusicOnly,
                                   .deleteExtracted = ui.K8->isChecked(),
                                   .stopAtArchiveEnd = st.play.Options.StopAtArchiveEnd}));
       }},

      // This copy's number and the captions, the memory list on show and HIS; then the play
      // positions within the lists.
      {&KeyNamed("INDEX"),
       [this] {
         TakeInstanceNumber();
         memoryLists->LoadLists();
         ReadPlayPositions();
       },
       [this] {
         return settings::JoinNumbers(
             {st.lists.Positions[ListId::Memory], st.lists.Positions[ListId::Files]});
       }},
  };
}

}  // namespace velok
