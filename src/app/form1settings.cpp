// The main window's settings pass at creation, the writing of the settings at close, and the
// numbering of the running copies.
#include "app/form1.h"
#include "browser/browsercontext.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "core/settingstable.h"
#include "dialogs/mkbox.h"
#include "dialogs/placement.h"
#include "platform/desktop/desktop.h"
#include "platform/profile/profile.h"
#include "ui/listbox.h"
#include "ui/text.h"

namespace velok {

using sjis::J;

void TForm1::ReadSettings() {
  try {
    for (const SettingsRow& row : settingsRows_) {
      row.apply(row.key);
      KeyRead(row.key.name);
    }
  } catch (const settings::SettingsError&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルのロード処理に失敗しました・・・"));
  } catch (const FolderError&) {
    MKBoxDlg1->ShowMsg(J("[velok.ini]ファイルのロード処理に失敗しました・・・"));
  }
}

void TForm1::ReadWindowPosition(const settings::Key& key) {
  // The frame is asked for once: a window manager's answer can take a round trip or a wait.
  const QMargins frame = dialogs::FrameMargins(this);
  const QSize outer = size().grownBy(frame);
  const QSize screen = desktop::Probe().ScreenSize();
  int left = (screen.width() - outer.width()) / 2;
  int top = (screen.height() - outer.height()) / 2;
  const std::string fp = settings::ReadText(key);
  if (!fp.empty()) {
    const auto xy = settings::ParseNumbers(fp, key.count);
    if (!xy) throw settings::SettingsError("bad value of FP");
    left = (*xy)[0];
    top = (*xy)[1];
  }
  dialogs::GetStartupWorkArea(QRect(QPoint(left, top), outer).center());
  const auto& area = dialogs::StartupWorkArea().WorkArea;
  left = std::min(left, area.Left + area.Width - outer.width());
  top = std::min(top, area.Top + area.Height - outer.height());
  left = std::max(left, static_cast<int>(area.Left));
  top = std::max(top, static_cast<int>(area.Top));
  // FP is the frame's top-left, as the close writes it.
  dialogs::MoveFrameTo(this, {left, top}, frame);
}

void TForm1::ReadPlayPositions(const settings::Key& key) {
  const auto index = settings::ReadNumbers(key);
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
  std::vector<std::pair<std::string, std::string>> values;
  for (const SettingsRow& row : settingsRows_) values.emplace_back(row.key.name, row.collect());
  return values;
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
    // Alone, the copy starts the list afresh; one replacement, none when the file is as it was.
    try {
      if (alone)
        settings::Write({{"WN", std::nullopt}, {"WN", taken.wn}});
      else
        settings::Write({{"WN", taken.wn}});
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
