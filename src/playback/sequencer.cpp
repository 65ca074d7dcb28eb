#include "playback/sequencer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <algorithm>
#include <utility>

#include "browser/infoline.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "platform/desktop/desktop.h"
#include "platform/dos/pathtext.h"
#include "playback/archiveplayer.h"
#include "playback/playbackcontrol.h"
#include "playback/player.h"
#include "playback/playtimers.h"
#include "ui/listbox.h"
#include "ui/text.h"
#include "ui/windowcaption.h"

namespace velok {
namespace {

using playchain::PlayList;
using sjis::J;

// The play order of each of RadioGroup1's items.
constexpr Step kSteps[] = {Step::Sequential, Step::Reverse, Step::Single, Step::Random};

// The order an index of RadioGroup1 stands for; none selected is sequential.
Step StepOf(int order) {
  return order >= 0 && order < 4 ? kSteps[order] : Step::Sequential;
}

}  // namespace

Sequencer::Sequencer(const SequencerControls& controls, PlayTimers& timers, RunFlags& run,
                     PlayState& play, ListState& lists, const BrowserState& browser,
                     const FilterState& filter, PlaybackControl& control, Player& player,
                     ArchivePlayer& archive, InfoLine& infoLine, dialogs::TMKBoxDlg& messages,
                     WindowCaption& caption)
    : ui_(controls),
      timers_(timers),
      run_(run),
      play_(play),
      lists_(lists),
      browser_(browser),
      filter_(filter),
      control_(control),
      player_(player),
      archive_(archive),
      infoLine_(infoLine),
      messages_(messages),
      caption_(caption) {
  for (int i = 0; i < static_cast<int>(ui_.RadioGroup1.size()); ++i)
    group_.addButton(ui_.RadioGroup1[static_cast<std::size_t>(i)], i);
  QObject::connect(&group_, &QButtonGroup::idClicked, &group_, [this] { RadioGroup1Click(); });

  QObject::connect(ui_.Button2, &QPushButton::clicked, ui_.Button2, [this] { Button2Click(); });
  for (TListBox* list :
       {ui_.ListBox2, ui_.ListBox3, ui_.ListBox4, ui_.ListBox6, ui_.ListBox8, ui_.ListBox9})
    QObject::connect(list, &TListBox::DblClick, list, [this, list] { ListBoxDblClick(list); });
  QObject::connect(ui_.Button3, &QPushButton::clicked, ui_.Button3, [this] { Button3Click(); });
  QObject::connect(ui_.Button10, &QPushButton::clicked, ui_.Button10, [this] { Button10Click(); });
  QObject::connect(ui_.Button5, &QPushButton::clicked, ui_.Button5, [this] { Button5Click(); });
  QObject::connect(&player_, &Player::RunStarting, &group_, [this] { RunStarting(); });
  QObject::connect(&player_, &Player::PlayStepChanged, &group_,
                   [this](Step step) { ShowPlayStep(step); });
  QObject::connect(&control_, &PlaybackControl::NoSoundOutput, &group_,
                   [this] { NoSoundOutput(); });
  QObject::connect(&timers_.Timer1, &QTimer::timeout, &timers_.Timer1, [this] { Timer1Timer(); });
  QObject::connect(&timers_.Timer2, &QTimer::timeout, &timers_.Timer2, [this] { Timer2Timer(); });
  QObject::connect(&timers_.Timer4, &QTimer::timeout, &timers_.Timer4, [this] { Timer4Timer(); });
}

int Sequencer::PlayOrder() const {
  return group_.checkedId();
}

void Sequencer::SetPlayOrder(int index) {
  // As a radio group takes an index: past the last item, the last.
  const int last = static_cast<int>(ui_.RadioGroup1.size()) - 1;
  if (index > last) index = last;
  if (QAbstractButton* b = group_.button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = group_.checkedButton()) {
    // An index below the first item leaves none selected.
    group_.setExclusive(false);
    checked->setChecked(false);
    group_.setExclusive(true);
  }
  RadioGroup1Click();
}

void Sequencer::RadioGroup1Click() {
  player_.SetPlayStep(StepOf(PlayOrder()));
}

void Sequencer::ShowPlayStep(Step step) {
  if (StepOf(PlayOrder()) == step) return;
  const auto* item = std::find(std::begin(kSteps), std::end(kSteps), step);
  ui_.RadioGroup1[static_cast<std::size_t>(item - std::begin(kSteps))]->setChecked(true);
}

TListBox* Sequencer::ListOf(PlayList list) const {
  return ui_.Lists[playchain::ListOf(list)];
}

int& Sequencer::PositionOf(PlayList list) {
  return lists_.Positions[playchain::ListOf(list)];
}

ShortString Sequencer::FolderOf(PlayList list) const {
  if (list == PlayList::Archive) return dos::AddTrailingBackslash(play_.WorkFolder);
  if (list == PlayList::Files) return dos::AddTrailingBackslash(browser_.ListFolder);
  return "";
}

PlayList Sequencer::ClickedList() const {
  return playchain::PlayListOf(lists_.ActiveList);
}

void Sequencer::NothingToPlay() {
  desktop::MessageBeep();
  messages_.ShowTimedMsg(J("再生対象データがありません・・・"));
  control_.StopPlayback();
}

void Sequencer::NoSoundOutput() {
  control_.StopPlayback();
  desktop::MessageBeep();
  messages_.ShowTimedMsg(J("サウンドデバイスを開けませんでした・・・"));
}

bool Sequencer::GoRound() {
  switch (playchain::GoRound(play_.Options.Endless, play_.WrapGuard)) {
    case playchain::RoundEnd::Stop:
      control_.StopPlayback();
      return false;
    case playchain::RoundEnd::NothingToPlay:
      NothingToPlay();
      return false;
    case playchain::RoundEnd::GoRound:
      break;
  }
  return true;
}

void Sequencer::Timer1Timer() {
  timers_.Timer1.stop();
  Button2Click();
}

void Sequencer::Button2Click() {
  player_.Play();
}

void Sequencer::ListBoxDblClick(TListBox* list) {
  // A double-clicked entry becomes the play position.
  if (const auto id = ui_.Lists.Of(list)) lists_.Positions[*id] = list->ItemIndex();
  player_.PlayEntry(list == ui_.ListBox3);
}

void Sequencer::RunStarting() {
  random_.SeedFromTimeOfDay(QTime::currentTime());
  // The focus goes to the list that will be played.
  QWidget* window = ui_.window;
  if (window->isVisible() && (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized |
                                                       Qt::WindowFullScreen)) == 0) {
    if (lists_.MemoryMode)
      (lists_.FileNamesOnly ? ui_.ListBox8 : ui_.ListBox2)->setFocus();
    else
      ui_.ListBox4->setFocus();
  }
  if (play_.Options.MinimizeOnPlay)
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void Sequencer::Timer2Timer() {
  timers_.Timer2.stop();
  ui_.Label6->setText(QStringLiteral("0"));
  if (run_.StopRequested) {
    control_.StopPlayback();
    return;
  }

  // The list and the folder its entries are in; a name view's current entry counts.
  const PlayList chosen = playchain::ChoosePlayList(play_.ArchiveMode, lists_.MemoryMode,
                                                    play_.PlayStep, ClickedList());
  TListBox* list = ListOf(chosen);
  int& position = PositionOf(chosen);
  ShortString path = FolderOf(chosen);
  const bool names = lists_.FileNamesOnly;
  ListPositions& positions = lists_.Positions;
  if (names && chosen == PlayList::Memory) position = positions[ListId::MemoryNames];
  if (names && chosen == PlayList::Trash) position = positions[ListId::TrashNames];

  // An empty list ends the run, or the archive.
  const int count = list->Count();
  if (count == 0) {
    if (play_.ArchiveMode) {
      timers_.Timer4.start();
    } else {
      control_.StopPlayback();
      desktop::MessageBeep();
    }
    return;
  }
  play_.PlayingMemoryList = chosen == PlayList::Memory;

  // The play position, drawn anew in random order.
  int entry = std::clamp(position, 0, count - 1);
  if (play_.PlayStep == Step::Random)
    entry = static_cast<int>(random_.Below(static_cast<std::uint32_t>(count)));
  position = entry;

  // The entry becomes the list's one selected, current item, in its name view too.
  list->ClearSelection();
  list->SetItemIndex(entry);
  list->SetSelected(entry, true);
  if (names && chosen == PlayList::Memory) {
    ui_.ListBox8->ClearSelection();
    ui_.ListBox8->SetItemIndex(entry);
    ui_.ListBox8->SetSelected(entry, true);
    positions[ListId::MemoryNames] = entry;
  }
  path += list->Item(entry);

  // Only files go on. An archive's entry is extracted first, unless only music is to be.
  const bool inArchive = chosen == PlayList::Archive;
  const bool musicOnly = play_.Options.ExtractMusicOnly;
  const auto isFile = [&] {
    infoLine_.ListBox4Click(playchain::ListOf(chosen));
    return !lists_.EntryNotFound;
  };
  if (inArchive && !musicOnly) archive_.ExtractEntry(entry);
  if ((!inArchive || !musicOnly) && !isFile()) {
    timers_.Timer4.start();
    return;
  }

  // The extension check. Without the extension lists (a start-up that failed, a close under way)
  // nothing counts as playable.
  if (filter_.ExtensionNames.size() <= extensions::kLzh ||
      play_.PlayExtensions.size() <= extensions::kLzh) {
    timers_.Timer4.start();
    return;
  }
  std::array<bool, extensions::kPlayChecked.size()> boxes{};
  for (std::size_t i = 0; i < boxes.size(); ++i)
    boxes[i] = filter_.ExtensionChecked[extensions::kPlayChecked[i]];
  playchain::RewritePlayExtensions(play_.PlayExtensions, filter_.ExtensionNames,
                                   play_.Options.FollowExtensionBoxes, boxes);
  switch (playchain::CheckExtension(path, play_.PlayExtensions)) {
    case playchain::EntryKind::Music:
      break;
    case playchain::EntryKind::Archive:
      // Timer5 lists the archive and comes back here.
      play_.PendingArchive = path;
      timers_.Timer5.start();
      return;
    case playchain::EntryKind::Other:
      timers_.Timer4.start();
      return;
  }

  // Only music reaches the disk: the entry is extracted now.
  if (inArchive && musicOnly && (!archive_.ExtractEntry(entry) || !isFile())) {
    timers_.Timer4.start();
    return;
  }

  // The caption names the file, and Timer11 opens it.
  caption_.Set(Q(play_.TitlePrefix + dos::UpperCaseName(dos::FileNamePart(path)) + J(" (再生中)")));
  play_.CurrentFile = path;
  timers_.Timer11.start();
}

void Sequencer::Timer4Timer() {
  timers_.Timer4.stop();
  if (run_.StopRequested) {
    control_.StopPlayback();
    return;
  }

  // The entry found no sound output again: it is chosen once more, unless Skip or BS moves on.
  if (std::exchange(play_.HoldForDevice, false) && play_.SkipRequest == Skip::EndOfFile) {
    timers_.Timer2.start();
    return;
  }

  // Random order draws again in Timer2; one entry of an archive, then back to the outer list.
  if (play_.PlayStep == Step::Random) {
    play_.SkipRequest = Skip::EndOfFile;
    if (play_.ArchiveMode) {
      archive_.LeaveArchive();
      timers_.Timer4.start();
    } else {
      timers_.Timer2.start();
    }
    return;
  }

  // Sequential or reverse: one step in the play order, "BS" one step against it; past the end
  // the archive is left, or the list goes round.
  const PlayList played = play_.ArchiveMode   ? PlayList::Archive
                          : lists_.MemoryMode ? PlayList::Memory
                                              : PlayList::Files;
  int& position = PositionOf(played);
  if (play_.PlayStep == Step::Sequential || play_.PlayStep == Step::Reverse) {
    const playchain::NextPosition next =
        playchain::StepFrom(position, ListOf(played)->Count(), play_.PlayStep, play_.SkipRequest);
    play_.SkipRequest = Skip::EndOfFile;
    if (next.passedEnd) {
      if (play_.ArchiveMode) {
        archive_.LeaveArchive();
        if (play_.Options.StopAtArchiveEnd)
          control_.StopPlayback();
        else
          timers_.Timer4.start();
        return;
      }
      if (!GoRound()) return;
    }
    position = next.position;
    if (lists_.FileNamesOnly && played == PlayList::Memory)
      lists_.Positions[ListId::MemoryNames] = next.position;
  }
  play_.SkipRequest = Skip::EndOfFile;

  // Single: the same entry again, with endless play.
  if (play_.PlayStep == Step::Single && !GoRound()) return;

  timers_.Timer2.start();
}

void Sequencer::Button3Click() {
  player_.Previous();
}

void Sequencer::Button10Click() {
  player_.Next();
}

void Sequencer::Button5Click() {
  player_.Stop();
}

}  // namespace velok
