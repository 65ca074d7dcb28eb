#pragma once
// The play sequencer: the play buttons and orders, which call the player, and the chain steps
// that choose and check the next entry of the list being played (Timer2) and move the play
// position on (Timer4).

#include <QButtonGroup>
#include <array>

#include "browser/listboxes.h"
#include "playback/playchain.h"
#include "playback/playrandom.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace velok {

namespace dialogs {
class TMKBoxDlg;
}
class ArchivePlayer;
struct BrowserState;
struct FilterState;
class InfoLine;
struct ListState;
class PlaybackControl;
class Player;
struct PlayState;
struct PlayTimers;
struct RunFlags;
class TListBox;
class WindowCaption;

struct SequencerControls {
  QWidget* window;  // a run's start gives the focus to the list and may minimize the window
  std::array<QRadioButton*, 4> RadioGroup1;  // "連続", "逆連", "単独", "ﾗﾝﾀﾞﾑ": the play order
  QPushButton *Button2, *Button3, *Button5, *Button10;  // "再生", "BS", "中断", "Skip": the player
  QLabel* Label6;                                       // elapsed seconds, 0 at each entry chosen
  TListBox* ListBox4;             // the file list: played, and its double click plays one entry
  TListBox *ListBox2, *ListBox8;  // the memory list on show and its name view: likewise
  TListBox *ListBox6, *ListBox9;  // the trash and its name view: likewise
  TListBox* ListBox3;             // the archive's entries: likewise, inside the archive
  ListBoxes Lists;                // every list by its id: whose position a double click sets
};

class Sequencer {
 public:
  Sequencer(const SequencerControls& controls, PlayTimers& timers, RunFlags& run, PlayState& play,
            ListState& lists, const BrowserState& browser, const FilterState& filter,
            PlaybackControl& control, Player& player, ArchivePlayer& archive, InfoLine& infoLine,
            dialogs::TMKBoxDlg& messages, WindowCaption& caption);

  // RadioGroup1's selected index (0 "連続", 1 "逆連", 2 "単独", 3 "ﾗﾝﾀﾞﾑ"; -1 none).
  int PlayOrder() const;
  // Selects the order as the settings do, running RadioGroup1Click.
  void SetPlayOrder(int index);
  void RadioGroup1Click();

  // "再生".
  void Button2Click();
  // The double click on one of the six lists: its current entry alone.
  void ListBoxDblClick(TListBox* list);
  // "BS".
  void Button3Click();
  // "Skip".
  void Button10Click();
  // "中断".
  void Button5Click();
  // The automatic start after start-up.
  void Timer1Timer();
  void Timer2Timer();
  void Timer4Timer();

 private:
  // The list box of a play list, its play position, and the folder its entries lie in ("" for
  // full paths).
  TListBox* ListOf(playchain::PlayList list) const;
  int& PositionOf(playchain::PlayList list);
  ShortString FolderOf(playchain::PlayList list) const;
  playchain::PlayList ClickedList() const;
  // At the end of a pass or a single entry: false when the run has ended.
  bool GoRound();
  void NothingToPlay();
  // The run found no sound output: it ends, and the user is told why.
  void NoSoundOutput();
  // A run begins: the list to be played gets the focus, the window minimizes with Start2.
  void RunStarting();
  // RadioGroup1 shows the player's play order.
  void ShowPlayStep(Step step);

  SequencerControls ui_;
  PlayTimers& timers_;
  RunFlags& run_;
  PlayState& play_;
  ListState& lists_;
  const BrowserState& browser_;
  const FilterState& filter_;
  PlaybackControl& control_;
  Player& player_;
  ArchivePlayer& archive_;
  InfoLine& infoLine_;
  dialogs::TMKBoxDlg& messages_;
  WindowCaption& caption_;
  QButtonGroup group_;
  PlayRandom random_;
};

}  // namespace velok
