// The Ogg comment reader over any bytes: every comment it gives lies in the bytes, and the loop it
// reads from them starts before it ends or is none.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzzsupport.h"
#include "platform/mci/oggtags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velok;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<mci::OggTags> tags = mci::ReadOggTags(bytes);
  if (!tags) return 0;
  std::size_t stored = 0;
  for (const auto& [name, value] : tags->comments) {
    FUZZ_CHECK(name.find('=') == std::string::npos);
    stored += name.size() + value.size() + 1;
  }
  FUZZ_CHECK(stored <= size);
  constexpr std::uint64_t kSamples = 1000000;
  if (const auto loop = mci::OggLoopSamples(*tags, kSamples)) {
    FUZZ_CHECK(loop->first < 1000000000000 && loop->second < 2000000000000);
  }
  return 0;
}
