#include "playback/sequencer.h"

#include <QApplication>
#include <QTime>
#include <algorithm>

#include "browser/infoline.h"
#include "browser/paths.h"
#include "core/form1.h"
#include "core/listbox.h"
#include "core/waitpass.h"
#include "dialogs/mkbox.h"
#include "dialogs/uitext.h"
#include "platform/desktop/desktop.h"
#include "playback/archiveplayer.h"
#include "playback/playbackcontrol.h"

namespace velok {
namespace {

using sjis::J;

// The extension tags the play check rewrites: WAV, MID, RMI, and LZH.
constexpr int kWav = 7, kMid = 8, kRmi = 9, kLzh = 24;

// ".EXT" of the file name of a path, in upper case; empty when the name has no dot.
std::string Extension(std::string_view path) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : UpperCaseName(name.substr(dot));
}

}  // namespace

Sequencer::Sequencer(TForm1& form) : f_(form), defaultButtons_(form) {
  auto& ui = f_.ui;
  int i = 0;
  for (QRadioButton* b :
       {ui.RadioGroup1Item0, ui.RadioGroup1Item1, ui.RadioGroup1Item2, ui.RadioGroup1Item3})
    group_.addButton(b, i++);
  QObject::connect(&group_, &QButtonGroup::idClicked, &f_, [this] { RadioGroup1Click(); });

  QObject::connect(ui.Button2, &QPushButton::clicked, &f_, [this] { Button2Click(f_.ui.Button2); });
  for (TListBox* list :
       {ui.ListBox2, ui.ListBox3, ui.ListBox4, ui.ListBox6, ui.ListBox8, ui.ListBox9})
    QObject::connect(list, &TListBox::DblClick, &f_, [this, list] { Button2Click(list); });
  for (QPushButton* b : {ui.Button3, ui.Button10})
    QObject::connect(b, &QPushButton::clicked, &f_, [this, b] { Button3Click(b); });
  QObject::connect(ui.Button5, &QPushButton::clicked, &f_, [this] { Button5Click(); });
  QObject::connect(&f_.Timer1, &QTimer::timeout, &f_, [this] { Timer1Timer(); });
  QObject::connect(&f_.Timer2, &QTimer::timeout, &f_, [this] { Timer2Timer(); });
  QObject::connect(&f_.Timer4, &QTimer::timeout, &f_, [this] { Timer4Timer(); });
}

int Sequencer::PlayOrder() const {
  return group_.checkedId();
}

void Sequencer::SetPlayOrder(int index) {
  if (QAbstractButton* b = group_.button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = group_.checkedButton()) {
    // An index outside the four items leaves none selected.
    group_.setExclusive(false);
    checked->setChecked(false);
    group_.setExclusive(true);
  }
  RadioGroup1Click();
}

void Sequencer::RadioGroup1Click() {
  switch (PlayOrder()) {
    case 0:
      f_.st.PlayStep = 1;
      break;
    case 1:
      f_.st.PlayStep = -1;
      break;
    case 2:
      f_.st.PlayStep = 0;
      break;
    case 3:
      f_.st.PlayStep = 2;
      break;
    default:
      f_.st.PlayStep = 1;
      break;
  }
}

bool Sequencer::ChainArmed() const {
  return f_.Timer2.isActive() || f_.Timer11.isActive() || f_.Timer3.isActive() ||
         f_.Timer4.isActive();
}

void Sequencer::StopPlayback() {
  f_.ui.PanelBar->hide();
  f_.st.Playing = 0;
  f_.SetCaption(Q(f_.st.IdleTitle));
}

void Sequencer::NothingToPlay() {
  desktop::MessageBeep();
  f_.MKBoxDlg1->ShowTimedMsg(J("再生対象データがありません・・・"));
  StopPlayback();
}

void Sequencer::Timer1Timer() {
  f_.Timer1.stop();
  Button2Click(f_.ui.Button2);
}

