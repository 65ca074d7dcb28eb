#pragma once
// One settings key as the main window handles it: how the settings pass applies the key's value
// and how the close collects the value to write.

#include <functional>
#include <string>

#include "core/settingstable.h"

namespace velok {

struct SettingsRow {
  settings::Key key;
  // Reads the key and applies it; throws SettingsError or FolderError to end the pass.
  std::function<void(const settings::Key&)> apply;
  // The value as the window now holds it.
  std::function<std::string()> collect;
};

}  // namespace velok
