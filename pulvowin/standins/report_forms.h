// Stand-ins for the report windows, the conclusion editor and the interpretation wizard (subsystem 6).
#pragma once

#include "standins/standin_dialog.h"
#include "util/translate.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <cstdint>
#include <functional>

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

// The conclusion editor window.
class TConclusionEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TConclusionEditor(QWidget* parent = nullptr);
  void setResumeText(const QString& text) { FEdit->setPlainText(text); }
  QString ResumeText() const { return FEdit->toPlainText(); }
  // The text field, for the keys the signal pages hand to it while it has the focus.
  QPlainTextEdit* ResumeMemo() const { return FEdit; }

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* FEdit;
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
