#include "playback/devicenotices.h"

#include <atomic>

#include "platform/mci/mci.h"

namespace velok {

DeviceNotices& DeviceNotices::Instance() {
  // Never destroyed: an audio thread may tell of an end while the program ends.
  static DeviceNotices* const notices = [] {
    auto* n = new DeviceNotices;
    mci::SetNotifyHandler([n](std::uintptr_t id) {
      QMetaObject::invokeMethod(
          n, [n, id] { Q_EMIT n->Finished(id); }, Qt::QueuedConnection);
    });
    return n;
  }();
  return *notices;
}

std::uintptr_t DeviceNotices::NextId() {
  static std::atomic<std::uintptr_t> last{0};
  return ++last;
}

}  // namespace velok
