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

}  // namespace pulvo
