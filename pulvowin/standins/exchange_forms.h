// Stand-ins for the export and packing dialogs and the CD/DVD manager (subsystem 8).
#pragma once

#include "standins/standin_dialog.h"

#include <QString>
#include <cstdint>

namespace pulvo {

class TCDManagerForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TCDManagerForm(QWidget* parent = nullptr);
  // Switches the alternative archive off when its drive has no readable volume.
  void VerifyAltArcPath() {}
  void Execute() { exec(); }
};

class TFrmExport : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmExport(QWidget* parent = nullptr);
  int32_t AFileHandle = -1;
  QString ExpFileName;
};

class TFrmPack : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmPack(QWidget* parent = nullptr);
};

}  // namespace pulvo
