#pragma once
// One pass of a wait loop that keeps the window alive.

namespace velok {

// Handles the pending window messages, waiting up to a millisecond for one to arrive, so that a
// count of passes stands for real time: a loop that gives up after 60000 passes has waited at
// least a minute, however fast the machine answers an empty queue.
void WaitPass();

}  // namespace velok
