#pragma once
// The device's notifications on the GUI thread. The device tells its handler on the audio thread;
// the handler only posts, and Finished is emitted here, in the thread of the chain's timers.

#include <QObject>
#include <cstdint>

namespace velok {

class DeviceNotices : public QObject {
  Q_OBJECT

 public:
  // The one instance, whose handler is registered with the device at the first call (made on the
  // GUI thread).
  static DeviceNotices& Instance();
  // A callback value no play has had before, never 0.
  static std::uintptr_t NextId();

 Q_SIGNALS:
  // The play that was given id has played to its end.
  void Finished(std::uintptr_t id);

 private:
  DeviceNotices() = default;
};

}  // namespace velok
