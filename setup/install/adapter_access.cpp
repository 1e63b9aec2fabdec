#include "install/adapter_access.h"

#include "util/desktop_tools.h"
#include "install/install_places.h"
#include "util/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pulvo {
namespace {

// udev reads new rules and applies them to the devices already plugged in; without udev (a container,
// a chroot) there is nothing to tell. Rules put into a folder of one's own choice (PULVO_UDEV_RULES_DIR)
// are not the machine's: udev is left alone then.
void ApplyUdevRules() {
  if (!qEnvironmentVariableIsEmpty("PULVO_UDEV_RULES_DIR")) return;
  if (!RunDesktopTool(QStringLiteral("udevadm"), {QStringLiteral("control"), QStringLiteral("--reload-rules")}).ok)
    return;
  RunDesktopTool(QStringLiteral("udevadm"), {QStringLiteral("trigger"), QStringLiteral("--action=change"),
                                             QStringLiteral("--subsystem-match=usb"),
                                             QStringLiteral("--subsystem-match=tty"),
                                             QStringLiteral("--subsystem-match=hidraw")});
}

}  // namespace

std::optional<QString> InstalledAdapterRule() {
  for (const QString& dir : SystemUdevRulesDirs()) {
    QFile file(dir + QLatin1String(kAdapterRuleName));
    if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
  }
  return std::nullopt;
}

bool InstallAdapterRule(const QString& ruleFile, const QString& rulesDir) {
  QFile source(ruleFile);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QString target = rulesDir + QLatin1String(kAdapterRuleName);
  if (!QDir().mkpath(rulesDir) || !WriteFileAtomically(target, source.readAll())) return false;
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  ApplyUdevRules();
  return true;
}

bool RemoveAdapterRule(const QString& rulesDir) {
  const QString target = rulesDir + QLatin1String(kAdapterRuleName);
  if (!QFileInfo::exists(target)) return true;
  if (!QFile::remove(target)) return false;
  ApplyUdevRules();
  return true;
}

}  // namespace pulvo
