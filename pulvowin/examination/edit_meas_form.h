// "Reading": everything the record holds about one blood-pressure reading (its values, the extended
// pulse-wave values, the device error of an unsuccessful reading, quality, cause, battery, body position
// and activity), with the two things a reading may be changed in: its edit (inclusion) status and its
// comment. The readings table opens it for the current row and stores the result with EditMeasure.
#pragma once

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

class TEditMeasForm : public QDialog {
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

  QComboBox* EditStatusCBox;
  QLabel* EditStatusEdit;
  TStateSign* StateSign;
  QLineEdit* CommentEdit;
  QStackedWidget* PageControl1;
  QWidget* ResultSheet;
  QWidget* ErrSheet;
  QLabel* ErrEdit;
  QLabel* QEdit;
  QGroupBox* MeasDataGroupBox;
  // The value fields in the order of kMeasValueKinds.
  std::array<QLabel*, 17> ValueEdits{};
  QLabel* CauseImage;
  QLabel* CauseDescription;
  QLabel* VBATEdit;
  QGroupBox* ActivityGroupBox;
  QLabel* PosImage;
  QLabel* PosDescription;
  QLabel* ActEdit;
  QLabel* NMVEdit;
  QPushButton* btnEditMeasOK;
  QPushButton* btnEditMeasCancel;

  // The value kinds of the value fields: six always there, the rest only when the record holds them.
  static constexpr std::array<TValue, 17> kMeasValueKinds = {viSYS, viMBP, viDIA, viPP, viHRT, viDP,
                                                             viSYS_A, viDIA_A, viRWTT, viPWVao, vidPdt, viAIx,
                                                             viSYSao, viAIxao, viPPA, viED, viSEVR};
  static constexpr int kMainValueCount = 6;
  QLabel* ValueEdit(TValue kind) const;

 protected:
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
