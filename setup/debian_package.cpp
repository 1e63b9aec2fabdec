/*
 * Asks dpkg for the state of the suite's package and words the refusal that Setup shows for it. A
 * failed query, empty output and "not-installed" all come back as no state; any other word is
 * returned as dpkg printed it and can be passed on to SuitePackageMessage.
 */
#include "debian_package.h"

#include "util/desktop_tools.h"
#include "util/translate.h"

namespace pulvo {

std::optional<QString> SuitePackageState() {
  const TToolResult query = RunDesktopTool(
      QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${db:Status-Status}"), QLatin1String(kSuitePackage)});
  const QString state = query.output.trimmed();
  if (!query.ok || state.isEmpty() || state == QLatin1String("not-installed")) return std::nullopt;
  return state;
}

QString SuitePackageMessage(const QString& state) {
  // Both values go in through one arg call, which fills each %1 and leaves a percent sign inside
  // the state alone.
  return TranslateText("Pulvo's Debian package \"%1\" is on this machine (dpkg: %2). Setup does not install Pulvo for "
                       "every user beside it, which would share its program folder, menu and settings: remove the "
                       "package first (as root: apt-get purge %1; the monitoring records stay), or run Setup as an "
                       "ordinary user to install Pulvo for that user alone.")
      .arg(QLatin1String(kSuitePackage), state);
}

}  // namespace pulvo
