/*
 * Supplies the version texts from two macros of the build; the combined one is cut to its width
 * after each part.
 */
#include "util/version.h"

namespace pulvo {

QString BuildDateStr() { return QStringLiteral(PULVO_BUILD_DATE); }

QString ProgramFileVersion() { return QStringLiteral(PULVO_FILE_VERSION); }

QString ProgramVersionText() {
  constexpr int kWidth = 26;
  QString text = ProgramFileVersion().left(kWidth);
  text = (text + QStringLiteral(" w")).left(kWidth);
  return (text + BuildDateStr()).left(kWidth);
}

}  // namespace pulvo
