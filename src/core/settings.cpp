/*
 * Reads and writes keys of the settings file through the profile functions and converts their text
 * to and from integers. The number readers try the stored or default text first, then the caller's
 * fallback, and throw SettingsError when neither serves. JoinNumbers builds the comma form that
 * ParseNumbers takes apart.
 */
#include "core/settings.h"

#include <charconv>

#include "platform/profile/profile.h"

namespace velok::settings {
namespace {

constexpr std::size_t kValueLength = 998;

}  // namespace

std::string Read(const std::string& key, const std::string& defaultValue) {
  return profile::GetPrivateProfileString(kSection, key, defaultValue, kValueLength, kFileName);
}

void Write(const std::string& key, const std::optional<std::string>& value) {
  if (!profile::WritePrivateProfileString(kSection, key, value, kFileName))
    throw SettingsError("cannot write " + key);
}

void Write(const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
  if (!profile::WritePrivateProfileStrings(kSection, values, kFileName))
    throw SettingsError("cannot write the settings");
}

int ReadVersion() {
  return profile::GetPrivateProfileInt("SYSTEM", "Version", 255, kFileName);
}

// " +12 " gives 12 and "-3" gives -3; "", "12a" and a number too large for int give nullopt.
std::optional<int> ParseNumber(const std::string& text) {
  // Decimal integer, optional sign, nothing else (blanks around it are tolerated).
  std::size_t b = text.find_first_not_of(' ');
  std::size_t e = text.find_last_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  // from_chars accepts a minus sign but not a plus, so the plus is skipped here.
  if (*first == '+') ++first;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// The last item takes all the remaining text, so surplus items make the list fail: "1,2,3" with
// count 2 splits into "1" and "2,3", and the second is no number. "1,2" with count 3 fails for
// want of a comma.
std::optional<std::vector<int>> ParseNumbers(const std::string& text, int count) {
  std::vector<int> values;
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    std::string item;
    if (i == count - 1) {
      item = text.substr(start);
    } else {
      const std::size_t comma = text.find(',', start);
      if (comma == std::string::npos) return std::nullopt;
      item = text.substr(start, comma - start);
      start = comma + 1;
    }
    const auto v = ParseNumber(item);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

// One bad item rejects the whole stored list; stored and fallback items are never mixed. The
// fallback is text and must itself hold count numbers.
std::vector<int> ReadNumbers(const std::string& key, const std::string& defaultValue, int count,
                             const std::optional<std::string>& fallback) {
  if (auto v = ParseNumbers(Read(key, defaultValue), count)) return *v;
  if (fallback) {
    if (auto v = ParseNumbers(*fallback, count)) return *v;
  }
  throw SettingsError("bad value of " + key);
}

int ReadNumber(const std::string& key, const std::string& defaultValue,
               const std::optional<int>& fallback) {
  if (auto v = ParseNumber(Read(key, defaultValue))) return *v;
  if (fallback) return *fallback;
  throw SettingsError("bad value of " + key);
}

// {1, 0, -1} gives "1,0,-1", and an empty list gives empty text.
std::string JoinNumbers(const std::vector<int>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace velok::settings
