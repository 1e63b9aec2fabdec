// Stand-ins for the dialogs of the examination window (subsystem 4).
#pragma once

#include "standins/standin_dialog.h"

#include <cstdint>

namespace pulvo {

// The additional special intervals dialog: the frame only creates it.
class TFrmSpecInterv : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmSpecInterv(QWidget* parent = nullptr);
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
