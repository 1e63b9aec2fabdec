// "Reading": everything the record holds about one blood-pressure reading (its values, the extended
// pulse-wave values, the device error of an unsuccessful reading, quality, cause, battery, body position
// and activity), with the two things a reading may be changed in: its edit (inclusion) status and its
// comment. The readings table opens it for the current row and stores the result with EditMeasure. Its
// fields are made when it is first filled or shown.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <array>
#include <cstdint>

#include <sfygox/sfygox_enums.h>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pulvo {

// A circle with a grey outline, filled in the colour of an edit status.
class TStateSign : public QWidget {
  Q_OBJECT
 public:
  explicit TStateSign(QWidget* parent = nullptr);
  void SetColor(const QColor& color);
  QColor Color() const { return FColor; }
  QSize sizeHint() const override { return {18, 18}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor FColor;
};

class TEditMeasForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TEditMeasForm(QWidget* parent = nullptr);

  // Fills the dialog from row measIdx of the open record; the caller then shows it modally.
  void FillForm(int32_t fileHandle, int measIdx);

  // The results after "Apply".
  const QString& NewEditStatus() const { return FNewEditStatus; }
  const QString& NewComment() const { return FNewComment; }
  int StatusIdx() const { return FStatusIdx; }
  bool IsError() const { return FIsError; }
  // The colour of an edit status's circle.
  static QColor StatusColor(int status);

  // The widgets, made on first show or by FillForm.
  QComboBox* EditStatusCBox = nullptr;
  QLabel* EditStatusEdit = nullptr;
  TStateSign* StateSign = nullptr;
  QLineEdit* CommentEdit = nullptr;
  QStackedWidget* PageControl1 = nullptr;
  QWidget* ResultSheet = nullptr;
  QWidget* ErrSheet = nullptr;
  QLabel* ErrEdit = nullptr;
  QLabel* QEdit = nullptr;
  QGroupBox* MeasDataGroupBox = nullptr;
  // The value fields in the order of kMeasValueKinds.
  std::array<QLabel*, 17> ValueEdits{};
  QLabel* CauseImage = nullptr;
  QLabel* CauseDescription = nullptr;
  QLabel* VBATEdit = nullptr;
  QGroupBox* ActivityGroupBox = nullptr;
  QLabel* PosImage = nullptr;
  QLabel* PosDescription = nullptr;
  QLabel* ActEdit = nullptr;
  QLabel* NMVEdit = nullptr;
  QPushButton* btnEditMeasOK = nullptr;
  QPushButton* btnEditMeasCancel = nullptr;

  // The value kinds of the value fields: six always there, the rest only when the record holds them.
  static constexpr std::array<TValue, 17> kMeasValueKinds = {viSYS, viMBP, viDIA, viPP, viHRT, viDP,
                                                             viSYS_A, viDIA_A, viRWTT, viPWVao, vidPdt, viAIx,
                                                             viSYSao, viAIxao, viPPA, viED, viSEVR};
  static constexpr int kMainValueCount = 6;
  QLabel* ValueEdit(TValue kind) const;

 protected:
  void BuildContents() override;
  void showEvent(QShowEvent* event) override;

 private:
  void EditStatusCBoxSelect(int position);

  int FStatusIdx = 0;
  std::array<int, 8> FItemIdx{};
  bool FIsError = false;
  QString FNewEditStatus;
  QString FNewComment;
  std::array<QString, 8> FCodes;
};

}  // namespace pulvo
