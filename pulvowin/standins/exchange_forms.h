// Stand-ins for the export, packing and report-export dialogs, the CD/DVD manager and the MIS link's log
// window (subsystem 8).
#pragma once

#include "standins/standin_dialog.h"

#include <QPlainTextEdit>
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

class THL7ReportExportForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit THL7ReportExportForm(QWidget* parent = nullptr);
  void Execute(int32_t fileHandle, bool isDicom);
};

class TBPConnectMonitorForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TBPConnectMonitorForm(QWidget* parent = nullptr);
  QPlainTextEdit* Memo1;
};

}  // namespace pulvo
