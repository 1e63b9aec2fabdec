// The small environment tests of the installation: is there a printer (whether there is a program for
// PDF files every program asks: util/desktop_tools.h).
#pragma once

namespace pulvo {

// The number of printers the print system knows; 0 when there are none or it cannot be asked.
int PrinterCount();

}  // namespace pulvo
