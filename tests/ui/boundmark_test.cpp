// A flag bound to a check box or a menu item's mark holds the mark after every kind of change,
// a menu item whose handler refuses the tick included.
#include "ui/boundmark.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>

#include "ui/menuitem.h"

namespace velok {
namespace {

TEST(BoundMark, TheFlagTakesTheMarkWhenBoundAndFollowsEveryChange) {
  QCheckBox box;
  box.setChecked(true);
  bool flag = false;
  BindMark(&box, flag);
  EXPECT_TRUE(flag) << "the mark when bound";
  box.click();
  EXPECT_FALSE(flag) << "a click";
  box.setChecked(true);
  EXPECT_TRUE(flag) << "the program's own change";
}

TEST(BoundMark, AMenuItemsFlagKeepsWhatItsHandlerDecides) {
  QAction item;
  item.setCheckable(true);
  bool flag = true;
  BindMark(&item, flag);
  EXPECT_FALSE(flag);
  bool refuse = false;
  ConnectMenuItem(&item, &item, [&] {
    if (!refuse) item.setChecked(!item.isChecked());
  });
  item.trigger();
  EXPECT_TRUE(item.isChecked());
  EXPECT_TRUE(flag) << "a tick the handler makes";
  refuse = true;
  item.trigger();
  EXPECT_TRUE(item.isChecked());
  EXPECT_TRUE(flag) << "a tick the handler refuses is undone in the flag too";
}

}  // namespace
}  // namespace velok