void Sequencer::Button2Click(QObject* sender) {
  auto& st = f_.st;
  auto& ui = f_.ui;
  PlaybackControl& control = *f_.playbackControl;
  // 1.
  random_.SeedFromTimeOfDay(QTime::currentTime());
  // 2. A double-clicked entry becomes the play position.
  if (auto* list = qobject_cast<TListBox*>(sender)) list->SetTag(list->ItemIndex());
  // 3.
  if (st.Busy != 0) {
    desktop::MessageBeep();
    return;
  }
  // 4.
  st.Busy = 1;
  QCoreApplication::processEvents();

  // 5-6. Wait for the earlier run to stop. "中断" clears Playing at once while the chain still
  // has a step to go, so a step still armed counts as running too: a second chain would fight
  // the first over the one device.
  const auto running = [&] { return st.Playing == 1 || ChainArmed(); };
  if (running()) {
    f_.Timer3.setInterval(control.QuickPollInterval());
    st.StopRequested = 1;
    QCoreApplication::processEvents();
  }
  while (running()) {
    st.StopRequested = 1;
    WaitPass();
    if (st.Busy > 60000) {
      st.Busy = 0;
      desktop::MessageBeep();
      f_.MKBoxDlg1->ShowMsg(J("中断ボタンを押して下さい。\n完全に停止してから再生してね☆"));
      return;
    }
    ++st.Busy;
  }

  // 7.
  st.Busy = 0;
  if (f_.Timer3.interval() != control.PollInterval()) f_.Timer3.setInterval(control.PollInterval());

  // 8. A double click plays just that entry.
  if (sender != ui.Button2) {
    group_.button(2)->setChecked(true);
    st.PlayStep = 0;
    if (sender != ui.ListBox3) f_.archivePlayer->LeaveArchive();
  }

  // 9. The focus goes to the list that will be played.
  if (f_.isVisible() && (f_.windowState() &
                         (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
    if (!ui.Button11->isHidden())
      (ui.SSN->isChecked() ? ui.ListBox8 : ui.ListBox2)->setFocus();
    else
      ui.ListBox4->setFocus();
  }

  // 10.
  st.SkipRequest = 1;
  st.Playing = 1;
  st.StopRequested = 0;
  st.WrapGuard = 0;
  // 11.
  if (ui.Start2->isChecked()) f_.setWindowState(f_.windowState() | Qt::WindowMinimized);
  // 12.
  f_.Timer2.start();
}

void Sequencer::Timer2Timer() {
  auto& st = f_.st;
  auto& ui = f_.ui;
  const bool ssn = ui.SSN->isChecked();
  // 1.
  f_.Timer2.stop();
  ui.Label6->setText(QStringLiteral("0"));
  // 2.
  if (st.StopRequested == 1) {
    StopPlayback();
    return;
  }

  // 3. The list and the folder its entries are in.
  TListBox* list = nullptr;
  ShortString path;
  if (st.ArchiveMode == 1) {
    list = ui.ListBox3;
    path = AddTrailingBackslash(st.WorkFolder);
  } else if (ui.Button11->isHidden()) {
    list = ui.ListBox4;
    path = AddTrailingBackslash(st.ListFolder);
  } else {
    list = ui.ListBox2;
  }
  if (st.PlayStep == 0) {
    if (st.ActiveList == ui.ListBox2 || st.ActiveList == ui.ListBox8) {
      list = ui.ListBox2;
      path = "";
      if (ssn) ui.ListBox2->SetTag(ui.ListBox8->Tag());
    } else if (st.ActiveList == ui.ListBox6 || st.ActiveList == ui.ListBox9) {
      list = ui.ListBox6;
      path = "";
      if (ssn) ui.ListBox6->SetTag(ui.ListBox9->Tag());
    } else {
      list = ui.ListBox4;
      path = AddTrailingBackslash(st.ListFolder);
    }
  }
  // 4.
  if (ssn && list == ui.ListBox2) ui.ListBox2->SetTag(ui.ListBox8->Tag());

  // 5. An empty list.
  const int count = list->Count();
  if (count == 0) {
    if (st.ArchiveMode == 1) {
      f_.Timer4.start();
    } else {
      StopPlayback();
      desktop::MessageBeep();
    }
    return;
  }
  // 6.
  st.PlayingMemoryList = list == ui.ListBox2 ? 1 : 0;

  // 7. The play position.
  int tag = std::clamp(list->Tag(), 0, count - 1);
  if (st.PlayStep == 2) tag = static_cast<int>(random_.Below(static_cast<std::uint32_t>(count)));
  list->SetTag(tag);

  // 8. The entry becomes the list's one selected, current item.
  list->ClearSelection();
  list->SetItemIndex(tag);
  list->SetSelected(tag, true);
  if (ssn && list == ui.ListBox2) {
    ui.ListBox8->ClearSelection();
    ui.ListBox8->SetItemIndex(tag);
    ui.ListBox8->SetSelected(tag, true);
    ui.ListBox8->SetTag(tag);
  }

  // 9.
  path += list->Item(tag);

  // 10. Only files go on.
  f_.infoLine->ListBox4Click(list);
  if (ui.Label3->text() == QStringLiteral("----------")) {
    f_.Timer4.start();
    return;
  }

  // 11. The extension check. Without the extension lists (a start-up that failed, a close
  // under way) nothing counts as playable.
  if (st.ExtensionNames.size() <= kLzh || st.PlayExtensions.size() <= kLzh) {
    f_.Timer4.start();
    return;
  }
  const std::string ext = Extension(path);
  for (int t : {kWav, kMid, kRmi, kLzh}) {
    const auto i = static_cast<std::size_t>(t);
    const QCheckBox* box = st.ExtensionBoxes[i];
    st.PlayExtensions[i] =
        ui.KC->isChecked() && !(box && box->isChecked()) ? "@" : "." + st.ExtensionNames[i];
  }
  if (ext != st.PlayExtensions[kWav] && ext != st.PlayExtensions[kMid] &&
      ext != st.PlayExtensions[kRmi]) {
    // An archive is kept for listing; listing it (Timer5) comes with the archive player, and
    // until then the archive is passed over like an entry that cannot be played.
    if (ext == st.PlayExtensions[kLzh]) st.PendingArchive = path;
    f_.Timer4.start();
    return;
  }

  // 13. Caption.
  f_.SetCaption(Q(st.TitlePrefix + UpperCaseName(FileNamePart(path)) + J(" (再生中)")));
  // 14.
  st.CurrentFile = path;
  f_.Timer11.start();
}

void Sequencer::Timer4Timer() {
  auto& st = f_.st;
  auto& ui = f_.ui;
  // 1.
  f_.Timer4.stop();
  if (st.StopRequested == 1) {
    StopPlayback();
    return;
  }

  // 2. Random order draws again in Timer2; one entry of an archive, then back to the outer list.
  if (st.PlayStep == 2) {
    st.SkipRequest = 1;
    if (st.ArchiveMode == 1) {
      st.ArchiveMode = 0;
      f_.archivePlayer->CloseArchiveView();
      f_.Timer4.start();
    } else {
      f_.Timer2.start();
    }
    return;
  }

  // 3.
  TListBox* list = st.ArchiveMode == 1        ? ui.ListBox3
                   : !ui.Button11->isHidden() ? ui.ListBox2
                                              : ui.ListBox4;

  // 4. Sequential or reverse: one step in the play order, "BS" one step against it.
  if (st.PlayStep == 1 || st.PlayStep == -1) {
    const int skip = st.SkipRequest == 2 ? 1 : st.SkipRequest;
    int b = list->Tag() + st.PlayStep * skip;
    st.SkipRequest = 1;
    const int count = list->Count();
    if (b < 0 || b > count - 1) {
      if (st.ArchiveMode == 1) {
        st.ArchiveMode = 0;
        f_.archivePlayer->CloseArchiveView();
        if (ui.LZHEND1->isChecked())
          StopPlayback();
        else
          f_.Timer4.start();
        return;
      }
      if (!GoRound()) return;
      b = b < 0 ? count - 1 : 0;
    }
    list->SetTag(b);
    if (ui.SSN->isChecked() && list == ui.ListBox2) ui.ListBox8->SetTag(b);
  }

  // 5.
  st.SkipRequest = 1;

  // 6. Single: the same entry again, with endless play.
  if (st.PlayStep == 0 && !GoRound()) return;

  // 7.
  f_.Timer2.start();
}

bool Sequencer::GoRound() {
  auto& st = f_.st;
  if (!f_.ui.CheckBox1->isChecked()) {
    StopPlayback();
    return false;
  }
  if (st.WrapGuard == 2) {
    NothingToPlay();
    return false;
  }
  if (st.WrapGuard == 0) st.WrapGuard = 2;
  return true;
}

void Sequencer::Button3Click(QObject* sender) {
  f_.st.SkipRequest = sender == f_.ui.Button3 ? -1 : 2;
  if (f_.st.Playing != 1) Button2Click(f_.ui.Button2);
}

void Sequencer::Button5Click() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  f_.st.StopRequested = 1;
  f_.st.Playing = 0;
  QApplication::restoreOverrideCursor();
}

}  // namespace velok
