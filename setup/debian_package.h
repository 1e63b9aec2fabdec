// Setup and the suite's Debian package on one machine: an installation for every user shares the program
// folder, the menu file and the machine's settings with the package, so Setup does not make one while
// dpkg knows the package (installed, or removed with its configuration files left).
#pragma once

#include <QString>
#include <optional>

namespace pulvo {

inline constexpr char kSuitePackage[] = "pulvo";

// dpkg's state of the package ("installed", "config-files" ...); nothing when dpkg does not know it (or
// the machine has no dpkg).
std::optional<QString> SuitePackageState();

// The refusal that names the package, its state and how to remove it.
QString SuitePackageMessage(const QString& state);

}  // namespace pulvo
