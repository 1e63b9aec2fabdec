/*
 * Opens a udev monitor, watches its file descriptor with a Qt socket notifier and turns a received
 * event into at most one signal. The constructor builds context, monitor and notifier in that
 * order and returns at the first failure, which leaves FNotifier null and the object silent.
 * Receive takes one event per activation and lets ClassifyDeviceEvent choose the signal.
 */
#include "exchange/device_watch.h"

#include <QSocketNotifier>
#include <QString>
#include <libudev.h>

namespace pulvo {

TDeviceEventKind ClassifyDeviceEvent(const QString& subsystem, const QString& devType, const QString& action) {
  const bool comesOrGoes = action == QLatin1String("add") || action == QLatin1String("remove");
  // A card put into a reader that is already attached arrives as "change" on the existing block
  // device, so block accepts that action too.
  if (subsystem == QLatin1String("block"))
    return comesOrGoes || action == QLatin1String("change") ? TDeviceEventKind::Media : TDeviceEventKind::None;
  if (!comesOrGoes) return TDeviceEventKind::None;
  // Plugging in one USB device also raises events for its interfaces; counting usb_device alone
  // avoids repeated notices.
  if (subsystem == QLatin1String("usb")) return devType == QLatin1String("usb_device") ? TDeviceEventKind::Device : TDeviceEventKind::None;
  if (subsystem == QLatin1String("tty") || subsystem == QLatin1String("hidraw") || subsystem == QLatin1String("bluetooth"))
    return TDeviceEventKind::Device;
  return TDeviceEventKind::None;
}

TDeviceWatch::TDeviceWatch(QObject* parent) : QObject(parent) {
  FUdev = udev_new();
  if (FUdev == nullptr) return;
  FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
  if (FMonitor == nullptr) return;
  for (const char* subsystem : {"usb", "tty", "hidraw", "bluetooth", "block"})
    udev_monitor_filter_add_match_subsystem_devtype(FMonitor, subsystem, nullptr);
  if (udev_monitor_enable_receiving(FMonitor) < 0) return;
  const int fd = udev_monitor_get_fd(FMonitor);
  if (fd < 0) return;
  FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TDeviceWatch::Receive);
}

TDeviceWatch::~TDeviceWatch() {
  // The notifier goes first because it watches a descriptor that belongs to the monitor.
  delete FNotifier;
  if (FMonitor != nullptr) udev_monitor_unref(FMonitor);
  if (FUdev != nullptr) udev_unref(FUdev);
}

void TDeviceWatch::Receive() {
  udev_device* device = udev_monitor_receive_device(FMonitor);
  if (device == nullptr) return;
  // udev returns null for a property the device lacks, such as a device type.
  const auto text = [](const char* s) { return s != nullptr ? QString::fromUtf8(s) : QString(); };
  const TDeviceEventKind kind = ClassifyDeviceEvent(text(udev_device_get_subsystem(device)),
                                                    text(udev_device_get_devtype(device)),
                                                    text(udev_device_get_action(device)));
  udev_device_unref(device);
  if (kind == TDeviceEventKind::Device) emit DeviceChanged();
  if (kind == TDeviceEventKind::Media) emit MediaChanged();
}

}  // namespace pulvo
