#pragma once
// A settings key as the settings file holds it: its name, its default, how many values it holds,
// and what a value that does not convert does; and its reading. The table of the keys, with how
// the main window applies and collects each, is app/form1settingsrows.cpp.

#include <string>
#include <string_view>
#include <vector>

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

// Whether the default of a key that holds numbers converts, so that a key read as its default
// never ends the pass.
constexpr bool DefaultConverts(const Key& key) {
  if (key.count == 0 || std::string_view(key.defaultValue).empty()) return true;
  int items = 1;
  for (const char* c = key.defaultValue; *c != '\0'; ++c) {
    if (*c == ',')
      ++items;
    else if (*c < '0' || *c > '9')
      return false;
  }
  return items == key.count;
}

// The key's text, or its default when missing.
std::string ReadText(const Key& key);
// The key's count of numbers (BadValue::Default: the default's when the value does not convert).
std::vector<int> ReadNumbers(const Key& key);
// The key's one number, likewise.
int ReadNumber(const Key& key);

}  // namespace velok::settings
