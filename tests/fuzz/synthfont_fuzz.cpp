// Any bytes as the SoundFont beside a short fixed song, played through the synthesizer as a user's
// folder would play it: the song starts notes, turns the mod wheel, bends, resets all controllers
// and sends a GS reset while they sound. The font plays or is passed over; nothing else happens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/mci/mci.h"
#include "platform/mci/sequencersource.h"

namespace {

using namespace velok;

// 300 ms of the song, in one go.
constexpr std::size_t kFrames = 13230;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// One track at 96 ticks a quarter (500 ms): events every 12 ticks (62.5 ms).
std::string Song() {
  const std::string track =
      Bytes({0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x00, 0x99, 0x24, 0x64, 0x0C, 0xB0,
             0x01, 0x7F, 0x0C, 0xE0, 0x00, 0x60, 0x0C, 0xB0, 0x79, 0x00, 0x00, 0x91, 0x40,
             0x50, 0x0C, 0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41,
             0xF7, 0x00, 0x92, 0x43, 0x64, 0x0C, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
  const auto n = static_cast<int>(track.size());
  return Bytes({'M', 'T', 'h', 'd',           0,       0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r',
                'k', 0,   0,   n >> 8 & 0xFF, n & 0xFF}) +
         track;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  drive.Write("SONG.MID", Song());
  drive.Write("SONG.SF2", std::string(reinterpret_cast<const char*>(data), size));
  unsigned error = 0;
  std::unique_ptr<mci::Source> source = mci::OpenSequencerSource(drive.Host("SONG.MID"), &error);
  // A font passed over leaves the installed ones, unless none is installed at all.
  if (!source) {
    FUZZ_CHECK(error == mci::mciErrCannotLoadDriver);
    return 0;
  }
  std::vector<std::int16_t> out(kFrames * 2);
  source->Render(out.data(), kFrames);
  return 0;
}
