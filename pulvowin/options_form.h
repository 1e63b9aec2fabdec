// The user settings dialog: the default monitor programming, the default analysis settings of new files,
// the import and export folders, the trend colours, the user's institution and name, and the HL7, DICOM
// and web-socket links. Shown modally by the main window; on Apply the main window stores its pages
// (SaveOptions).
#pragma once

#include "integrations/bpconnect.h"
#include "integrations/hl7_link.h"

#include <optional>

#include <QDialog>
#include <QList>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace pulvo {

class TTabRows;

// What the HL7 connection test shows for a send status.
struct TTestOutcome {
  QString Text;
  QString Caption;
  unsigned Flags = 0;
};
// A rejection is not called a connection: the peer was reached, but refused the test message (its reason,
// when it gave one, follows).
TTestOutcome Hl7TestOutcome(TSendStatus status, const QString& reason = {});

// A port text as a port: a whole number from 0 to 65535, or nothing.
std::optional<uint16_t> PortFromText(const QString& text);

// The form is made at the program's start; its pages (and the controls below) are built when it is
// first filled, so that the start does not pay for pages the user may never open.
class TOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsForm(QWidget* parent = nullptr);

  // Fills every page from the settings, building the pages the first time (also run each time the
  // dialog is shown).
  void FormShow();
  // Apply: checks the folders and the cut-offs; on success the dialog closes with OK, otherwise it stays
  // open with the refused field's page in front and a message that names the field.
  void OKBtnClick();
  // Stores every page into the settings and saves them.
  void SaveOptions();
  // The folder check of one folder edit: an existing folder (or an empty text) passes; any other text
  // turns red and fails.
  static bool CheckFolderEdit(QLineEdit* edit);

  void Button1Click();    // HL7 test
  void Button2Click();    // web-socket test
  void CheckBox1Click();  // switching the web-socket link
  void DoNextPageExecute();
  void DoPrevPageExecute();
  // The programs without monitor programming or import (the viewer, the comparison program): the pages
  // "Test parameters", "Analysis" and "Import parameters" are hidden and "Export parameters" shows first.
  void HideExamPages();
  // The vascular program: only "Export parameters" (shown first) and "User" remain.
  void ShowOnlyExportAndUserPages();

  QTabWidget* PageControl;
  // The page control's tabs, in as many rows as the dialog's width needs.
  TTabRows* PageTabs;
  // Test parameters.
  QSpinBox *E_DaySE, *E_NightSE, *E_SpecSE;
  QTimeEdit *E_Day_FromDTP, *E_Day_ToDTP, *E_Spec_FromDTP, *E_Spec_ToDTP;
  QCheckBox *E_SndCB, *E_IndCB, *E_OrtoCB, *E_AuscCB, *E_AvfCB, *E_DevDataProtectedCB;
  // Analysis.
  QSpinBox *A_iSYS_MinSE, *A_iSYS_MaxSE, *A_iDIA_MinSE, *A_iDIA_MaxSE, *A_iPP_MinSE, *A_iPP_MaxSE, *A_iHRT_MinSE,
      *A_iHRT_MaxSE;
  QSpinBox *A_HBnd_iSYS_Max_DaySE, *A_HBnd_iSYS_Max_NightSE, *A_HBnd_iSYS_Max_SpecSE;
  QSpinBox *A_HBnd_iDIA_Max_DaySE, *A_HBnd_iDIA_Max_NightSE, *A_HBnd_iDIA_Max_SpecSE;
  QSpinBox *A_HBnd_iSYS_Min_DaySE, *A_HBnd_iSYS_Min_NightSE, *A_HBnd_iSYS_Min_SpecSE;
  QSpinBox *A_HBnd_iDIA_Min_DaySE, *A_HBnd_iDIA_Min_NightSE, *A_HBnd_iDIA_Min_SpecSE;
  QComboBox* A_DubletProcCB;
  QSpinBox* A_AdaptPeriodSE;
  // Import and export.
  QComboBox* KeepOldIDCB;
  QLineEdit *ImpPathDE1, *ImpPathDE3, *ImpPathDE4, *ImpPathDE5;
  QToolButton *btRPT, *btnXLA, *btnAWP, *btnBPR;
  QCheckBox* AutoImportCB;
  QLineEdit* ExportPathDE;
  // Trend colours.
  QLineEdit *SYSColorEdit, *DIAColorEdit, *MBPColorEdit, *HRColorEdit;
  // User.
  QLineEdit *LPUE, *PhysicianE, *AddressL1E, *AddressL2E;
  // HL7.
  QComboBox* HL7Charset;
  QLineEdit *HL7RemoteHost, *HL7RemotePort, *Hl7SendingApp, *Hl7SendingFacility, *Hl7ReceivingApp,
      *Hl7ReceivingFacility;
  QPushButton* Button1;
  // DICOM.
  QLineEdit *EditDICOM_Hostname, *EditDICOM_PortNum, *EditDICOM_Password, *EditDICOM_AET1, *EditDICOM_AET2;
  QComboBox* CBDICOM_ImageType;
  // BPConnect.
  QCheckBox* CheckBox1;
  QComboBox* ComboBox1;
  QLineEdit *Edit1, *Edit2, *Edit3;
  // Who may reach the link's own server: its address, the shared token, the allowed web-page origins.
  QLineEdit *BPServerAddressEdit, *BPServerTokenEdit, *BPServerOriginsEdit;
  QPushButton* Button2;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The import folder edits in the order of their numbers (1, 3, 4, 5).
  QList<QLineEdit*> ImportPathEdits() const { return {ImpPathDE1, ImpPathDE3, ImpPathDE4, ImpPathDE5}; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildPages();
  void StepPage(int step);
  void HidePages(const QList<int>& pages);
  void ApplyHiddenPages();
  void Refuse(const QString& text, QWidget* field, const QString& fieldName);
  QWidget* BuildExamPage();
  QWidget* BuildAnalysisPage();
  QWidget* BuildImportPage();
  QWidget* BuildExportPage();
  QWidget* BuildTrendsPage();
  QWidget* BuildUserPage();
  QWidget* BuildHL7Page();
  QWidget* BuildDICOMPage();
  QWidget* BuildBPConnectPage();
  QLineEdit* FolderEdit(QWidget* parent);
  void SearchImportFolder(QLineEdit* edit, const QString& extension);
  void StoreHL7Page();
  void StoreBPConnectPage();
  static void SetEditColor(QLineEdit* edit, const QColor& color);
  static QColor EditColor(const QLineEdit* edit);

  // The cut-off pairs of the analysis page with the name a message gives them.
  struct TCutoffRow {
    QString Name;
    QSpinBox* Min;
    QSpinBox* Max;
  };
  std::vector<TCutoffRow> FCutoffRows;
  // The pages hidden, by their place; the export page is shown first when any is.
  QList<int> FHiddenPages;
};

}  // namespace pulvo
