// A wait pass runs what is pending in the window's queue, with the program's end begun too, when
// no event loop of its own may run any more.
#include "ui/waitpass.h"

#include <gtest/gtest.h>

#include <QObject>

#include "ui/programend.h"

namespace velok {
namespace {

TEST(WaitPass, APassRunsWhatIsPending) {
  struct Case {
    int milliseconds;
    bool ending;
  } cases[] = {{1, false}, {0, false}, {1, true}, {0, true}};
  for (const Case& c : cases) {
    SetWaitPassMilliseconds(c.milliseconds);
    if (c.ending) programend::Begin();
    QObject receiver;
    bool ran = false;
    QMetaObject::invokeMethod(
        &receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
    WaitPass();
    EXPECT_TRUE(ran) << c.milliseconds << " " << c.ending;
    programend::Reset();
  }
  SetWaitPassMilliseconds(1);
}

}  // namespace
}  // namespace velok
