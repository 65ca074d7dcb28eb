// The waveaudio device through SDL's disk driver: what comes out is the file, sample for sample.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audiocapture.h"
#include "noise.h"
#include "platform/mci/mci.h"
#include "platform/mci/sequencersource.h"
#include "platform/mci/smfwriter.h"
#include "platform/mci/wavesource.h"

namespace velok::test {
namespace {

using mci::WavPcm16;

// Drives the waveaudio device with command strings and compares the captured output with the
// samples that went into the WAV, exactly where the format allows it. The fixture writes a noise
// file of half a second, and a typical test opens it under an alias, sends transport commands,
// then closes and searches the capture for its first sound to line the two up. Captures are
// interleaved stereo, so sample indexes are twice the frame number, while the commands count in
// milliseconds. Other tests check replies and error codes alone, or open the sources directly.
constexpr int kRate = 44100;

// Half a second of stereo noise with no zero sample, so the start is found in the capture.
std::vector<std::int16_t> Noise(std::size_t frames) {
  return NoiseSamples(frames * 2, 12345);
}

// The capture from its first sound on, as long as expected.
std::vector<std::int16_t> FromFirstSound(const std::vector<std::int16_t>& captured,
                                         std::size_t count) {
  long first = FirstLoud(captured, 0, 0);
  // A silent or too short capture gives an empty vector, so a comparison with samples that are
  // expected fails instead of reading past the end. The value in first is a sample index, not a
  // frame.
  if (first < 0 || static_cast<std::size_t>(first) + count > captured.size()) return {};
  return {captured.begin() + first, captured.begin() + first + static_cast<long>(count)};
}

// Gives each test the same noise in memory and on disk: 22050 frames, thus 44100 samples and a
// length of exactly 500 ms, the figure the tests read back.
class WaveAudio : public AudioCapture {
 protected:
  void SetUp() override {
    AudioCapture::SetUp();
    samples_ = Noise(kRate / 2);
    path_ = WriteFile("noise.wav", WavPcm16(kRate, 2, samples_));
  }
  std::vector<std::int16_t> samples_;
  std::string path_;
};

TEST_F(WaveAudio, SixteenBitWavComesOutSampleForSample) {
  Ok("Open " + path_ + " alias Zorpa wait");
  Ok("Set Zorpa time format ms wait");
  Ok("status Zorpa length wait");
  EXPECT_EQ(Reply(), "500");
  Ok("play Zorpa wait");
  Ok("status Zorpa position");
  EXPECT_EQ(Reply(), "500");
  Ok("status Zorpa mode");
  EXPECT_EQ(Reply(), "stopped");
  std::vector<std::int16_t> out = CloseAndCapture();
  // The noise has no zero sample, so the first sound is the file's first sample. An odd index
  // would mean that left and right had changed places.
  long first = FirstLoud(out, 0, 0);
  ASSERT_GE(first, 0);
  EXPECT_EQ(first % 2, 0) << "the output starts on a frame";
  EXPECT_EQ(FromFirstSound(out, samples_.size()), samples_);
  EXPECT_EQ(Peak(out, static_cast<std::size_t>(first) + samples_.size(), out.size()), 0)
      << "silence after the end";
}

// The output volume scales every sample the device writes, for a device opened before or after
// it is set; silence is silence.
TEST_F(WaveAudio, TheOutputVolumeScalesWhatIsHeard) {
  for (const double volume : {0.5, 0.25, 0.0}) {
    SCOPED_TRACE(volume);
    Ok("open " + path_ + " alias Zorpa wait");
    // Set after the open, so the new volume has to reach a device that already exists. The next
    // round opens its device after the reset to 1.0.
    mci::SetOutputVolume(volume);
    EXPECT_EQ(mci::OutputVolume(), volume);
    Ok("play Zorpa wait");
    const std::vector<std::int16_t> out = CloseAndCapture();
    // The volume belongs to the process and not to the device, so it is put back before anything
    // is compared; otherwise the next open would inherit it.
    mci::SetOutputVolume(1.0);
    // At volume zero there is no first sound to line up on, so the whole capture is checked for
    // silence instead.
    if (volume == 0.0) {
      EXPECT_EQ(Peak(out, 0, out.size()), 0);
      continue;
    }
    std::vector<std::int16_t> expected;
    for (const std::int16_t s : samples_)
      expected.push_back(static_cast<std::int16_t>(std::lrint(s * volume)));
    // Lining up needs a first sample that does not round to zero when scaled: at 0.25 a sample of
    // 2 becomes 0.5, which lrint takes to 0.
    EXPECT_EQ(FromFirstSound(out, expected.size()), expected);
  }
}

TEST_F(WaveAudio, SeekThenPlayResumesAtThatPlace) {
  Ok("open " + path_ + " alias Zorpa wait");
  Ok("seek Zorpa to 250 wait");
  Ok("status Zorpa position");
  EXPECT_EQ(Reply(), "250");
  Ok("play ZORPA wait");
  std::vector<std::int16_t> out = CloseAndCapture();
  // 250 ms is exactly 11025 frames, or 22050 samples into the interleaved data, so the tail can be
  // compared without any rounding.
  std::vector<std::int16_t> tail(samples_.begin() + kRate / 4 * 2, samples_.end());
  EXPECT_EQ(FromFirstSound(out, tail.size()), tail);
}

// A millisecond is not a whole number of frames at 44.1 kHz: a seek reads back the millisecond it
// went to, never the one before.
TEST_F(WaveAudio, ASeekReadsBackTheMillisecondItWentTo) {
  Ok("open " + path_ + " alias Zorpa wait");
  // 1 ms is 44.1 frames; a seek cut down to frame 44 would read back as 0.998 ms and be reported
  // as 0. 333 and 499 also fall between frames, while 250 is exact and makes the last seek go
  // backwards.
  for (const char* ms : {"1", "333", "499", "250"}) {
    Ok(std::string("seek Zorpa to ") + ms + " wait");
    Ok("status Zorpa position");
    EXPECT_EQ(Reply(), ms);
  }
}

TEST_F(WaveAudio, PlayFromToPlaysThatStretch) {
  Ok("open " + path_ + " alias w");
  Ok("play w from 100 to 300 wait");
  Ok("status w position");
  EXPECT_EQ(Reply(), "300");
  std::vector<std::int16_t> out = CloseAndCapture();
  // 100 ms is frame 4410 and 300 ms is frame 13230; the end is exclusive, so 8820 frames are
  // heard.
  std::vector<std::int16_t> part(samples_.begin() + 4410 * 2, samples_.begin() + 13230 * 2);
  EXPECT_EQ(FromFirstSound(out, part.size()), part);
  EXPECT_EQ(Peak(out, static_cast<std::size_t>(FirstLoud(out, 0, 0)) + part.size(), out.size()), 0);
}

TEST_F(WaveAudio, TransportModesInRealTime) {
  // A real-time pace, so that the file is still playing while the commands arrive.
  setenv("SDL_DISKAUDIODELAY", "10", 1);
  // Four seconds leave ample time for the commands below and make the end position 4000.
  WriteFile("long.wav", WavPcm16(kRate, 2, Noise(kRate * 4)));
  std::string path = dir_.filePath(QStringLiteral("long.wav")).toStdString();
  Ok("open " + path + " alias Zorpa wait");
  Ok("play Zorpa");
  Ok("status Zorpa mode");
  EXPECT_EQ(Reply(), "playing");
  Ok("pause ZORPA wait");
  Ok("status Zorpa mode");
  EXPECT_EQ(Reply(), "paused");
  Ok("status Zorpa position");
  std::string paused = Reply();
  // Long enough for a position that was still running to move on by many milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Ok("status Zorpa position");
  EXPECT_EQ(Reply(), paused) << "a paused device stands still";
  Ok("resume Zorpa");
  Ok("status Zorpa mode");
  EXPECT_EQ(Reply(), "playing");
  Ok("stop ZORPA wait");
  Ok("status Zorpa mode");
  EXPECT_EQ(Reply(), "stopped");
  Ok("seek Zorpa to end wait");
  Ok("status Zorpa position");
  EXPECT_EQ(Reply(), "4000");
  Ok("play Zorpa");  // at the end: nothing left, done at once
  Ok("status Zorpa mode");
  EXPECT_EQ(Reply(), "stopped");
  Ok("seek Zorpa to start wait");
  Ok("status Zorpa position");
  EXPECT_EQ(Reply(), "0");
}

TEST_F(WaveAudio, PathWithBlanksAndQuotesIsOneFile) {
  // The name itself holds quotes and the word alias. Splitting the command at the first alias
  // would look for a file that ends before it, so the last one has to count.
  std::string path = WriteFile("a b \"c\" alias d.wav", WavPcm16(kRate, 2, samples_));
  Ok("open " + path + " alias Zorpa wait");
  Ok("status Zorpa length");
  EXPECT_EQ(Reply(), "500");
  Ok("close Zorpa");
  std::string blank = WriteFile("x y.wav", WavPcm16(kRate, 2, samples_));
  Ok("open \"" + blank + "\" alias q");
  Ok("close q");
}

TEST_F(WaveAudio, AliasesIgnoreLetterCaseAndAreUnique) {
  Ok("open " + path_ + " alias Zorpa wait");
  // The refused open must leave the first device as it was, which the status after it confirms.
  EXPECT_EQ(Send("open " + path_ + " alias ZORPA"), mci::mciErrDuplicateAlias);
  Ok("status zOrPa length");
  EXPECT_EQ(Reply(), "500");
  Ok("CLOSE zorpa WAIT");
  EXPECT_EQ(Send("status Zorpa length"), mci::mciErrInvalidDeviceName);
  Ok("open " + path_);  // no alias: the file name is the device name
  Ok("status " + path_ + " length");
}

TEST_F(WaveAudio, ReplyIsCutToTheBufferSize) {
  Ok("open " + path_ + " alias Zorpa");
  std::string reply = "old";
  // The size counts the terminating null, as in the Windows call: 3 leaves room for two characters
  // of "500". A size of 0 empties the reply, and a null reply is accepted; the command succeeds in
  // each case.
  EXPECT_EQ(mci::mciSendString("status Zorpa length", &reply, 3, 0), 0u);
  EXPECT_EQ(reply, "50");
  EXPECT_EQ(mci::mciSendString("status Zorpa length", &reply, 0, 0), 0u);
  EXPECT_EQ(reply, "");
  EXPECT_EQ(mci::mciSendString("status Zorpa length", nullptr, 30, 0), 0u);
}

TEST_F(WaveAudio, BadCommandsAndFilesGiveErrors) {
  std::string corrupt = WriteFile("corrupt.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunkjunk");
  std::string empty = WriteFile("empty.wav", "");
  std::string text = WriteFile("text.txt", "hello");
  std::string notWave = WriteFile("midi.wav", "MThd\0\0\0\6\0\0\0\1\0\x60");
  // The failing opens share the alias a, so a failed open must not keep it, or a later case could
  // report a duplicate alias instead of its own error.
  const std::pair<std::string, unsigned> cases[] = {
      {"open " + corrupt + " alias a", mci::mciErrInvalidFile},
      {"open " + empty + " alias a", mci::mciErrInvalidFile},
      {"open " + notWave + " alias a", mci::mciErrInvalidFile},
      {"open " + text + " alias a", mci::mciErrExtensionNotFound},
      {"open " + dir_.path().toStdString() + "/missing.wav alias a", mci::mciErrFileNotFound},
      {"open " + path_ + " alias a bogus", mci::mciErrUnrecognizedKeyword},
      {"frobnicate a", mci::mciErrUnrecognizedCommand},
      {"play nothing", mci::mciErrInvalidDeviceName},
  };
  for (const auto& [command, code] : cases) EXPECT_EQ(Send(command), code) << command;
  Ok("open " + path_ + " alias w");
  EXPECT_EQ(Send("set w time format frames"), mci::mciErrBadTimeFormat);
  EXPECT_EQ(Send("status w volume"), mci::mciErrUnrecognizedKeyword);
  EXPECT_EQ(Send("seek w to here"), mci::mciErrBadInteger);
  EXPECT_EQ(Send("play w from x"), mci::mciErrBadInteger);
  // The file is 500 ms long. Play refuses a start beyond that, and an end before its start,
  // whereas the seek below is clamped to the end.
  EXPECT_EQ(Send("play w from 600"), mci::mciErrOutOfRange);
  EXPECT_EQ(Send("play w from 300 to 200"), mci::mciErrOutOfRange);
  Ok("seek w to 99999 wait");  // past the end is the end
  Ok("status w position");
  EXPECT_EQ(Reply(), "500");
}

// A song is opened as a regular file checked on its descriptor: a FIFO in its place fails at once
// instead of waiting for a writer, and a WAV larger than any real one is refused (a sparse file,
// which costs no disk).
TEST_F(WaveAudio, AFifoOrAnOverlargeFileIsNoSong) {
  const std::string fifo = dir_.path().toStdString() + "/pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = WriteFile("large.wav", WavPcm16(kRate, 2, samples_));
  // One byte over the limit. The header and samples stay as they were, so only the size can be the
  // reason for refusal; the small file with the same contents opens.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(mci::kWaveFileBytes + 1)), 0);
  const std::string small = WriteFile("small.wav", WavPcm16(kRate, 2, samples_));
  for (const std::string& path : {fifo, large}) {
    unsigned error = 0;
    EXPECT_EQ(mci::OpenWaveSource(path, &error), nullptr) << path;
    EXPECT_EQ(error, mci::mciErrInvalidFile) << path;
    EXPECT_EQ(mci::OpenSequencerSource(path, &error), nullptr) << path;
    EXPECT_EQ(error, mci::mciErrInvalidFile) << path;
  }
  unsigned error = 0;
  EXPECT_NE(mci::OpenWaveSource(small, &error), nullptr);
  // The failed opens must not have replaced or removed the FIFO.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(WaveAudio, TruncatedAndEmptyDataEndCleanly) {
  // The header claims far more data than the file holds.
  std::string full = WavPcm16(kRate, 2, samples_);
  // Keeps the 44 header bytes and 4000 bytes of data, which is 1000 frames of the 22050 the header
  // announces.
  std::string cut = full.substr(0, 44 + 4000);
  std::string zero = WavPcm16(kRate, 2, {});
  for (const std::string& bytes : {cut, zero}) {
    std::string path = WriteFile("t.wav", bytes);
    unsigned open = Send("open " + path + " alias t wait");
    // Refusing such a file is acceptable; once it opens, playing has to finish, with the position
    // equal to the reported length.
    if (open == 0) {
      Ok("status t length");
      std::string length = Reply();
      Ok("play t wait");
      Ok("status t position");
      EXPECT_EQ(Reply(), length);
      Ok("close t");
    }
  }
}

TEST_F(WaveAudio, FloatSamplesAreScaledAndClipped) {
  // 0.5, past full scale both ways, and -0.25.
  const float values[] = {0.5f, 1.5f, -1.5f, -0.25f};
  std::string data;
  // Four values make two stereo frames, so 441 repeats give 882 frames, or 20 ms.
  for (int repeat = 0; repeat < 441; ++repeat) {
    for (float v : values) data.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  // Format tag 3 is IEEE float, with 2 channels, 8 bytes a frame and 32 bits a sample. The
  // explicit length of 4 keeps the zero bytes in the literals.
  std::string fmt = std::string("\x03\0\x02\0", 4) + le32(kRate) + le32(kRate * 8) +
                    std::string("\x08\0\x20\0", 4);
  // The 36 covers what follows the RIFF size besides the samples: 4 for WAVE, 24 for the fmt chunk
  // and 8 for the data header.
  std::string wav = "RIFF" + le32(static_cast<std::uint32_t>(36 + data.size())) + "WAVEfmt " +
                    le32(16) + fmt + "data" + le32(static_cast<std::uint32_t>(data.size())) + data;
  Ok("open " + WriteFile("float.wav", wav) + " alias f");
  Ok("play f wait");
  std::vector<std::int16_t> out = FromFirstSound(CloseAndCapture(), 4);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1], 32767);
  // Allows either -32767 or -32768 as the negative limit.
  EXPECT_LE(out[2], -32767);
  // Scaling -0.25 by 32768 gives -8192 and by 32767 gives -8191.75; the tolerance admits both.
  EXPECT_NEAR(out[3], -8192, 1);
}

TEST_F(WaveAudio, ExitWhilePlayingEndsCleanly) {
  // The threadsafe style runs the test binary anew for the child instead of continuing from a bare
  // fork, which would carry over only the calling thread. The child therefore goes through the
  // set-up itself and has a folder of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("SDL_DISKAUDIODELAY", "10", 1);
  std::string path = WriteFile("long.wav", WavPcm16(kRate, 2, Noise(kRate * 4)));
  // Code 7 is reached only if the status command succeeded and the exit completed, so a crash on
  // the way out cannot pass for success.
  EXPECT_EXIT(
      {
        mci::mciSendString("open " + path + " alias Zorpa wait", nullptr, 0, 0);
        mci::mciSendString("play Zorpa", nullptr, 0, 0);
        const bool playing = mci::mciSendString("status Zorpa mode", nullptr, 0, 0) == 0;
        // The exit runs no destructor: the folder this process made goes first.
        dir_.remove();
        std::exit(playing ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(WaveAudio, NoAudioDeviceIsAFailedPlayNotAHang) {
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  Ok("open " + path_ + " alias Zorpa wait");
  // The open succeeded with the driver already set wrong, so the missing audio output shows only
  // at play, and the device can still be closed afterwards.
  EXPECT_NE(Send("play Zorpa"), 0u);
  Ok("close Zorpa wait");
  // The environment is shared by the whole process, so the disk driver is put back for whatever
  // runs next.
  setenv("SDL_AUDIODRIVER", "disk", 1);
}

}  // namespace
}  // namespace velok::test
