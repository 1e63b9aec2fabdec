// The dialog behind the two "Report Export" actions (HL7 and DICOM): for the open examination it asks for
// the patient identifier under which the report goes out, then sends the report PDF inside an HL7
// ORU^R01 message (optionally after registering the patient with ADT^A04), or wraps it into a DICOM
// object and sends that to the DICOM peer. The dialog stays open after an export.
#pragma once

#include <QDialog>
#include <QJsonObject>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pulvo {

class TExamForm;
class THL7;

class THL7ReportExportForm : public QDialog {
  Q_OBJECT
 public:
  explicit THL7ReportExportForm(QWidget* parent = nullptr);

  // The most of a peer's rejection reason the error box shows as its text: a reason of a megabyte would
  // make a box taller than any screen and keep the window laying out text for seconds. The whole is in the
  // box's details.
  static constexpr qsizetype kMaxShownReasonChars = 400;
  static constexpr qsizetype kMaxShownReasonLines = 8;

  // Takes the file of the open examination, fills the identifier and shows the dialog modally.
  void Execute(int32_t fileHandle, bool isDicom);
  // The dialog set up as Execute does, without showing it.
  void Prepare(int32_t fileHandle, bool isDicom);

  bool AddNewPatient(const QString& id);
  bool ExportReport(const QString& id);
  bool ExportReport_DICOM(const QString& id);
  // The overview and interpretation pages of the file's report as PDF.
  bool ExportReportPDF(const QString& fileName);
  bool CreateReportDICOM(const QString& pdfFileName, const QString& dcmFileName);
  bool SendReportDICOM(const QString& dcmFileName);

  // Where the DICOM export writes: the export folder of the settings.
  static QString ExportFolder();
  // The HL7 export's PDF: "tmp.pdf" in the suite's local data folder (removed after the send).
  static QString Hl7PdfFile();

  // The examination window whose unsaved edits go into the report, and the HL7 link; the program's own
  // unless set.
  std::function<TExamForm*()> ExamWindow;
  THL7* Hl7 = nullptr;

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  int32_t FileHandle = -1;
  bool FIsDICOM = false;

 private:
  void Edit1Change();
  void Button1Click();
  void Button2Click();
  THL7* Link() const;
  // The patient keys of the open file for an HL7 request (name, sex).
  void AddPatientKeys(QJsonObject& request) const;
  // The error box of a failed send; a peer's rejection shows the readable start of its reason, and the
  // whole reason in the box's details.
  void ShowSendError() const;
};

}  // namespace pulvo
