// The settings file over any bytes: keys of every kind the settings pass reads are read and taken
// apart as the pass does it, a few keys are written (or deleted) one by one and then together, as
// the close writes them, and the file is read again each time. The keys written read back as
// written, and every other key reads as it did before.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/extensions.h"
#include "core/settings.h"
#include "core/settingskeys.h"
#include "core/settingstable.h"
#include "fuzzsupport.h"
#include "platform/profile/profiletext.h"

namespace {

using namespace velok;

// Keys of every kind the program reads, as the file holds them: texts, single numbers and lists of
// numbers, those that fall back to their default and those that end the settings pass, the three
// that are taken apart further, and the version and the numbers of the running copies.
const std::vector<settings::Key> kAllKeys = {
    {"FP", "", 2, settings::BadValue::EndsPass},
    {"KAKUCHOSHI", velok::extensions::kDefaultMask.data(),
     static_cast<int>(velok::extensions::kCount), settings::BadValue::Default},
    {"DirNo", "1", 1, settings::BadValue::EndsPass},
    {"FILENAME", "*.MID;*.WAV;*.RMI", 0, settings::BadValue::Default},
    {"MEMORY", "1,1,0,1,0,1,1", 7, settings::BadValue::Default},
    {"SAISEIM", "3,1,0,0,0,1,1,0", 8, settings::BadValue::Default},
    {"FOLDERHIS", "0", 1, settings::BadValue::Default},
    {"Version", "255", 1, settings::BadValue::Default},
    {"WN", "", 0, settings::BadValue::Default},
};
// Read back when missing: no value the fuzzer writes holds a byte below 0x20.
constexpr const char* kMissing = "\x01missing";

// Takes a key's value apart as the settings pass does.
void TakeApart(const settings::Key& key, const std::string& value) {
  if (key.count == 1) {
    settings::ParseNumber(value);
  } else if (key.count > 1) {
    const auto numbers = settings::ParseNumbers(value, key.count);
    if (!numbers) return;
    FUZZ_CHECK(numbers->size() == static_cast<std::size_t>(key.count));
    const std::string name = key.name;
    if (name == "MEMORY") {
      const settings::MemoryValues memory = settings::ParseMemory(*numbers);
      FUZZ_CHECK(memory.currentMemory >= 0 && memory.currentMemory <= 10);
      FUZZ_CHECK(settings::ParseMemory(settings::FormatMemory(memory)).currentMemory ==
                 memory.currentMemory);
    } else if (name == "SAISEIM") {
      const settings::PlayValues play = settings::ParsePlay(*numbers);
      FUZZ_CHECK(settings::FormatPlay(settings::ParsePlay(settings::FormatPlay(play))) ==
                 settings::FormatPlay(play));
    } else if (name == "KAKUCHOSHI") {
      settings::ExtensionPatternOf(settings::RestoredExtensionItems(*numbers),
                                   std::vector<std::string>(30, "WAV"));
    }
  } else if (std::string(key.name) == "WN") {
    const std::vector<int> running = settings::InstanceNumbers(value);
    const settings::TakenNumber taken = settings::TakeInstanceNumber(value);
    FUZZ_CHECK(taken.number >= 1 && taken.number <= 300);
    if (std::find(running.begin(), running.end(), taken.number) == running.end()) {
      // Taking a free number and giving it back leaves the other numbers as they were.
      std::vector<int> others;
      for (int n : running)
        if (n != 0) others.push_back(n);
      const auto released = settings::ReleaseInstanceNumber(taken.wn, taken.number);
      FUZZ_CHECK(settings::InstanceNumbers(released.value_or("")) ==
                 (others.empty() ? std::vector<int>{0} : others));
    }
  }
}

std::map<std::string, std::string> ReadAll() {
  std::map<std::string, std::string> values;
  for (const settings::Key& key : kAllKeys) {
    values[key.name] = settings::Read(key.name, kMissing);
    TakeApart(key, settings::Read(key.name, key.defaultValue));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzDrive& drive = fuzz::FuzzDrive::Get();
  FuzzedDataProvider input(data, size);
  const int writes = input.ConsumeIntegralInRange(0, 4);
  std::vector<std::pair<std::string, std::optional<std::string>>> planned;
  for (int i = 0; i < writes; ++i) {
    const settings::Key& key =
        kAllKeys[input.ConsumeIntegralInRange<std::size_t>(0, kAllKeys.size() - 1)];
    std::optional<std::string> value;
    if (input.ConsumeBool()) {
      std::string text = input.ConsumeRandomLengthString(80);
      std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
      value = text;
    }
    planned.emplace_back(key.name, value);
  }
  drive.Write("WINDOWS/VELOK.INI", input.ConsumeRemainingBytesAsString());

  std::map<std::string, std::string> expected = ReadAll();
  const std::size_t half = planned.size() / 2;
  for (std::size_t i = 0; i < planned.size(); ++i) {
    const auto& [key, value] = planned[i];
    if (i < half) settings::Write(key, value);
    expected[key] = value ? profile::TrimBlanks(*value) : kMissing;
  }
  settings::Write(std::vector(planned.begin() + static_cast<std::ptrdiff_t>(half), planned.end()));
  FUZZ_CHECK(ReadAll() == expected);
  return 0;
}
