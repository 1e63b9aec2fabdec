// The small environment test of the installation: is there a printer. (Whether there is a program for
// PDF files is a question every program asks: util/desktop_tools.h.)
#pragma once

namespace pulvo {

// The number of printers the print system knows; 0 when there are none or it cannot be asked.
int PrinterCount();

}  // namespace pulvo
