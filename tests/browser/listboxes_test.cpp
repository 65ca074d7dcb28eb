// The one table between the main window's list boxes and the lists the state keeps positions of.
#include "browser/listboxes.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <array>
#include <stdexcept>

#include "ui/listbox.h"

namespace velok {
namespace {

// Checks the table that maps each list box to its ListId and back, and through that to the box's
// slot in ListPositions. The first test walks every id both ways and writes positions through the
// table; the others cover a table with lists left out and the starting values.
TEST(ListBoxes, EachBoxIsItsListAndNothingElseIsAny) {
  std::array<TListBox, kListIds> boxes;
  const ListBoxes table{{ListId::Files, &boxes[0]},        {ListId::Memory, &boxes[1]},
                        {ListId::MemoryNames, &boxes[2]},  {ListId::Trash, &boxes[3]},
                        {ListId::TrashNames, &boxes[4]},   {ListId::Archive, &boxes[5]},
                        {ListId::FolderHistory, &boxes[6]}};
  ListPositions positions;
  for (std::size_t i = 0; i < kListIds; ++i) {
    const auto list = static_cast<ListId>(i);
    EXPECT_EQ(table[list], &boxes[i]);
    EXPECT_EQ(table.Of(&boxes[i]), list);
    // Each list gets a value of its own, such as 13 for list 3, and is read back only after all
    // are written, so two boxes sharing a slot would show.
    table.PositionOf(positions, &boxes[i]) = static_cast<int>(i) + 10;
  }
  for (std::size_t i = 0; i < kListIds; ++i)
    EXPECT_EQ(positions[static_cast<ListId>(i)], static_cast<int>(i) + 10) << "list " << i;

  // A button's click, a drag from another window's list, no sender at all.
  QPushButton button;
  TListBox stranger;
  EXPECT_EQ(table.Of(&button), std::nullopt);
  EXPECT_EQ(table.Of(&stranger), std::nullopt);
  EXPECT_EQ(table.Of(nullptr), std::nullopt);
  EXPECT_THROW(table.PositionOf(positions, &stranger), std::logic_error);
}

TEST(ListBoxes, AListLeftOutHasNoBoxAndNoNullBoxIsOne) {
  TListBox files;
  const ListBoxes table{{ListId::Files, &files}};
  EXPECT_EQ(table[ListId::Archive], nullptr);
  EXPECT_EQ(table.Of(&files), ListId::Files);
  // The lists left out have a null box, so a plain search for null would wrongly find one of them.
  EXPECT_EQ(table.Of(nullptr), std::nullopt);
}

TEST(ListPositions, EveryListStartsWithoutAPosition) {
  const ListPositions positions;
  for (std::size_t i = 0; i < kListIds; ++i)
    EXPECT_EQ(positions[static_cast<ListId>(i)], -1) << "list " << i;
}

}  // namespace
}  // namespace velok
