#pragma once
// The play sequencer: the play buttons and orders, and the chain steps that choose and check the
// next entry of the list being played (Timer2) and move the play position on (Timer4).

#include <QButtonGroup>
#include <array>

#include "browser/listboxes.h"
#include "playback/playchain.h"
#include "playback/playrandom.h"

class QLabel;
class QObject;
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
struct PlayState;
struct PlayTimers;
struct RunFlags;
class TListBox;
class WindowCaption;

struct SequencerControls {
  QWidget* window;                           // focus and minimizing follow the main window
  std::array<QRadioButton*, 4> RadioGroup1;  // "連続", "逆連", "単独", "ﾗﾝﾀﾞﾑ"
  QPushButton *Button2, *Button3, *Button5, *Button10;  // "再生", "BS", "中断", "Skip"
  QLabel* Label6;                                       // elapsed seconds
  TListBox* ListBox4;                                   // the file list
  TListBox *ListBox2, *ListBox8;                        // the memory list on show and its name view
  TListBox *ListBox6, *ListBox9;                        // the trash and its name view
  TListBox* ListBox3;                                   // the archive's entries
  ListBoxes Lists;  // every list by its id: whose position a double click sets
};

class Sequencer {
 public:
  Sequencer(const SequencerControls& controls, PlayTimers& timers, RunFlags& run, PlayState& play,
            ListState& lists, const BrowserState& browser, const FilterState& filter,
            PlaybackControl& control, ArchivePlayer& archive, InfoLine& infoLine,
            dialogs::TMKBoxDlg& messages, WindowCaption& caption);

  // RadioGroup1's selected index (0 "連続", 1 "逆連", 2 "単独", 3 "ﾗﾝﾀﾞﾑ"; -1 none).
  int PlayOrder() const;
  // Selects the order as the settings do, running RadioGroup1Click.
  void SetPlayOrder(int index);
  void RadioGroup1Click();

  // "再生", and the double click on the six lists (sender: the button or the list).
  void Button2Click(QObject* sender);
  // "Skip" (Button10) and "BS" (Button3).
  void Button3Click(QObject* sender);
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

  SequencerControls ui_;
  PlayTimers& timers_;
  RunFlags& run_;
  PlayState& play_;
  ListState& lists_;
  const BrowserState& browser_;
  const FilterState& filter_;
  PlaybackControl& control_;
  ArchivePlayer& archive_;
  InfoLine& infoLine_;
  dialogs::TMKBoxDlg& messages_;
  WindowCaption& caption_;
  QButtonGroup group_;
  PlayRandom random_;
};

}  // namespace velok
