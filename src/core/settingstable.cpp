/*
 * Reads a settings key by its table row, turning the row's bad-value rule into the fallback that
 * the general readers expect.
 */
#include "core/settingstable.h"

#include <optional>

#include "core/settings.h"

namespace velok::settings {

std::string ReadText(const Key& key) {
  return Read(key.name, key.defaultValue);
}

std::vector<int> ReadNumbers(const Key& key) {
  // No fallback makes the reader throw SettingsError when the stored value does not convert.
  const std::optional<std::string> fallback = key.badValue == BadValue::Default
                                                  ? std::optional<std::string>(key.defaultValue)
                                                  : std::nullopt;
  return settings::ReadNumbers(key.name, key.defaultValue, key.count, fallback);
}

int ReadNumber(const Key& key) {
  const std::optional<int> fallback =
      key.badValue == BadValue::Default ? ParseNumber(key.defaultValue) : std::nullopt;
  return settings::ReadNumber(key.name, key.defaultValue, fallback);
}

}  // namespace velok::settings
