#pragma once
// The main window's lists under their ids in the state table: the one place that tells which list
// box a ListId stands for, and which list a list box (a click's or a drag's sender) is, so that
// the handlers keep a list's position in ListState whatever box they are handed.

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/mainstate.h"

class QObject;

namespace velok {

class TListBox;

class ListBoxes {
 public:
  // Each list with its box; a list left out has none.
  explicit ListBoxes(std::initializer_list<std::pair<ListId, TListBox*>> boxes);

  TListBox* operator[](ListId list) const { return boxes_[static_cast<std::size_t>(list)]; }
  // The list an object is; nullopt for any other object, or a null one.
  std::optional<ListId> Of(const QObject* object) const;
  // The position of one of the lists, by its box.
  int& PositionOf(ListPositions& positions, const TListBox* box) const;

 private:
  std::array<TListBox*, kListIds> boxes_{};
};

}  // namespace velok
