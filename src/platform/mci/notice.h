#pragma once
// The notification a play command asks for with "notify": armed by the play, cancelled by any
// later play, pause, stop, seek or close of the device, sent once when the device finishes.

#include <cstdint>
#include <mutex>

namespace velok::mci {

class Notice {
 public:
  // The next finish is told with callbackWindow.
  void Arm(std::uintptr_t callbackWindow);
  // Nothing is told of this play any more.
  void Cancel();
  // The device has finished: the armed notification goes to the program's handler, once. Safe on
  // any thread, with the device's own lock held.
  void Fire();

 private:
  std::mutex mutex_;
  bool armed_ = false;
  std::uintptr_t callbackWindow_ = 0;
};

}  // namespace velok::mci
