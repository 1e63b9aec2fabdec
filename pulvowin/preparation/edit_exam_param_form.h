// "Change parameter value" (TFrmEditExamParam): the one-parameter dialog in which the examination window
// edits the record's aorta length alone. A length outside 20 to 100 cm, or none, leaves as 0: the record
// has no aorta length. One instance, made at start-up; its fields are made when it is first used.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;

namespace pulvo {

class TBPSpinEdit;

class TFrmEditExamParam : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TFrmEditExamParam(QWidget* parent = nullptr);

  // The value shown, marked empty when the record has none.
  void SetupAortaLen(bool isEmpty, float value);
  // Shows the dialog for the current length (none, or one outside 20..100: empty); the length confirmed
  // (0 for none), or no answer when it was cancelled.
  std::optional<int> AskAortaLength(std::optional<int> current);
  // The length as the dialog leaves it: the rounded value in 20..100, else 0.
  int AortaLength() const;

  // Shows the dialog modally and answers its result; tests put their own here.
  std::function<int()> ShowModal;

  // The widgets, made on first show or by the members above.
  QLabel* LabAortaLen = nullptr;
  TBPSpinEdit* AortaEdit = nullptr;

  void done(int result) override;

 protected:
  void BuildContents() override;
};

}  // namespace pulvo
