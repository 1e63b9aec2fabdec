// Stand-ins for the monitor exchange wizard and the GDT request list (subsystem 8).
#pragma once

#include "standins/standin_dialog.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class QCheckBox;

namespace pulvo {

class TSelectAppendModeForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TSelectAppendModeForm(QWidget* parent = nullptr);
};

// A GDT request file.
struct TGDTFileInfo {
  QString FileName;
  QString SetType;
  bool Used = false;
  void SetUsed(bool used) { Used = used; }
};

// The GDT request files of the GDT folder.
class TGDTFileInfoList {
 public:
  static TGDTFileInfoList& Instance();
  void Update() {}
  TGDTFileInfo* FindLastForSetType(const QString& setType, int& index);
  int SetTypeCount(const QString& setType) const;
  void DeleteFile(int index);
  // Number of requests answered for the patient.
  int ExportToGDT(const QString& dataFile, const QString& patientId);

 private:
  QList<TGDTFileInfo> FItems;
};

// The monitor exchange wizard: 1 reads a monitor, 2 programmes it.
class TExchDialogForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TExchDialogForm(QWidget* parent = nullptr);

  void SetOnWritingFileOpened(std::function<void()> handler) { FOnWritingFileOpened = std::move(handler); }
  void SetOnGetNewID(std::function<QString()> handler) { FOnGetNewID = std::move(handler); }
  void SetCloseFlag(bool flag) { FCloseFlag = flag; }
  bool CloseFlag() const { return FCloseFlag; }
  void SetFilePath(const QString& folder) { FFilePath = folder; }
  void SetExchangeMode(int mode) { FMode = mode; }
  void SetInitGDTInfo(TGDTFileInfo* request) { FGDTInfo = request; }
  void BeginMess() { FResult = 0; }
  int ShowModal();
  uint8_t ExchangeResult() const { return FResult; }
  QString GetFileName() const { return FFileName; }
  QCheckBox* CB_ABPM_Wizard;

 private:
  std::function<void()> FOnWritingFileOpened;
  std::function<QString()> FOnGetNewID;
  bool FCloseFlag = false;
  QString FFilePath;
  int FMode = 1;
  TGDTFileInfo* FGDTInfo = nullptr;
  uint8_t FResult = 0;
  QString FFileName;
};

}  // namespace pulvo
