#pragma once
// One pass of a wait loop that keeps the window alive.

namespace velok {

// Handles the pending window messages and waits a millisecond, so that a count of passes stands
// for real time: a loop that gives up after 60000 passes has waited about a minute, however fast
// the machine answers an empty queue.
void WaitPass();

// The length of one pass in milliseconds (1). Tests that must see a loop give up set 0.
void SetWaitPassMilliseconds(int milliseconds);

}  // namespace velok
