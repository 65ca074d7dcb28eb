// The instruments a MIDI file plays with: an RMI file's own SoundFont, the SoundFonts beside the
// file, the GS and XG rules the file asks for. Checked by ear, as it were: renders through SDL's
// disk driver compared by their short-time level and brightness, against renders made with the
// SoundFonts that should be playing (by us, or by fluidsynth itself).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audiocapture.h"
#include "midibytes.h"
#include "platform/mci/mci.h"
#include "platform/mci/rmi.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/synth.h"
#include "soundfontbytes.h"
#include "tempdrives.h"
#include "testsoundfont.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWindow = 2205 * 2;  // 50 ms of stereo samples
constexpr double kSame = 0.1, kDifferent = 0.2;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name) {
  std::string path = SharedFixtures() + "/mid/" + name;
  return fs::exists(path) ? path : std::string();
}

// Level and brightness (the level of the first difference) of each 50 ms from the first sound.
std::vector<double> Features(const std::vector<std::int16_t>& s) {
  long first = FirstLoud(s, 0, 0);
  std::vector<double> f;
  if (first < 0) return f;
  for (std::size_t at = static_cast<std::size_t>(first & ~1L); at + kWindow <= s.size();
       at += kWindow) {
    double level = 0, bright = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) {
      level += std::abs(s[i]);
      if (i >= 2) bright += std::abs(s[i] - s[i - 2]);
    }
    f.push_back(level / kWindow);
    f.push_back(bright / kWindow);
  }
  return f;
}

// How different two renders sound: the mean difference of their features over the first
// seconds, relative to their mean; 0 for the same sound. Two plays of one song differ a little
// (a reused voice starts from its last level, the chorus from its last phase): below kSame.
double Distance(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                std::size_t seconds = 20) {
  std::vector<double> fa = Features(a), fb = Features(b);
  std::size_t n = std::min({fa.size(), fb.size(), seconds * 40});
  double diff = 0, sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    diff += std::abs(fa[i] - fb[i]);
    sum += fa[i] + fb[i];
  }
  return n == 0 || sum == 0 ? 1.0 : 2 * diff / sum;
}

class Instruments : public AudioCapture {
 protected:
  // A case that names a SoundFont of its own gives the tests' one back.
  void TearDown() override {
    AudioCapture::TearDown();
    setenv("VELOK_SOUNDFONT", kTestSoundFont, 1);
  }

