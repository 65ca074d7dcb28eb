// What a MIDI or RMI file says of itself: the RMI's INFO list, the first track's name.
#include "platform/mci/songinfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include <QTemporaryDir>

#include "midibytes.h"
#include "platform/sjis/sjis.h"
#include "soundfontbytes.h"

namespace velok::test {
namespace {

using mci::SongInfoOf;

std::string Rmi(const std::string& chunks) {
  return Chunk("RIFF", "RMID" + chunks);
}

std::string Info(const std::string& items) {
  return Chunk("LIST", "INFO" + items);
}

// The length is counted in bytes, not characters, which matters for the Japanese titles below.
std::string Name(const std::string& text) {
  return Vlq(0) + Bytes({0xFF, 0x03}) + Vlq(static_cast<std::uint32_t>(text.size())) + text;
}

// The second message has no status byte: it runs on from 0x90, and its velocity of 0 ends the
// note. What follows in the track therefore comes while a running status is in force.
std::string Note() {
  return Vlq(0) + Bytes({0x90, 60, 100}) + Vlq(96) + Bytes({60, 0});
}

TEST(SongInfo, TitleAndArtistOfEachKindOfFile) {
  const std::string title = sjis::J("夜の曲"), artist = sjis::J("作曲者");
  // The second track has a name too, so a reader that took the last name, or any later one, would
  // give PIANO.
  const std::string named = Header(1, 2, 96) +
                            Track(Tempo(0, 500000) + Name(title) + EndOfTrack(0)) +
                            Track(Name("PIANO") + Note() + EndOfTrack(0));
  const std::string unnamed = Header(0, 1, 96) + Track(Note() + EndOfTrack(0));
  struct Case {
    const char* what;
    std::string bytes;
    std::string title, artist;
  };
  // INAM comes before the track name, wherever the INFO list stands in the file. The zero byte
  // that ends an item is not part of the title. A text cut short gives nothing at all: the name
  // that claims 40 bytes and has 5 leaves the title empty, not SHORT.
  const Case cases[] = {
      {"a MIDI file's first track name", named, title, ""},
      {"only the first track names the song",
       Header(1, 2, 96) + Track(Note() + EndOfTrack(0)) + Track(Name("PIANO") + EndOfTrack(0)), "",
       ""},
      {"a name after running status",
       Header(0, 1, 96) + Track(Note() + Name("LATE") + EndOfTrack(0)), "LATE", ""},
      {"an RMI's INFO after its data, an odd INAM padded",
       Rmi(Chunk("data", unnamed) +
           Info(Chunk("INAM", title + '\0') + Chunk("IART", artist + '\0'))),
       title, artist},
      {"INAM before the track name", Rmi(Chunk("data", named) + Info(Chunk("INAM", "RMI"))), "RMI",
       ""},
      {"an RMI without INAM takes its song's name",
       Rmi(Info(Chunk("IART", artist)) + Chunk("data", named)), title, artist},
      {"a track name cut by the track's end",
       Header(0, 1, 96) + Track(Vlq(0) + Bytes({0xFF, 0x03, 40}) + "SHORT"), "", ""},
      {"an INFO item cut by the file's end", Rmi(Chunk("data", unnamed)) + "LIST\x40\0\0\0INFOINAM",
       "", ""},
      {"a WAVE file", Chunk("RIFF", "WAVE" + Chunk("fmt ", std::string(16, '\0'))), "", ""},
      {"nothing", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const mci::SongInfo info = SongInfoOf(c.bytes);
    EXPECT_EQ(info.title, c.title);
    EXPECT_EQ(info.artist, c.artist);
  }
}

// A file is read only when the sequencer would play it.
TEST(SongInfo, ReadFromTheFileOfAMidiOrRmiName) {
  QTemporaryDir dir;
  const std::string song = Header(0, 1, 96) + Track(Name("SONG") + Note() + EndOfTrack(0));
  // The first pair spells out its type because the compiler cannot deduce one from bare braces;
  // the others follow it. C.WAV holds the same song as A.MID, so its empty title comes from the
  // name alone, and b.rmi holds a plain MIDI file, which is read all the same.
  for (const auto& [name, title] : {std::pair<std::string, std::string>{"A.MID", "SONG"},
                                    {"b.rmi", "SONG"},
                                    {"C.WAV", ""},
                                    {"MISSING.MID", ""}}) {
    SCOPED_TRACE(name);
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // The stream is a temporary that closes at the end of this statement, so the whole song is on
    // disk before it is read.
    if (name != "MISSING.MID") std::ofstream(path, std::ios::binary) << song;
    EXPECT_EQ(mci::ReadSongInfo(path).title, title);
  }
}

// An RMI file carrying a SoundFont of 200 MB is read for its INFO list and its song alone.
TEST(SongInfo, OfAnRmiCarryingALargeSoundFontLeavesTheSoundFontUnread) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("BIG.RMI")).toStdString();
  const std::string song = Header(0, 1, 96) + Track(Name("SONG") + Note() + EndOfTrack(0));
  // Without an INFO list the title comes from the track name; with one, the list supplies title
  // and artist. Either way the SoundFont is the last chunk.
  for (const auto& [info, title, artist] :
       {std::tuple<std::string, std::string, std::string>{"", "SONG", ""},
        {Info(Chunk("INAM", "TITLE") + Chunk("IART", "ARTIST")), "TITLE", "ARTIST"}}) {
    SCOPED_TRACE(title);
    const std::string rmi =
        Rmi(Chunk("data", song) + info + SmallSoundFont({{0, 0, Wave::kSquare}}));
    WriteWithSilence(path, rmi, 200 << 20);
    // A peak does not fall again when memory is freed, so the rise across the call also shows a
    // buffer that was released before it returned.
    const long before = PeakResidentKib();
    const mci::SongInfo read = mci::ReadSongInfo(path);
    // The allowance is 32 MiB, far less than the 200 MiB that loading the SoundFont would add.
    EXPECT_LT(PeakResidentKib() - before, 32 << 10) << "KiB more at the peak";
    EXPECT_EQ(read.title, title);
    EXPECT_EQ(read.artist, artist);
  }
}

}  // namespace
}  // namespace velok::test
