#pragma once
// The keys of the settings pass and of the close's writing, one row each: the key's name, its
// default, how many values it holds, and what a value that does not convert does. The rows stand
// in the order the close writes the keys, which is their order in a new file; how the main window
// applies and collects each key is its row in app/form1settingsrows.cpp.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions.h"

namespace velok::settings {

// What a stored value that does not convert does.
enum class BadValue {
  Default,  // reads as the default
  EndsPass  // throws SettingsError, which ends the settings pass
};

struct Key {
  const char* name;
  const char* defaultValue;  // when the key is missing
  int count;                 // the numbers the value holds; 0: a text
  BadValue badValue;
};

inline constexpr auto kKeys = std::to_array<Key>({
    {"FP", "", 2, BadValue::EndsPass},  // missing or empty: the window is centred
    {"ZOKUSEI", "1,0,0,1,1", 5, BadValue::Default},
    {"KAKUCHOSHI", extensions::kDefaultMask.data(), static_cast<int>(extensions::kCount),
     BadValue::Default},
    {"DirNo", "1", 1, BadValue::EndsPass},
    {"CPATH", "", 0, BadValue::Default},
    {"FILESHITEI", "1", 1, BadValue::EndsPass},
    {"FILENAME", "*.MID;*.WAV;*.RMI", 0, BadValue::Default},
    {"MEMORY", "1,1,0,1,0,1,1", 7, BadValue::Default},
    {"ALL", "0", 1, BadValue::EndsPass},
    {"SAISEIBAR", "0", 1, BadValue::Default},
    {"SAISEIM", "3,1,0,0,0,1,1,0", 8, BadValue::Default},
    {"INDEX", "0,0", 2, BadValue::Default},
    {"FOLDERHIS", "0", 1, BadValue::Default},
    {"FILEHIS", "0", 1, BadValue::Default},
    {"Lower", "1", 1, BadValue::EndsPass},
    {"TEMPLZH", "", 0, BadValue::Default},
});

// The row of that name; a name that is not in the table does not compile.
consteval const Key& KeyNamed(std::string_view name) {
  for (const Key& key : kKeys)
    if (std::string_view(key.name) == name) return key;
  throw "no such settings key";
}

// The key's text, or its default when missing.
std::string ReadText(const Key& key);
// The key's count of numbers (BadValue::Default: the default's when the value does not convert).
std::vector<int> ReadNumbers(const Key& key);
// The key's one number, likewise.
int ReadNumber(const Key& key);

}  // namespace velok::settings