  // Plays the file at host path to its end (or its first seconds) and returns what came out.
  std::vector<std::int16_t> Render(const std::string& path, int seconds = 20) {
    std::remove(outPath_.c_str());
    EXPECT_EQ(Send("open \"" + path + "\" alias song wait"), 0u) << path;
    EXPECT_EQ(
        Send("play song from 0 to " + std::to_string(std::min(seconds * 1000, Length())) + " wait"),
        0u);
    return CloseAndCapture();
  }
  int Length() {
    Send("status song length");
    return length_ = std::atoi(Reply().c_str());
  }
  int length_ = 0;  // of the song rendered last
  // A file in a folder of its own under the temporary folder.
  std::string Place(const std::string& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir_.filePath(QString::fromStdString(folder)).toStdString());
    return WriteFile(folder + "/" + name, bytes);
  }
  // fluidsynth's own render of smf with the SoundFonts loaded by the shell commands given.
  std::vector<std::int16_t> Fluidsynth(const std::string& smf, const std::string& commands) {
    std::string cmds = WriteFile("cmds.txt", commands);
    std::string out = dir_.filePath(QStringLiteral("fluid.raw")).toStdString();
    // Float samples, rounded here as the device rounds them (fluidsynth dithers its own).
    std::string line = "fluidsynth -ni -q -g 0.5 -r 44100 -T raw -O float -F '" + out + "' -f '" +
                       cmds + "' '" + smf + "' >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) return {};
    std::string bytes = ReadBytes(out);
    std::vector<float> f(bytes.size() / sizeof(float));
    std::memcpy(f.data(), bytes.data(), f.size() * sizeof(float));
    std::vector<std::int16_t> s;
    for (float v : f)
      s.push_back(static_cast<std::int16_t>(std::lrintf(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    return s;
  }
};

TEST_F(Instruments, RmiFilesPlayTheirOwnSoundFonts) {
  struct Case {
    const char* file;
    int bankOffset;
    // FluidSynth's bank offset moves bank 128 too, which the RMI's drums keep: so its render
    // loads the SoundFont a second time without the offset, for the drums.
    const char* loads;
  } cases[] = {
      {"spessa_hybrid_song_sf2.rmi", 0, "load {sf} 1 0\n"},
      {"spessa_rmidi_offset5_sf2.rmi", 5, "load {sf} 1 0\nload {sf} 1 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string rmi = Fixture(c.file);
    if (rmi.empty()) GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
    std::string bytes = ReadBytes(rmi);
    std::optional<mci::RmiSoundFont> own = mci::RmiEmbeddedSoundFont(bytes);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->bankOffset, c.bankOffset);
    std::string sf = WriteFile("own.sf2", std::string(own->bytes));
    std::string smf = Place("plain", "song.mid", mci::UnwrapRmi(bytes));
    std::string loads = "load " + std::string(kTestSoundFont) + " 1 0\n" + c.loads;
    for (std::size_t at; (at = loads.find("{sf}")) != std::string::npos;) loads.replace(at, 4, sf);

    std::vector<std::int16_t> ours = Render(rmi);
    std::vector<std::int16_t> main = Render(smf);
    std::vector<std::int16_t> reference = Fluidsynth(smf, loads);
    ASSERT_FALSE(reference.empty()) << "fluidsynth renders the song";
    const double fromMain = Distance(ours, main), fromReference = Distance(ours, reference);
    EXPECT_GT(fromMain, kDifferent) << "the song's own instruments are not the main SoundFont's";
    // fluidsynth's player moves some events by a block of 64 frames: near, not the same.
    EXPECT_LT(fromReference, kSame) << "they are the SoundFont's, as fluidsynth plays them";
    EXPECT_LT(fromReference, fromMain / 3);
  }
}

TEST_F(Instruments, RmiWithoutAnSf2PlaysWithTheMainSoundFont) {
  std::string dls = Fixture("spessa_rmidi_aweblown_dls.rmi");
  std::string disp = Fixture("spessa_rmidi_bachsb_disp.rmi");
  if (dls.empty() || disp.empty())
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  // A DLS bank is not read: the song plays as its plain MIDI file does.
  std::string smf = Place("plain", "song.mid", mci::UnwrapRmi(ReadBytes(dls)));
  EXPECT_LT(Distance(Render(dls), Render(smf)), kSame);
  // Display chunks before the INFO list are passed over.
  std::vector<std::int16_t> out = Render(disp, 5);
  EXPECT_GT(length_, 5000);
  EXPECT_GT(Peak(out, 0, out.size()), 1000);
}

// A second of a chord on program 0, whose sound tells the SoundFonts apart, after the setup's
// events.
std::string Chord(const std::string& setup = {}) {
  std::string body = setup + Bytes({0, 0xC0, 0, 0, 0x90, 60, 110, 0, 64, 110, 0, 67, 110}) +
                     Vlq(960) + Bytes({0x80, 60, 0, 0, 64, 0, 0, 67, 0}) + EndOfTrack(480);
  return Header(0, 1, 480) + Track(body);
}

std::string SysEx(std::initializer_list<int> body) {
  return Bytes({0, 0xF0}) + Vlq(static_cast<std::uint32_t>(body.size())) + Bytes(body);
}

const std::string kGsReset = SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
const std::string kGmOn = SysEx({0x7E, 0x7F, 0x09, 0x01, 0xF7});

// Bank select MSB value on every channel.
std::string BankOnEveryChannel(int value) {
  std::string events;
  for (int channel = 0; channel < 16; ++channel) events += Bytes({0, 0xB0 | channel, 0, value});
  return events;
}

TEST_F(Instruments, SoundFontsBesideTheFileComeFirst) {
  std::string hybrid = Fixture("spessa_hybrid_song_sf2.rmi");
  std::string offset5 = Fixture("spessa_rmidi_offset5_sf2.rmi");
  if (hybrid.empty() || offset5.empty())
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  std::string fontA(mci::RmiEmbeddedSoundFont(ReadBytes(hybrid))->bytes);
  std::string fontB(mci::RmiEmbeddedSoundFont(ReadBytes(offset5))->bytes);
  // The chord with each SoundFont as the only one named.
  std::string alone = Place("alone", "chord.mid", Chord());
  std::vector<std::int16_t> withA, withB, withTim;
  for (auto [font, out] : {std::pair{&fontA, &withA}, std::pair{&fontB, &withB}}) {
    setenv("VELOK_SOUNDFONT", WriteFile("named.sf2", *font).c_str(), 1);
    *out = Render(alone);
  }
  setenv("VELOK_SOUNDFONT", kTestSoundFont, 1);
  withTim = Render(alone);
  ASSERT_GT(Distance(withA, withB), kDifferent);
  ASSERT_GT(Distance(withA, withTim), kDifferent);

  // The chord in an RMI whose own SoundFont is a RIFF sfbk of nothing FluidSynth can read.
  const std::string corruptRmi =
      RmiCarrying(Chord(), std::string("RIFF\x10\0\0\0sfbkLIST\x04\0\0\0junk", 24));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, const std::string*>> files;  // name, bytes
    const char* song;
    const std::vector<std::int16_t>* sounds;
  } cases[] = {
      {"the same name beats the folder's other one",
       {{"CHORD.SF2", &fontA}, {"other.sf2", &fontB}},
       "chord.mid",
       &withA},
      {"the one SoundFont of the folder", {{"other.sf2", &fontB}}, "chord.mid", &withB},
      {"two others: neither", {{"a.sf2", &fontA}, {"b.sf2", &fontB}}, "chord.mid", &withTim},
      {"a corrupt own SoundFont falls back to the next in the order",
       {{"chord.sf2", &fontA}},
       "chord.rmi",
       &withA},
  };
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "case" + std::to_string(folder++);
    for (const auto& [file, bytes] : c.files) Place(name, file, *bytes);
    std::string song =
        Place(name, c.song, std::string(c.song).ends_with(".rmi") ? corruptRmi : Chord());
    EXPECT_LT(Distance(Render(song), *c.sounds), kSame);
  }
}

