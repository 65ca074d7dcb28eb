#include "core/settingstable.h"

#include <optional>

#include "core/settings.h"

namespace velok::settings {
namespace {

// Every default that holds numbers converts, so that a key read as its default never ends the
// pass.
consteval bool DefaultsConvert() {
  for (const Key& key : kKeys) {
    if (key.count == 0 || std::string_view(key.defaultValue).empty()) continue;
    int items = 1;
    for (const char* c = key.defaultValue; *c != '\0'; ++c) {
      if (*c == ',')
        ++items;
      else if (*c < '0' || *c > '9')
        return false;
    }
    if (items != key.count) return false;
  }
  return true;
}
static_assert(DefaultsConvert());

}  // namespace

std::string ReadText(const Key& key) {
  return Read(key.name, key.defaultValue);
}

std::vector<int> ReadNumbers(const Key& key) {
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
