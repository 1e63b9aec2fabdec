#include "setup_environment.h"

#include "install/desktop_tools.h"

#include <QPrinterInfo>

namespace pulvo {

int PrinterCount() { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

bool PdfViewerInstalled() {
  const TToolResult answer =
      RunDesktopTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
  return answer.ok && !answer.output.trimmed().isEmpty();
}

}  // namespace pulvo
