// Printing a prepared report on the system's default printer, and the list of installed printers. Both
// are hooks, so that tests can stand in for the printers of a machine.
#pragma once

#include "report/prepared_report.h"

#include <QStringList>
#include <functional>

namespace pulvo::report {

// The installed printers (the system's list by default).
std::function<QStringList()>& PrinterNamesHook();
// Prints every page on the default printer, each with its own paper and orientation; false when the
// printer refused (the system's printing by default).
std::function<bool(const TPreparedReport&)>& PrintPreparedHook();

}  // namespace pulvo::report
