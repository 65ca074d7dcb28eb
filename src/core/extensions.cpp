#include "core/extensions.h"

namespace velok::extensions {
namespace {

// Every row the play check looks at is in kPlayChecked, and no other.
consteval bool PlayCheckedAreTheRowsThatAreNotOther() {
  std::size_t notOther = 0;
  for (const Row& row : kTable)
    if (row.kind != EntryKind::Other) ++notOther;
  for (const std::size_t t : kPlayChecked)
    if (kTable[t].kind == EntryKind::Other) return false;
  return notOther == kPlayChecked.size();
}
static_assert(PlayCheckedAreTheRowsThatAreNotOther());

// The music boxes are the extensions a device opens, and a boxless extension follows a music box.
consteval bool MusicBoxesAreDeviceExtensions() {
  for (const Row& row : kTable)
    if ((row.kind == EntryKind::Music) != (mci::DeviceTypeOf(row.name) != mci::DeviceType::None))
      return false;
  for (const Boxless& b : kBoxless)
    if (kTable[b.box].kind != EntryKind::Music) return false;
  return true;
}
static_assert(MusicBoxesAreDeviceExtensions());

}  // namespace

std::vector<std::string> Names() {
  std::vector<std::string> names;
  names.reserve(kCount);
  for (const Row& row : kTable) names.emplace_back(row.name);
  return names;
}

}  // namespace velok::extensions
