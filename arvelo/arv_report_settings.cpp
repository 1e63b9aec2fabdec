/*
 * Reads and writes the three page flags as booleans in one section of the settings store, opening
 * the store through CreateBPIni on each call, so nothing is kept between a load and a save.
 */
#include "arv_report_settings.h"

#include "settings/bp_ini.h"

#include <QString>

namespace pulvo {
namespace {

const QString kSection = QStringLiteral("ArvReportSetting");
const QString kScreening = QStringLiteral("ShowAngiologicalScreening");
const QString kCentral = QStringLiteral("ShowCentralAorticPressure");
const QString kAge = QStringLiteral("ShowAssessmentVascularAge");

}  // namespace

TArvReportSettings LoadArvReportSettings() {
  const auto ini = CreateBPIni();
  TArvReportSettings s;
  s.ShowAngiologicalScreening = ini->genGetProfileBool(kScreening, kSection, true);
  s.ShowCentralAorticPressure = ini->genGetProfileBool(kCentral, kSection, true);
  s.ShowAssessmentVascularAge = ini->genGetProfileBool(kAge, kSection, true);
  return s;
}

bool SaveArvReportSettings(const TArvReportSettings& settings) {
  const auto ini = CreateBPIni();
  try {
    // Each result goes into its own variable before the && below, so a false from the first write
    // does not keep the other two from being tried. A SettingsFileError does skip the remaining
    // writes.
    const bool a = ini->genSetProfileBool(kScreening, kSection, settings.ShowAngiologicalScreening);
    const bool b = ini->genSetProfileBool(kCentral, kSection, settings.ShowCentralAorticPressure);
    const bool c = ini->genSetProfileBool(kAge, kSection, settings.ShowAssessmentVascularAge);
    return a && b && c;
  } catch (const SettingsFileError&) {
    return false;
  }
}

}  // namespace pulvo
