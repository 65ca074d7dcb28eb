/*
 * Holds at most one pending notification per Notice and hands it to a single process-wide handler,
 * each guarded by its own mutex.
 */
#include "platform/mci/notice.h"

#include <functional>
#include <utility>

#include "platform/mci/mci.h"

namespace velok::mci {
namespace {

std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}

// Never destroyed: an audio thread may finish a device while the process ends.
NotifyHandler& Handler() {
  static auto* handler = new NotifyHandler;
  return *handler;
}

}  // namespace

void SetNotifyHandler(NotifyHandler handler) {
  std::lock_guard lock(HandlerMutex());
  Handler() = std::move(handler);
}

void Notice::Arm(std::uintptr_t callbackWindow) {
  std::lock_guard lock(mutex_);
  armed_ = true;
  callbackWindow_ = callbackWindow;
}

void Notice::Cancel() {
  std::lock_guard lock(mutex_);
  armed_ = false;
}

void Notice::Fire() {
  std::uintptr_t callbackWindow = 0;
  {
    std::lock_guard lock(mutex_);
    // Test and disarm are one step under the lock, so two finishes at once send one call.
    if (!std::exchange(armed_, false)) return;
    callbackWindow = callbackWindow_;
  }
  // Held through the call: a handler that calls SetNotifyHandler would deadlock.
  std::lock_guard lock(HandlerMutex());
  if (Handler()) Handler()(callbackWindow);
}

}  // namespace velok::mci
