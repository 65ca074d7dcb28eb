#pragma once
// Runs mciSendString against SDL's disk audio driver and reads back what the output wrote.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace velok::test {

class AudioCapture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The command's result; its reply lands in Reply().
  unsigned Send(const std::string& command);
  const std::string& Reply() const { return reply_; }
  // Sends the command and expects success.
  void Ok(const std::string& command);
  // Writes a file into the temporary folder; returns its host path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  // Everything the output has written so far, as interleaved 16-bit samples.
  std::vector<std::int16_t> Captured() const;
  // Closes every device (so the output is flushed) and returns the capture.
  std::vector<std::int16_t> CloseAndCapture();

  QTemporaryDir dir_;
  std::string outPath_;

 private:
  std::string reply_;
};

// Index of the first sample whose magnitude exceeds threshold, from start on; -1 when none.
long FirstLoud(const std::vector<std::int16_t>& s, std::size_t start, int threshold);
// Largest magnitude in [begin, end).
int Peak(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end);

}  // namespace velok::test
