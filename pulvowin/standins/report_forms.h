// Stand-ins for the regressions report set-up, the conclusion editor and the interpretation wizard
// (subsystem 6). The report preview, export module and report set-up are the real ones.
#pragma once

#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_setup_form.h"
#include "standins/standin_dialog.h"
#include "util/translate.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace pulvo {

// The conclusion editor window.
class TConclusionEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TConclusionEditor(QWidget* parent = nullptr);
  void setResumeText(const QString& text) { FEdit->setPlainText(text); }
  QString ResumeText() const { return FEdit->toPlainText(); }

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* FEdit;
};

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

class TResumeWizard;

// What the main window hands to the interpretation wizard.
struct TResumeWizardSetupData {
  QStringList Lines;
  int32_t FileHandle = -1;
  int PatAge = 0;
  bool PatIsMale = false;
  QString Arm;
  QString Mangeta;
  int ResumeMaxLinesCount = 0;
  int ValidMeasCount_DAY = 0;
  int ValidMeasCount_Night = 0;
  int ValidMeasCount_ALL24 = 0;
  void* UserData = nullptr;
  // Reports whether the wizard changed the conclusion.
  std::function<void(bool modified)> SetWizardResult;
};

// The interpretation creation wizard, made per use and shown modeless.
class TResumeWizard : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TResumeWizard(QWidget* parent = nullptr);
  void SetupResumeWizard(const TResumeWizardSetupData& data) { FData = data; }
  const TResumeWizardSetupData& SetupData() const { return FData; }
  QString getResumeText() const { return FData.Lines.join(u'\n'); }

 signals:
  void changeResumeEvent();

 private:
  TResumeWizardSetupData FData;
};

}  // namespace pulvo
