// Cutting a SoundFont down to its presets over any bytes (or over the SoundFont an RMI file
// carries, so that the real RMI files seed it): the excerpt reads whole, is itself a SoundFont
// that cuts, and cutting it again for the same presets and notes gives it back the same size.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/mci/rmi.h"
#include "platform/mci/soundfontexcerpt.h"

namespace {

using namespace velok;

std::string ReadWhole(const mci::SoundFontExcerpt& excerpt) {
  const mci::FontBytes bytes = excerpt.Bytes();
  std::string out(static_cast<std::size_t>(bytes.size), '\0');
  FUZZ_CHECK(bytes.read(0, out.data(), out.size()));
  FUZZ_CHECK(!bytes.read(bytes.size, out.data(), 1));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const auto own = mci::RmiEmbeddedSoundFont(bytes)) bytes = std::string(own->bytes);
  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  drive.Write("FONT.SF2", bytes);
  // Every other preset of the file with a low and a high note, so that some presets and zones
  // are left out.
  const auto half = [](const mci::Presets& inFile) {
    mci::PresetNotes chosen;
    bool take = true;
    for (const auto& preset : inFile) {
      if (take) chosen[preset] = {{36, 100}, {84, 20}};
      take = !take;
    }
    return chosen;
  };
  const std::optional<mci::SoundFontExcerpt> excerpt =
      mci::SoundFontExcerpt::Cut(drive.Host("FONT.SF2"), half);
  if (!excerpt) return 0;
  const std::string cut = ReadWhole(*excerpt);
  drive.Write("CUT.SF2", cut);
  const std::optional<mci::SoundFontExcerpt> again = mci::SoundFontExcerpt::Cut(
      drive.Host("CUT.SF2"), [&](const mci::Presets&) { return excerpt->Chosen(); });
  mci::Presets chosen;
  for (const auto& [preset, notes] : excerpt->Chosen()) chosen.insert(preset);
  FUZZ_CHECK(again && again->InFile() == chosen);
  FUZZ_CHECK(ReadWhole(*again).size() == cut.size());
  return 0;
}