TEST_F(Instruments, AFolderRunLoadsItsSoundFontOnce) {
  std::string hybrid = Fixture("spessa_hybrid_song_sf2.rmi");
  if (hybrid.empty()) GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  Place("run", "RUN.SF2", std::string(mci::RmiEmbeddedSoundFont(ReadBytes(hybrid))->bytes));
  std::vector<std::string> songs;
  for (int i = 0; i < 3; ++i)
    songs.push_back(Place("run", "S" + std::to_string(i) + ".MID", Chord()));
  Render(songs[0], 1);
  const int loads = mci::SoundFontLoads();
  for (const std::string& song : songs) Render(song, 1);
  EXPECT_EQ(mci::SoundFontLoads(), loads);
}

// An RMI file as Falcosoft's player writes them: its own SoundFont with presets at bank 0, no
// DBNK (so offset 1), bank 1 selected on every channel. Its instruments sound whatever system mode
// the song sets, or none.
TEST_F(Instruments, AnRmiSelectingItsOwnBankPlaysItsOwnSoundFontInEveryMode) {
  const std::string own = SmallSoundFont({{0, 0, Wave::kSquare}});
  std::optional<mci::RmiSoundFont> carried = mci::RmiEmbeddedSoundFont(RmiCarrying(Chord(), own));
  ASSERT_TRUE(carried);
  ASSERT_EQ(carried->bankOffset, 1);
  // The chord with the SoundFont as the main one (the folder's only one), and with the tests' one.
  Place("own", "own.sf2", own);
  const std::vector<std::int16_t> ownSound = Render(Place("own", "chord.mid", Chord()));
  const std::vector<std::int16_t> mainSound = Render(Place("main", "chord.mid", Chord()));
  ASSERT_GT(Distance(ownSound, mainSound), kDifferent);
  struct Case {
    const char* what;
    std::string setup;
  } cases[] = {
      {"no reset", BankOnEveryChannel(1)},
      {"a GM system on", kGmOn + BankOnEveryChannel(1)},
      {"a GS reset", kGsReset + BankOnEveryChannel(1)},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string song = Chord(c.setup);
    const std::vector<std::int16_t> out =
        Render(Place("songs", "song" + std::to_string(file++) + ".rmi", RmiCarrying(song, own)));
    EXPECT_LT(Distance(out, ownSound), kSame) << "the song's own instruments sound";
    EXPECT_GT(Distance(out, mainSound), kDifferent) << "not the main SoundFont's";
  }
}

