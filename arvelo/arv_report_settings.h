// The pages of the vascular report that the user last chose: section "ArvReportSetting" of the settings
// store (the user's part), each page's key defaulting to true.
#pragma once

namespace pulvo {

struct TArvReportSettings {
  bool ShowAngiologicalScreening = true;
  bool ShowCentralAorticPressure = true;
  bool ShowAssessmentVascularAge = true;
};

TArvReportSettings LoadArvReportSettings();
// True when all three keys were written.
bool SaveArvReportSettings(const TArvReportSettings& settings);

}  // namespace pulvo
