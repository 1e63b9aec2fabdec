// Stand-ins for the dialogs of the examination window (subsystem 4).
#pragma once

#include "standins/standin_dialog.h"

#include <cstdint>

namespace pulvo {

// "Verification readings".
class TTestMeasForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TTestMeasForm(QWidget* parent = nullptr);
  void PrepareFormData(int32_t fileHandle) { FFileHandle = fileHandle; }
  void Execute() { exec(); }

 private:
  int32_t FFileHandle = -1;
};

// "Analysis parameters".
class TEditAnaliseForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TEditAnaliseForm(QWidget* parent = nullptr);
  void PrepareFormData(int32_t fileHandle) { FFileHandle = fileHandle; }
  // True when the user confirmed valid values.
  bool EditAnalyse() { return exec() == QDialog::Accepted; }

 private:
  int32_t FFileHandle = -1;
};

// The one-parameter dialog (aorta length), the additional special
// intervals dialog and the data preparation wizard: the frame only creates them.
class TFrmEditExamParam : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmEditExamParam(QWidget* parent = nullptr);
};
class TFrmSpecInterv : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmSpecInterv(QWidget* parent = nullptr);
};
class TExamWizard : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TExamWizard(QWidget* parent = nullptr);
};

// The printed patient diary, made per use.
class TFrmPDiary : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmPDiary(QWidget* parent = nullptr);
  void SetPatName(const QString& text) { FPatName = text; }
  void SetStartDate(const QString& text) { FStartDate = text; }
  void SetRepNum(const QString& text) { FRepNum = text; }
  void SetTestID(const QString& text) { FTestID = text; }

 private:
  QString FPatName, FStartDate, FRepNum, FTestID;
};

}  // namespace pulvo
