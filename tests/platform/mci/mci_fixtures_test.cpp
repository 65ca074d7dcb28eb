// Real files made by other programs: every one opens or fails cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audiocapture.h"
#include "platform/mci/mci.h"
#include "tempdrives.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;

// The shared fixture folder sub, or empty when it is absent.
std::string FixtureFolder(const std::string& sub) {
  std::string root = SharedFixtures();
  if (root.empty() || !fs::is_directory(root + "/" + sub)) return {};
  return root + "/" + sub;
}

class Fixtures : public AudioCapture {
 protected:
  // Every file of the folder opens or fails cleanly; what opens has a sensible length and
  // plays its last stretch to the end. Returns how many opened.
  int CheckFolder(const std::string& folder) {
    int opened = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string path = entry.path().string();
      SCOPED_TRACE(path);
      if (Send("open \"" + path + "\" alias f wait") != 0) continue;
      ++opened;
      Ok("status f length");
      long length = std::stol(Reply());
      EXPECT_GE(length, 0);
      EXPECT_LT(length, 10 * 60 * 1000);
      long from = std::max(0L, length - 300);
      Ok("play f from " + std::to_string(from) + " wait");
      Ok("status f position");
      EXPECT_EQ(std::stol(Reply()), length);
      Ok("close f wait");
    }
    return opened;
  }
};

TEST_F(Fixtures, RealWavFilesOpenOrFailCleanly) {
  std::string folder = FixtureFolder("wav");
  if (folder.empty()) GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  EXPECT_GE(CheckFolder(folder), 10) << "the common WAV variants all decode";
}

TEST_F(Fixtures, RealMidiFilesOpenOrFailCleanly) {
  std::string folder = FixtureFolder("mid");
  if (folder.empty()) GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  EXPECT_GE(CheckFolder(folder), 9);
}

TEST_F(Fixtures, AdpcmLengthFollowsTheFactChunk) {
  std::string path = FixtureFolder("wav") + "/vavi_ms_adpcm_8k_mono.wav";
  if (!fs::exists(path))
    GTEST_SKIP() << "shared fixtures not found (VELOK_SHARED_FIXTURES): skipped";
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.substr(0x46, 4), "fact");
  // 33900 samples: fewer than the 68 whole blocks of 500 that the data chunk holds.
  bytes.replace(0x4E, 4, std::string("\x6C\x84\0\0", 4));
  std::string cut = WriteFile("cut.wav", bytes);
  Ok("open " + cut + " alias a");
  Ok("status a length");
  EXPECT_EQ(Reply(), "4237");
  Ok("play a from 4000 wait");
  Ok("status a position");
  EXPECT_EQ(Reply(), "4237");
}

}  // namespace
}  // namespace velok::test
