// The main window's settings pass at creation, the writing of the settings at close, and the
// numbering of the running copies.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <array>

#include "app/form1.h"
#include "browser/browsercontext.h"
#include "browser/filters.h"
#include "browser/navigation.h"
#include "core/extensions.h"
#include "core/raised.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "dialogs/mkbox.h"
#include "dialogs/placement.h"
#include "memory/histories.h"
#include "memory/memorylists.h"
#include "memory/trash.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/dos.h"
#include "platform/profile/profile.h"
#include "playback/archiveplayer.h"
#include "playback/sequencer.h"
#include "ui/text.h"

namespace velok {

using sjis::J;

void TForm1::ReadSettings() {
  try {
    ReadWindowPosition();
    KeyRead("FP");

    // Attribute boxes, and the mask of the first four.
    st.filter.AttributeBits = {1, 4, 2, 32, 64};
    const auto zokusei = settings::ReadNumbers("ZOKUSEI", "1,0,0,1,1", 5, "1,0,0,1,1");
    {
      const Raised restoring(st.run.RestoringSettings);
      QCheckBox* boxes[] = {ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5};
      for (std::size_t i = 0; i < 5; ++i) boxes[i]->setChecked(zokusei[i] != 0);
    }
    filters->ComputeAttributeMask();
    KeyRead("ZOKUSEI");

    // The work folder: a folder that cannot be entered counts as none.
    st.play.WorkFolder =
        settings::WorkFolderOf(settings::Read("TEMPLZH", ""),
                               [](const std::string& folder) { return dos::ChDir(folder); });
    KeyRead("TEMPLZH");

    // "ALL(*.*)".
    {
      const Raised updating(st.run.FilterUpdating);
      ui.CB32->setChecked(settings::ReadNumber("ALL", "0", std::nullopt) != 0);
    }
    KeyRead("ALL");

    // The play bar's check mark.
    {
      const Raised busy(st.run.MenuBusy);
      ui.SAISEIBAR->setChecked(settings::ReadNumber("SAISEIBAR", "0", 0) != 0);
    }
    KeyRead("SAISEIBAR");

    // Extension mode or name-pattern mode, and the name patterns.
    filters->RestoreExtensionMode(settings::ReadNumber("FILESHITEI", "1", std::nullopt) != 0);
    KeyRead("FILESHITEI");
    {
      const Raised updating(st.run.FilterUpdating);
      ui.Edit1->setText(Q(settings::Read("FILENAME", "*.MID;*.WAV;*.RMI")));
    }
    KeyRead("FILENAME");

    // Extension boxes: only the four music and archive boxes come from the file.
    {
      const std::vector<int> items = settings::RestoredExtensionItems(
          settings::ReadNumbers("KAKUCHOSHI", extensions::DefaultMask(),
                                static_cast<int>(extensions::kCount), extensions::DefaultMask()));
      {
        const Raised updating(st.run.FilterUpdating);
        for (std::size_t t = 0; t < ExtensionBoxes.size(); ++t)
          if (items[t] != 0) ExtensionBoxes[t]->setChecked(true);
      }
      st.filter.ExtensionPattern = settings::ExtensionPatternOf(items, st.filter.ExtensionNames);
    }
    KeyRead("KAKUCHOSHI");

    // The pattern in effect.
    filters->ApplyPatternMode();

    // History sizes.
    st.history.FolderHistoryMax =
        static_cast<std::uint16_t>(settings::ReadNumber("FOLDERHIS", "0", 0));
    st.history.FileHistoryMax = static_cast<std::uint16_t>(settings::ReadNumber("FILEHIS", "0", 0));
    histories->ShowCaptions();
    KeyRead("FOLDERHIS");
    KeyRead("FILEHIS");

    // Letter case of names.
    st.LowerCaseNames = settings::ReadNumber("Lower", "1", std::nullopt) != 0 ? 1 : 0;
    KeyRead("Lower");

    // File names only, memory mode, trash options, the list on show, hidden folders.
    {
      const settings::MemoryValues memory = settings::ParseMemory(
          settings::ReadNumbers("MEMORY", "1,1,0,1,0,1,1", 7, "1,1,0,1,0,1,1"));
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
    }
    KeyRead("MEMORY");

    // Folder view: tree or list; then the drives.
    st.browser.FolderViewMode = static_cast<FolderView>(
        static_cast<std::uint8_t>(settings::ReadNumber("DirNo", "1", std::nullopt)));
    ui.ListBox1->setVisible(st.browser.FolderViewMode == FolderView::List);
    navigation->BuildDriveList();
    KeyRead("DirNo");

    // The start folder, else the Windows folder.
    {
      const std::string cpath = settings::Read("CPATH", "");
      try {
        navigation->GoToPath(cpath.empty() ? st.browser.WindowsFolder.str() : cpath);
      } catch (const FolderError&) {
        navigation->GoToPath(st.browser.WindowsFolder.str());
      }
    }
    KeyRead("CPATH");

    // Play order and options; the archive view is closed.
    {
      const settings::PlayValues play = settings::ParsePlay(
          settings::ReadNumbers("SAISEIM", "3,1,0,0,0,1,1,0", 8, "3,1,0,0,0,1,1,0"));
      sequencer->SetPlayOrder(play.order);
      ui.CheckBox1->setChecked(play.endless);
      ui.Start1->setChecked(play.autoStart);
      ui.Start2->setChecked(play.minimized);
      ui.KC->setChecked(play.followBoxes);
      ui.K7->setChecked(play.musicOnly);
      ui.K8->setChecked(play.deleteExtracted);
      ui.LZHEND1->setChecked(play.stopAtArchiveEnd);
      archivePlayer->LeaveArchive();
    }
    KeyRead("SAISEIM");

    // This copy's number and the captions.
    TakeInstanceNumber();

    // The memory list on show, and HIS.
    memoryLists->LoadLists();

    ReadPlayPositions();
    KeyRead("INDEX");
  } catch (const settings::SettingsError&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルのロード処理に失敗しました・・・"));
  } catch (const FolderError&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルのロード処理に失敗しました・・・"));
  }
}

void TForm1::ReadWindowPosition() {
  const QSize outer = dialogs::OuterSize(this);
  const QSize screen = desktop::Probe().ScreenSize();
  int left = (screen.width() - outer.width()) / 2;
  int top = (screen.height() - outer.height()) / 2;
  const std::string fp = settings::Read("FP", "");
  if (!fp.empty()) {
    const auto xy = settings::ParseNumbers(fp, 2);
    if (!xy) throw settings::SettingsError("bad value of FP");
    left = (*xy)[0];
    top = (*xy)[1];
  }
  dialogs::GetStartupWorkArea();
  const auto& area = dialogs::StartupWorkArea().WorkArea;
  left = std::min(left, area.Left + area.Width - outer.width());
  top = std::min(top, area.Top + area.Height - outer.height());
  left = std::max(left, static_cast<int>(area.Left));
  top = std::max(top, static_cast<int>(area.Top));
  move(left, top);
}

void TForm1::ReadPlayPositions() {
  const auto index = settings::ReadNumbers("INDEX", "0,0", 2, "0,0");
  st.lists.ActiveList = st.lists.MemoryMode ? ListId::Memory : ListId::Files;
  const auto apply = [this](ListId id, TListBox* list, int position) {
    if (position == -1) {
      st.lists.Positions[id] = -1;
    } else if (position >= 0 && position < list->Count()) {
      st.lists.Positions[id] = position;
      list->SetItemIndex(position);
      list->SetSelected(position, true);
    }
  };
  apply(ListId::Memory, ui.ListBox2, index[0]);
  apply(ListId::Files, ui.ListBox4, index[1]);
  if (st.lists.FileNamesOnly) apply(ListId::MemoryNames, ui.ListBox8, index[0]);
}

void TForm1::KeyRead(const char* key) {
  keysRead_.insert(key);
}

void TForm1::RememberSettingsAtStart() {
  settingsAtStart_ = SettingsAsTheyStand();
}

std::vector<std::pair<std::string, std::string>> TForm1::SettingsAsTheyStand() const {
  const auto flag = [](bool b) { return b ? std::string("1") : std::string("0"); };
  const auto boxes = [](const auto& list) {
    std::vector<int> v;
    for (const QCheckBox* b : list) v.push_back(b->isChecked() ? 1 : 0);
    return settings::JoinNumbers(v);
  };
  return {
      {"FP", std::to_string(x()) + "," + std::to_string(y())},
      {"ZOKUSEI", boxes(std::array{ui.CB1, ui.CB2, ui.CB3, ui.CB4, ui.CB5})},
      {"KAKUCHOSHI", boxes(ExtensionBoxes)},
      {"DirNo", std::to_string(static_cast<int>(st.browser.FolderViewMode))},
      {"CPATH", st.browser.CurrentFolder.str()},
      {"FILESHITEI", flag(st.filter.ExtensionMode)},
      {"FILENAME", B(ui.Edit1->text())},
      {"MEMORY",
       settings::JoinNumbers(settings::FormatMemory({.memoryModeOff = !st.lists.MemoryMode,
                                                     .deleteButton = ui.CheckBoxGomi->isChecked(),
                                                     .trashClearFirst = st.lists.TrashClearFirst,
                                                     .currentMemory = ui.ComboBox1->currentIndex(),
                                                     .hiddenFolders = ui.K6->isChecked(),
                                                     .fileNamesOnly = st.lists.FileNamesOnly}))},
      {"ALL", flag(ui.CB32->isChecked())},
      {"SAISEIBAR", flag(ui.SAISEIBAR->isChecked())},
      {"SAISEIM", settings::JoinNumbers(settings::FormatPlay(
                      {.order = sequencer->PlayOrder(),
                       .endless = st.play.Options.Endless,
                       .autoStart = ui.Start1->isChecked(),
                       .minimized = st.play.Options.MinimizeOnPlay,
                       .followBoxes = st.play.Options.FollowExtensionBoxes,
                       .musicOnly = st.play.Options.ExtractMusicOnly,
                       .deleteExtracted = ui.K8->isChecked(),
                       .stopAtArchiveEnd = st.play.Options.StopAtArchiveEnd}))},
      {"INDEX", settings::JoinNumbers(
                    {st.lists.Positions[ListId::Memory], st.lists.Positions[ListId::Files]})},
      {"FOLDERHIS", std::to_string(st.history.FolderHistoryMax)},
      {"FILEHIS", std::to_string(st.history.FileHistoryMax)},
      {"Lower", std::to_string(st.LowerCaseNames)},
      {"TEMPLZH", st.play.WorkFolder.str()},
  };
}

void TForm1::WriteSettings() {
  const auto now = SettingsAsTheyStand();
  std::vector<std::pair<std::string, std::optional<std::string>>> values;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const auto& [key, value] = now[i];
    // A key this run neither read nor changed keeps what the file holds: a pass that stopped
    // early must not write the form's defaults over the user's settings.
    const bool changed = i >= settingsAtStart_.size() || settingsAtStart_[i].second != value;
    if (keysRead_.contains(key) || changed) values.emplace_back(key, value);
  }
  // The settings and the release of this copy's number go into the file in one replacement, so
  // that an end at any moment leaves it as it was or as it is now; the registration goes with the
  // number, as it came.
  const std::string scope = profile::ProfileHostPath(settings::kFileName);
  const std::uint16_t me = st.startup.InstanceNumber;
  profile::WithProfileLock(settings::kFileName, [&] {
    values.emplace_back("WN", settings::ReleaseInstanceNumber(settings::Read("WN", ""), me));
    settings::Write(values);
    desktop::UnmarkRunning(scope);
  });
}

