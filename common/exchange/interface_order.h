// The order in which device interfaces are tried and listed: USB interfaces (FTDI and HID) first, the
// newest monitor generation before the older ones and HID before FTDI within a generation; then memory
// cards, Bluetooth and COM ports. Interfaces of equal rank keep their order.
#pragma once

#include "records/lib_records.h"

#include <QString>
#include <vector>

namespace pulvo {

// The sort key of an interface at a position of the list before sorting.
QString InterfaceOrderKey(const TDevInterfaceLib& entry, int position);

// The positions of the list's interfaces in the order above.
std::vector<int> InterfaceOrderPositions(const TDevInterfacesLib& interfaces);
// The list in the order above.
void SortDevInterfacesLib(TDevInterfacesLib& interfaces);

// The set of one generation, and whether a set holds it.
constexpr TPlatformSet PlatformBit(int generation) { return TPlatformSet{1} << generation; }
constexpr bool HasPlatform(TPlatformSet set, int generation) { return (set & PlatformBit(generation)) != 0; }
// Every generation a monitor can be of.
inline constexpr TPlatformSet kAllGenerations =
    PlatformBit(eplidKestra) | PlatformBit(eplidMoriva) | PlatformBit(eplidTessam) | PlatformBit(eplidVendal);

// The set of one port device type, and whether a set holds it.
constexpr uint32_t PortKindBit(int kind) { return uint32_t{1} << kind; }
constexpr bool HasPortKind(uint32_t set, int kind) { return (set & PortKindBit(kind)) != 0; }
// Every port device type but none.
inline constexpr uint32_t kAllPortKinds = PortKindBit(pdt_COM) | PortKindBit(pdt_FTDI) | PortKindBit(pdt_BT) |
                                          PortKindBit(pdt_MC) | PortKindBit(pdt_HID);

}  // namespace pulvo
