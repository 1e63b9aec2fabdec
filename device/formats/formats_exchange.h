// The exchange back end of the formats: the exported exchange functions run the exporters, the GDT reader
// and writer, the RPT version test and the import frame of this folder.
#pragma once

#include "formats/exchange_backend.h"

namespace sfygox {

// The one instance, in use unless a test installs another back end.
ExchangeBackend& FormatsExchangeBackend();

}  // namespace sfygox