// ---- instance number ---------------------------------------------------------------------------

void TForm1::TakeInstanceNumber() {
  const std::string scope = profile::ProfileHostPath(settings::kFileName);
  std::uint16_t number = 1;
  // The lock makes "look, choose, write, register" one step, so two copies starting together
  // never take the same number.
  profile::WithProfileLock(settings::kFileName, [&] {
    const bool alone = !desktop::OtherInstanceRunning(scope);
    const settings::TakenNumber taken =
        alone ? settings::TakenNumber{.number = 1, .wn = "1"}
              : settings::TakeInstanceNumber(settings::Read("WN", ""));
    number = taken.number;
    // A folder that cannot be written (a read-only home, a full disk) cannot record the number:
    // the copy takes it all the same, and the start goes on with every setting and list read.
    try {
      if (alone) settings::Write("WN", std::nullopt);
      settings::Write("WN", taken.wn);
    } catch (const settings::SettingsError&) {
    }
    desktop::MarkRunning(scope);
  });
  st.startup.InstanceNumber = number;
  st.play.TitlePrefix = J("ヴェロク") + std::to_string(number) + " ";
  st.play.IdleTitle = J("ヴェロク B-G-M ") + std::to_string(number);
  caption.Set(Q(st.play.IdleTitle));
}

}  // namespace velok
