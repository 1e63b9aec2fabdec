/*
 * Ranks interfaces by giving each a text key and sorting the keys as plain strings, so the letters
 * chosen for kind and generation are the whole ranking. The key's tail carries the original
 * position, which keeps equal ranks in list order and leads from a sorted key back to its entry.
 */
#include "exchange/interface_order.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace pulvo {
namespace {

QChar KindLetter(TPortDeviceType kind) {
  switch (kind) {
    case pdt_HID: return u'0';
    case pdt_FTDI: return u'1';
    case pdt_MC: return u'2';
    case pdt_BT: return u'3';
    case pdt_COM: return u'4';
    default: return u'9';
  }
}

QChar GenerationLetter(TPlatformSet set) {
  // The first match wins, so a set holding both eplidVendal and eplidKestra ranks as '0'.
  static constexpr std::pair<int, char16_t> kOrder[] = {
      {eplidVendal, u'0'}, {eplidMoriva, u'1'}, {eplidTessam, u'2'}, {eplidKestra, u'3'}, {eplidUnknown, u'9'}};
  for (const auto& [generation, letter] : kOrder)
    if (HasPlatform(set, generation)) return letter;
  return u'9';
}

}  // namespace

QString InterfaceOrderKey(const TDevInterfaceLib& entry, int position) {
  const QChar kind = KindLetter(entry.PortDeviceType);
  const QChar generation = GenerationLetter(entry.PossiblePlatformSet);
  const bool usb = entry.PortDeviceType == pdt_FTDI || entry.PortDeviceType == pdt_HID;
  // An HID entry of eplidVendal at position 3 gives "000$0003", a COM entry of eplidKestra at
  // position 10 "943$000A". The fixed width matters, because the last four digits are parsed back.
  QString key = usb ? QString(u'0') + generation + kind : QString(u'9') + kind + generation;
  return key + u'$' + QStringLiteral("%1").arg(position, 4, 16, QChar(u'0')).toUpper();
}

std::vector<int> InterfaceOrderPositions(const TDevInterfacesLib& interfaces) {
  QStringList keys;
  for (std::size_t i = 0; i < interfaces.size(); ++i)
    keys << InterfaceOrderKey(interfaces[i], static_cast<int>(i));
  std::sort(keys.begin(), keys.end());
  std::vector<int> positions;
  positions.reserve(interfaces.size());
  for (const QString& key : keys) positions.push_back(static_cast<int>(key.right(4).toUInt(nullptr, 16)));
  return positions;
}

void SortDevInterfacesLib(TDevInterfacesLib& interfaces) {
  TDevInterfacesLib sorted;
  sorted.reserve(interfaces.size());
  for (int p : InterfaceOrderPositions(interfaces)) sorted.push_back(interfaces[static_cast<std::size_t>(p)]);
  interfaces = std::move(sorted);
}

}  // namespace pulvo
