// The suite's version as the About box and the printed reports show it.
#pragma once

#include <QString>

namespace pulvo {

// The day the program was built, "YYYY-MM-DD".
QString BuildDateStr();
// The file version of the suite, four dot-separated numbers.
QString ProgramFileVersion();
// The version text of the About box and the printed reports: file version, " w", build date, cut to
// 26 characters.
QString ProgramVersionText();

}  // namespace pulvo
