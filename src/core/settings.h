#pragma once
// The settings file VELOK.INI: one section [system] in the Windows directory. Reading and writing
// single keys, and the value layouts (comma lists of a fixed number of items, booleans).

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velok::settings {

inline constexpr const char* kFileName = "VELOK.INI";
inline constexpr const char* kSection = "system";

// A value that has no fallback of its own could not be read or converted: the settings pass, or
// the writing at close, ends here.
struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The key's text (at most 998 bytes), or the default when missing.
std::string Read(const std::string& key, const std::string& defaultValue);
// Writes the key (nullopt deletes it); throws SettingsError when the file cannot be written.
void Write(const std::string& key, const std::optional<std::string>& value);
// Writes the keys, in order, in one replacement of the file: all of them or, throwing
// SettingsError, none.
void Write(const std::vector<std::pair<std::string, std::optional<std::string>>>& values);

// The version key, read as an integer under "SYSTEM" (default 255).
int ReadVersion();

// Splits text into count items, left to right, the last taking the rest of the text, and
// converts each to a number. nullopt when an item is missing or not a number.
std::optional<std::vector<int>> ParseNumbers(const std::string& text, int count);
std::optional<int> ParseNumber(const std::string& text);

// Reads a list of count numbers: the stored value, else the default; when that does not convert,
// the fallback when there is one, else SettingsError.
std::vector<int> ReadNumbers(const std::string& key, const std::string& defaultValue, int count,
                             const std::optional<std::string>& fallback);
int ReadNumber(const std::string& key, const std::string& defaultValue,
               const std::optional<int>& fallback);

// "1,0,..." for a list of numbers.
std::string JoinNumbers(const std::vector<int>& values);

}  // namespace velok::settings
