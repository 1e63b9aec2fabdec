// Notice of devices and media that come and go, from the system's device manager (udev): a serial or USB
// device, a HID device or a Bluetooth adapter that appears or disappears is a device change; a disk or
// card whose medium is inserted or removed is a media change. Without udev (or without access to its
// events) the watch stays silent; that is not an error.
#pragma once

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace pulvo {

enum class TDeviceEventKind { None, Device, Media };

// What an event of the device manager means here, by its subsystem, device type and action.
TDeviceEventKind ClassifyDeviceEvent(const QString& subsystem, const QString& devType, const QString& action);

class TDeviceWatch : public QObject {
  Q_OBJECT
 public:
  explicit TDeviceWatch(QObject* parent = nullptr);
  ~TDeviceWatch() override;
  // The events of the device manager arrive.
  bool Active() const { return FNotifier != nullptr; }

 signals:
  void DeviceChanged();
  void MediaChanged();

 private:
  void Receive();

  udev* FUdev = nullptr;
  udev_monitor* FMonitor = nullptr;
  QSocketNotifier* FNotifier = nullptr;
};

}  // namespace pulvo
