// The program's paths: DOS paths in CP932, resolved through the drive map.
#include <gtest/gtest.h>

#include "audiocapture.h"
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

}  // namespace
}  // namespace velok::test
