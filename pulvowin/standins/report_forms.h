// Stand-ins for the regressions report set-up (subsystem 6). The report preview, export module and report
// set-up are the real ones.
#pragma once

#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_setup_form.h"
#include "standins/standin_dialog.h"
#include "util/translate.h"

#include <cstdint>

namespace pulvo {

// The regressions report dialog, made per use: result 1 prints, 6 previews.
class TReportCorrSetupForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TReportCorrSetupForm(QWidget* parent = nullptr);
  int32_t FileHandle = -1;
  void FillForm() {}
  void CreateReport(bool preview) { FLastPreview = preview; }
  bool LastPreview() const { return FLastPreview; }

 private:
  bool FLastPreview = false;
};

}  // namespace pulvo
