// The small environment tests of the installation: is there a printer, is there a program for PDF
// files (the user guides are PDF files).
#pragma once

namespace pulvo {

// The number of printers the print system knows; 0 when there are none or it cannot be asked.
int PrinterCount();

// Whether the desktop has a default program for PDF files.
bool PdfViewerInstalled();

}  // namespace pulvo
