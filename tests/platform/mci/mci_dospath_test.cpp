// The program's paths: DOS paths in CP932, resolved through the drive map.
#include <gtest/gtest.h>

#include "audiocapture.h"
#include "platform/dos/dos.h"
#include "platform/mci/mci.h"
#include "platform/mci/smfwriter.h"
#include "platform/sjis/sjis.h"
#include "tempdrives.h"

namespace velok::test {
namespace {

class DosPaths : public AudioCapture {};

TEST_F(DosPaths, ResolveThroughTheDriveMap) {
  TempDrives drives;
  std::vector<std::int16_t> samples(4410 * 2, 1000);
  std::string wav = mci::WavPcm16(44100, 2, samples);
  drives.WriteFile("c/MUSIC/lower.wav", wav);
  drives.WriteFile("c/MUSIC/" + sjis::ToHost(sjis::J("曲 名.WAV")), wav);
  Ok("Open C:\\MUSIC\\LOWER.WAV alias Zorpa wait");
  Ok("status Zorpa length");
  EXPECT_EQ(Reply(), "100");
  Ok("Close Zorpa wait");
  Ok("Open C:\\MUSIC\\" + sjis::J("曲 名.WAV") + " alias Zorpa wait");
  Ok("play Zorpa wait");
  Ok("Close Zorpa wait");
  EXPECT_EQ(Send("Open C:\\MUSIC\\NONE.WAV alias Zorpa wait"), mci::mciErrFileNotFound);
  EXPECT_EQ(Send("Open Q:\\A.WAV alias Zorpa wait"), mci::mciErrFileNotFound);
}

// A path from a list file that looks like a host path is a DOS path on the current drive, as the
// program's own checks read it: a host file outside every drive is never opened, and the drive's
// file of that name is.
TEST_F(DosPaths, NothingOutsideTheDrivesOpens) {
  TempDrives drives;
  const std::string outside = drives.WriteFile(
      "outside/outside.wav", mci::WavPcm16(44100, 1, std::vector<std::int16_t>(4410, 1000)));
  const std::string upward = "C:\\..\\outside\\outside.wav";
  for (const std::string& path : {outside, upward, "C:" + outside}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(dos::FileExists(path));
    EXPECT_EQ(Send("open " + path + " alias Zorpa wait"), mci::mciErrFileNotFound);
  }
  // The same path below the drive's root: that file, 200 ms long, is the one played.
  drives.WriteFile("c" + outside, mci::WavPcm16(44100, 1, std::vector<std::int16_t>(8820, 1000)));
  EXPECT_TRUE(dos::FileExists(outside));
  Ok("open " + outside + " alias Zorpa wait");
  Ok("status Zorpa length");
  EXPECT_EQ(Reply(), "200");
}

}  // namespace
}  // namespace velok::test
