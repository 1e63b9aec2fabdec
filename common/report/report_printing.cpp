/*
 * Sends each prepared page through one QPainter to the default printer, and hands out the two
 * replaceable functions behind which this printing and the printer list sit. Both hooks answer a
 * reference to a function-local static, so an assignment through it holds for later callers too.
 */
#include "report/report_printing.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pulvo::report {
namespace {

bool PrintOnDefaultPrinter(const TPreparedReport& prepared) {
  if (prepared.Pages.empty()) return false;
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setPageLayout(prepared.Pages.front().Layout);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const double scale = printer.resolution() / kUnitsPerInch;
  for (int i = 0; i < prepared.PageCount(); ++i) {
    if (i > 0) {
      // QPrinter applies a layout from the next page on, so it is set before newPage.
      printer.setPageLayout(prepared.Pages[static_cast<size_t>(i)].Layout);
      if (!printer.newPage()) return false;
    }
    painter.save();
    painter.scale(scale, scale);
    DrawPage(painter, prepared.Pages[static_cast<size_t>(i)]);
    painter.restore();
  }
  return painter.end();
}

}  // namespace

std::function<QStringList()>& PrinterNamesHook() {
  static std::function<QStringList()> names = [] { return QPrinterInfo::availablePrinterNames(); };
  return names;
}

std::function<bool(const TPreparedReport&)>& PrintPreparedHook() {
  static std::function<bool(const TPreparedReport&)> print = PrintOnDefaultPrinter;
  return print;
}

}  // namespace pulvo::report
