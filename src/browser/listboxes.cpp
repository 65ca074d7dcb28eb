/*
 * Keeps the list boxes in one array indexed by list id, and searches it to get from a box back to
 * its id.
 */
#include "browser/listboxes.h"

#include <stdexcept>

#include "ui/listbox.h"

namespace velok {

ListBoxes::ListBoxes(std::initializer_list<std::pair<ListId, TListBox*>> boxes) {
  for (const auto& [list, box] : boxes) boxes_[static_cast<std::size_t>(list)] = box;
}

std::optional<ListId> ListBoxes::Of(const QObject* object) const {
  // Lists left out have null slots, which a null object would otherwise match.
  if (object == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i] == object) return static_cast<ListId>(i);
  return std::nullopt;
}

int& ListBoxes::PositionOf(ListPositions& positions, const TListBox* box) const {
  const std::optional<ListId> list = Of(box);
  if (!list) throw std::logic_error("a list box without a kept position");
  return positions[*list];
}

}  // namespace velok