// An RMI file carrying a SoundFont of 200 MB takes no more memory to play than one carrying a
// small one, and sounds the same: of its SoundFont only the presets its song plays are read.
TEST_F(Instruments, AnRmiCarryingALargeSoundFontReadsOnlyThePresetsItsSongPlays) {
  const std::string own = SmallSoundFont({{0, 0, Wave::kSquare}, {0, 1, Wave::kSine}});
  const std::string rmi = RmiCarrying(Chord(BankOnEveryChannel(1)), own);
  const std::vector<std::int16_t> small = Render(Place("small", "song.rmi", rmi));
  const std::string large = Place("large", "song.rmi", "");
  constexpr std::uint32_t kSilence = 200 << 20;
  WriteWithSilence(large, rmi, kSilence);
  ASSERT_GT(fs::file_size(large), kSilence);
  const long before = PeakResidentKib();
  const std::vector<std::int16_t> out = Render(large);
  EXPECT_LT(PeakResidentKib() - before, 32 << 10) << "KiB more at the peak while it played";
  EXPECT_LT(Distance(out, small), kSame) << "the song's own instruments sound";
}

// The main SoundFont's banks: a song without a reset honours its bank selects, with bank 0 where
// the SoundFont lacks the bank; a GM system on ignores them.
TEST_F(Instruments, TheMainSoundFontsBanksFollowTheSystemMode) {
  setenv(
      "VELOK_SOUNDFONT",
      WriteFile("main.sf2", SmallSoundFont({{0, 0, Wave::kSquare}, {1, 0, Wave::kSine}})).c_str(),
      1);
  const std::vector<std::int16_t> bank0 = Render(WriteFile("bank0.mid", Chord()));
  const std::vector<std::int16_t> bank1 =
      Render(WriteFile("bank1.mid", Chord(kGsReset + BankOnEveryChannel(1))));
  ASSERT_GT(Distance(bank0, bank1), kDifferent);
  struct Case {
    const char* what;
    std::string setup;
    const std::vector<std::int16_t>* soundsLike;
  } cases[] = {
      {"no reset: the bank selected", BankOnEveryChannel(1), &bank1},
      {"no reset: a bank the SoundFont lacks is bank 0", BankOnEveryChannel(2), &bank0},
      {"a GM system on ignores the bank select", kGmOn + BankOnEveryChannel(1), &bank0},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::int16_t> out =
        Render(WriteFile("song" + std::to_string(file++) + ".mid", Chord(c.setup)));
    EXPECT_LT(Distance(out, *c.soundsLike), kSame);
  }
}

// GS and XG: a drum part on channel 2, drums by bank 127, which TimGM6mb lacks as a melodic bank.
std::string Song(const std::string& setup, int channel, int program) {
  std::string notes;
  for (int key : {36, 38, 42, 46, 49}) {
    notes += Bytes({0, 0x90 | channel, key, 110}) + Vlq(240) + Bytes({0x80 | channel, key, 0});
  }
  std::string body = setup;
  if (program >= 0) body += Bytes({0, 0xC0 | channel, program});
  return Header(0, 1, 480) + Track(body + notes + EndOfTrack(480));
}

