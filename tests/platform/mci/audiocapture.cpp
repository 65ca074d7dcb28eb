/*
 * Points SDL's disk audio driver at a raw file in the temporary folder, sends command strings to
 * the devices and decodes what they wrote. SetUp has to run before the first device opens, because
 * it sets the variables SDL reads and the drive map. Captured reads the file as it stands, while
 * CloseAndCapture closes the devices first.
 */
#include "audiocapture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/dos/dos.h"
#include "platform/mci/mci.h"

namespace velok::test {

void AudioCapture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  outPath_ = dir_.filePath(QStringLiteral("out.raw")).toStdString();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", outPath_.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  // The devices open DOS paths only: drive C: is the host's root, so that a file's host path is
  // its DOS path on the current drive too.
  dos::SetDriveMap({{'C', "/", dos::dtFixed, {}}});
}

void AudioCapture::TearDown() {
  mci::mciSendString("close all wait", nullptr, 0, 0);
  dos::SetDriveMap({});
}

unsigned AudioCapture::Send(const std::string& command) {
  return mci::mciSendString(command, &reply_, 30, 0);
}

void AudioCapture::Ok(const std::string& command) {
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_EQ(Send(command), 0u) << command;
}

std::string AudioCapture::WriteFile(const std::string& name, const std::string& bytes) const {
  std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::vector<std::int16_t> AudioCapture::Captured() const {
  std::ifstream in(outPath_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An odd last byte is dropped: 5 bytes make 2 samples.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Bytes 0x18, 0xFC make 0xFC18, which is -1000. Without the unsigned casts a low byte from
    // 0x80 up would sign-extend over the high one.
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

std::vector<std::int16_t> AudioCapture::CloseAndCapture() {
  mci::mciSendString("close all wait", nullptr, 0, 0);
  return Captured();
}

long FirstLoud(const std::vector<std::int16_t>& s, std::size_t start, int threshold) {
  for (std::size_t i = start; i < s.size(); ++i) {
    if (std::abs(s[i]) > threshold) return static_cast<long>(i);
  }
  return -1;
}

int Peak(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end) {
  int peak = 0;
  // An end past the data is cut to its size, so SIZE_MAX means "to the end"; an empty range gives
  // 0.
  for (std::size_t i = begin; i < end && i < s.size(); ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

}  // namespace velok::test
