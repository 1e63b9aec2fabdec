// Stand-ins for the report windows (subsystem 6).
#pragma once

#include "standins/standin_dialog.h"
#include "util/translate.h"

#include <QObject>
#include <cstdint>

namespace pulvo {

class TReportPreviewForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TReportPreviewForm(QWidget* parent = nullptr);
};

// The report export data module.
class TFrxForm : public QObject {
  Q_OBJECT
 public:
  explicit TFrxForm(QObject* parent = nullptr) : QObject(parent) {}
  // The interface language; the report engine loads its resources for it.
  QString LocaleSrcFile;
};

// Report page selection: result 1 prints, 6 previews.
class TReportSetupForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TReportSetupForm(QWidget* parent = nullptr, const char* caption = N_("Report"));
  int32_t FileHandle = -1;
  void FillForm() {}
  // Builds the report and prints or previews it.
  void CreateReport(bool preview) { FLastPreview = preview; }
  bool LastPreview() const { return FLastPreview; }

 private:
  bool FLastPreview = false;
};

// The regressions report dialog, made per use.
class TReportCorrSetupForm : public TReportSetupForm {
  Q_OBJECT
 public:
  explicit TReportCorrSetupForm(QWidget* parent = nullptr);
};

}  // namespace pulvo