TEST_F(Instruments, GsAndXgFilesChooseTheirDrumsAndBanks) {
  // Use for rhythm part, part 2 (channel 2) to drum map 1.
  const std::string rhythm2 = SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x12, 0x15, 0x01, 0x18, 0xF7});
  const std::string rhythm2OtherDevice =
      SysEx({0x41, 0x11, 0x42, 0x12, 0x40, 0x12, 0x15, 0x01, 0x18, 0xF7});
  const std::string xgOn = SysEx({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
  const std::string msb127 = Bytes({0, 0xB1, 0, 127});
  const std::string drums = Song(kGsReset, 9, -1);  // the notes on channel 10
  const std::string piano = Song("", 1, 0);         // the notes on channel 2, program 0
  struct Case {
    const char* what;
    std::string song;
    const std::string* soundsLike;
  } cases[] = {
      {"GS rhythm part on channel 2", Song(kGsReset + rhythm2, 1, -1), &drums},
      {"a rhythm part for another device", Song(kGsReset + rhythm2OtherDevice, 1, -1), &piano},
      {"XG bank 127 is a drum kit", Song(xgOn + msb127, 1, 0), &drums},
      {"no reset: a bank the SoundFont lacks is bank 0", Song(msb127, 1, 0), &piano},
  };
  std::vector<std::int16_t> drumSound = Render(WriteFile("drums.mid", drums));
  std::vector<std::int16_t> pianoSound = Render(WriteFile("piano.mid", piano));
  ASSERT_GT(Distance(drumSound, pianoSound), kDifferent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int16_t> out = Render(WriteFile("case.mid", c.song));
    EXPECT_LT(Distance(out, c.soundsLike == &drums ? drumSound : pianoSound), kSame);
    // The next file starts over: channel 2 plays its program again, as at power-on.
    EXPECT_LT(Distance(Render(WriteFile("after.mid", Song(msb127, 1, 0))), pianoSound), kSame);
  }
}

// A mode message (mono on channel 1, one channel wide) turns the other channels off with the
// presets they hold. The next song plays other presets, so its share of the SoundFont replaces
// this one's, which must be freed all the same: the sanitizer build's leak check sees it if not.
TEST_F(Instruments, ChannelsTurnedOffByASongDoNotKeepItsSoundFont) {
  const int loads = mci::SoundFontLoads();
  const std::string monoOn = Bytes({0, 0xB0, 126, 1});
  Render(WriteFile("mono.mid", Song(Bytes({0, 0xC2, 40}) + monoOn, 2, 40)), 1);
  Render(WriteFile("flute.mid", Song("", 0, 73)), 1);
  EXPECT_EQ(mci::SoundFontLoads(), loads + 2);
}

// A SoundFont that FluidSynth loads and then crashes on (a modulator aimed past the generators of
// a voice) beside songs that start notes with it and reset their channels while the notes sound:
// it is passed over, and the songs play with the next SoundFont in the order.
TEST_F(Instruments, ASoundFontFluidSynthWouldCrashOnIsPassedOver) {
  const std::string crash = SharedFixtures() + "/crash/";
  if (!fs::exists(crash + "fluidsynth_cc121_crash.sf2"))
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  const std::string font = ReadBytes(crash + "fluidsynth_cc121_crash.sf2");
  for (const char* song : {"fluidsynth_cc121_crash", "fluidsynth_gs_reset_mid_note"}) {
    SCOPED_TRACE(song);
    const std::string bytes = ReadBytes(crash + song + ".mid");
    const std::vector<std::int16_t> alone =
        Render(Place(std::string(song) + "-alone", "S.MID", bytes));
    Place(song, std::string(song) + ".SF2", font);
    const std::vector<std::int16_t> beside = Render(Place(song, std::string(song) + ".mid", bytes));
    ASSERT_GE(FirstLoud(alone, 0, 0), 0) << "the song sounds";
    EXPECT_LT(Distance(beside, alone), kSame);
  }
}

}  // namespace
}  // namespace velok::test
