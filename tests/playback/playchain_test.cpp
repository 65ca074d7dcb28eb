// The play chain's decisions, without a window.
#include "playback/playchain.h"

#include <gtest/gtest.h>

namespace velok::playchain {
namespace {

// The rows pin a priority. With the sequential, reverse and random orders an open archive wins
// over memory mode, memory mode wins over the file list, and the clicked list is ignored. In the
// single order the clicked list decides, but a click on the archive list counts only while the
// archive is open: the last row falls back to Files even though memory mode is on.
TEST(PlayChain, WhichListARunPlays) {
  const struct {
    bool archive, memory;
    Step step;
    PlayList clicked, expected;
  } cases[] = {
      {false, false, Step::Sequential, PlayList::Memory, PlayList::Files},
      {false, true, Step::Sequential, PlayList::Files, PlayList::Memory},
      {true, true, Step::Reverse, PlayList::Memory, PlayList::Archive},
      {false, true, Step::Random, PlayList::Trash, PlayList::Memory},
      // The single order plays from the list last clicked, archive or not; the archive's entries
      // while it is open.
      {false, false, Step::Single, PlayList::Trash, PlayList::Trash},
      {true, false, Step::Single, PlayList::Memory, PlayList::Memory},
      {true, true, Step::Single, PlayList::Archive, PlayList::Archive},
      {false, true, Step::Single, PlayList::Archive, PlayList::Files},
  };
  // The streamed flags and step number tell which row failed, since the loop shares one
  // expectation.
  for (const auto& c : cases)
    EXPECT_EQ(ChoosePlayList(c.archive, c.memory, c.step, c.clicked), c.expected)
        << c.archive << c.memory << static_cast<int>(c.step);
}

// A clicked list stands for the play list whose entries it shows; a play list plays from its own
// position, never from a name view's.
TEST(PlayChain, TheClickedListAndThePositionAPlayListPlaysFrom) {
  const struct {
    ListId clicked;
    PlayList list;
  } cases[] = {
      {ListId::Files, PlayList::Files},         {ListId::Memory, PlayList::Memory},
      {ListId::MemoryNames, PlayList::Memory},  {ListId::Trash, PlayList::Trash},
      {ListId::TrashNames, PlayList::Trash},    {ListId::Archive, PlayList::Archive},
      {ListId::FolderHistory, PlayList::Files},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayListOf(c.clicked), c.list) << static_cast<int>(c.clicked);
  for (const PlayList list :
       {PlayList::Files, PlayList::Memory, PlayList::Trash, PlayList::Archive})
    EXPECT_EQ(PlayListOf(ListOf(list)), list) << static_cast<int>(list);
  EXPECT_EQ(ListOf(PlayList::Memory), ListId::Memory);
  EXPECT_EQ(ListOf(PlayList::Trash), ListId::Trash);
}

// Back reverses whatever direction the step has. In reverse order from tag 2 of 3 it moves to 3,
// which is past the end, so the result is position 0 with passedEnd set. An empty list also gives
// position 0 with passedEnd set, so that position is no valid index by itself.
TEST(PlayChain, StepsAndWrapsAtBothEnds) {
  const struct {
    int tag, count;
    Step step;
    Skip skip;
    int position;
    bool passedEnd;
  } cases[] = {
      {0, 3, Step::Sequential, Skip::EndOfFile, 1, false},
      {2, 3, Step::Sequential, Skip::EndOfFile, 0, true},
      {2, 3, Step::Sequential, Skip::Forward, 0, true},  // a skip is one step
      {1, 3, Step::Sequential, Skip::Back, 0, false},    // "BS" goes against the order
      {0, 3, Step::Sequential, Skip::Back, 2, true},
      {0, 3, Step::Reverse, Skip::EndOfFile, 2, true},
      {2, 3, Step::Reverse, Skip::Back, 0, true},
      {1, 3, Step::Sequential, Skip::None, 1, false},
      {-1, 0, Step::Sequential, Skip::EndOfFile, 0, true},
  };
  for (const auto& c : cases) {
    const NextPosition next = StepFrom(c.tag, c.count, c.step, c.skip);
    EXPECT_EQ(next.position, c.position) << c.tag << "/" << c.count;
    EXPECT_EQ(next.passedEnd, c.passedEnd) << c.tag << "/" << c.count;
  }
}

// GoRound changes the guard it is given, so the calls build on each other: the first wrap turns
// Clear into WrappedEmpty, and a second wrap with no start in between gives NothingToPlay.
TEST(PlayChain, GoesRoundOnlyWithEndlessPlayAndOnlyOnceWithNothingStarted) {
  Wrap guard = Wrap::Clear;
  EXPECT_EQ(GoRound(false, guard), RoundEnd::Stop);
  EXPECT_EQ(guard, Wrap::Clear);
  EXPECT_EQ(GoRound(true, guard), RoundEnd::GoRound);
  EXPECT_EQ(guard, Wrap::WrappedEmpty);
  EXPECT_EQ(GoRound(true, guard), RoundEnd::NothingToPlay);

  // A file that started keeps the run going round.
  guard = FileStarted(Wrap::Clear);
  // Two wraps in a row are accepted here, because the start recorded before them outlasts the
  // first wrap.
  EXPECT_EQ(GoRound(true, guard), RoundEnd::GoRound);
  EXPECT_EQ(GoRound(true, guard), RoundEnd::GoRound);
  guard = FileStarted(Wrap::WrappedEmpty);
  EXPECT_EQ(guard, Wrap::WrappedStarted);
  EXPECT_EQ(GoRound(true, guard), RoundEnd::GoRound);
}

TEST(PlayChain, ExtensionCheckFollowsTheBoxesOnlyWhenAsked) {
  std::vector<std::string> names(30, "X");
  names[extensions::kWav] = "WAV";
  names[extensions::kMid] = "MID";
  names[extensions::kRmi] = "RMI";
  names[extensions::kLzh] = "LZH";
  std::vector<std::string> play = names;
  play.emplace_back("@");

  RewritePlayExtensions(play, names, false, {false, false, false, false});
  EXPECT_EQ(CheckExtension("C:\\A\\SONG.mid", play), EntryKind::Music);
  EXPECT_EQ(CheckExtension("C:\\A\\SONG.Lzh", play), EntryKind::Archive);
  EXPECT_EQ(CheckExtension("C:\\A\\SONG.TXT", play), EntryKind::Other);
  EXPECT_EQ(CheckExtension("C:\\A.MID\\SONG", play), EntryKind::Other);  // the name has no dot

  // Following the boxes: an unchecked box's extension matches nothing.
  RewritePlayExtensions(play, names, true, {true, false, true, false});
  EXPECT_EQ(CheckExtension("C:\\SONG.WAV", play), EntryKind::Music);
  EXPECT_EQ(CheckExtension("C:\\SONG.MID", play), EntryKind::Other);
  EXPECT_EQ(CheckExtension("C:\\SONG.LZH", play), EntryKind::Other);
  EXPECT_EQ(play[extensions::kMid], "@");
}

// The formats without a box of their own play as WAV does: always with KC off, with KC on while
// the WAV box is checked, whatever the other boxes.
TEST(PlayChain, BoxlessFormatsFollowTheWavBox) {
  const std::vector<std::string> names = extensions::Names();
  std::vector<std::string> play = names;
  play.emplace_back("@");
  const struct {
    bool followBoxes;
    std::array<bool, 4> boxes;  // WAV, MID, RMI, LZH
    EntryKind expected;
  } cases[] = {
      {false, {false, false, false, false}, EntryKind::Music},
      {true, {true, false, false, false}, EntryKind::Music},
      {true, {false, true, true, true}, EntryKind::Other},
  };
  for (const auto& c : cases) {
    RewritePlayExtensions(play, names, c.followBoxes, c.boxes);
    for (const char* path :
         {"C:\\BGM\\A.OGG", "C:\\BGM\\B.opus", "C:\\BGM\\C.Flac", "C:\\BGM\\D.MP3"}) {
      SCOPED_TRACE(path);
      EXPECT_EQ(CheckExtension(path, play), c.expected) << c.followBoxes;
    }
  }
  // A name only ends in one of them: it is no such file.
  EXPECT_EQ(CheckExtension("C:\\BGM\\A.OGGX", play), EntryKind::Other);
  EXPECT_EQ(CheckExtension("C:\\BGM.OGG\\A", play), EntryKind::Other);
  EXPECT_EQ(CheckExtension("C:\\BGM\\AOGG", play), EntryKind::Other);
}

}  // namespace
}  // namespace velok::playchain
