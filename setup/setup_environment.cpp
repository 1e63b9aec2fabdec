/*
 * Takes the count from Qt's list of available printer names.
 */
#include "setup_environment.h"

#include <QPrinterInfo>

namespace pulvo {

int PrinterCount() { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

}  // namespace pulvo
