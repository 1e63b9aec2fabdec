/*
 * Collects patient data and the report PDF of one open file and sends them either as JSON requests
 * through the HL7 link or as a DICOM object through a DICOM sender. Prepare stores the file handle
 * that the later steps read from, so it has to run before an export. The HL7 path builds a
 * request, passes it to the link and then reads the link's SendStatus. The DICOM path makes the
 * PDF, the object and the transfer in turn, each step running only if the one before it succeeded.
 * Wait texts are cleared before a message box opens.
 */
#include "integrations/hl7_report_export_form.h"

#include "exam/analysis_tables.h"
#include "exam/exam_parser.h"
#include "exam_library.h"
#include "examination/exam_form.h"
#include "integrations/dicom_tools.h"
#include "integrations/hl7_link.h"
#include "integrations/safe_file_name.h"
#include "integrations/text_start.h"
#include "main_form.h"
#include "program_forms.h"
#include "reports/report_setup_form.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "ui/wait_dlg_form.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// Without a wait dialog the text is dropped, so an export also runs where that form does not
// exist. Callers pass an empty text when the work is over.
void Wait(const QString& message) {
  if (Forms().WaitDlgForm) Forms().WaitDlgForm->Process(message);
}

// The patient's sex as the exam parser reads the file's text.
TSex FileSex(const TPatDataLib& data) {
  TExamParser parser;
  return parser.ParseSex(FromLibText(data._Sex));
}

}  // namespace

// The widgets belong to the dialog through their parent. Only Cancel is tied to closing; the
// export buttons leave the dialog open, so the user can try again with another identifier.
THL7ReportExportForm::THL7ReportExportForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HL7ReportExportForm"));
  setWindowTitle(TranslateText("HL7 Report Export"));
  Label1 = new QLabel(TranslateText("Patient identifier:"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Button1 = new QPushButton(TranslateText("Add new patient and export report"), this);
  Button2 = new QPushButton(TranslateText("Export report"), this);
  Button3 = new QPushButton(TranslateText("Cancel"), this);
  connect(Edit1, &QLineEdit::textChanged, this, &THL7ReportExportForm::Edit1Change);
  connect(Button1, &QPushButton::clicked, this, &THL7ReportExportForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &THL7ReportExportForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  buttons->addWidget(Button3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  // The main form is looked up at each call rather than here, so the dialog may be built before
  // the main form. The result can be null, which ExportReportPDF checks.
  ExamWindow = [] { return Forms().MainForm ? Forms().MainForm->ExamForm() : nullptr; };
}

// A link set from outside wins over the program's own. Both can be null, so each caller tests the
// result.
THL7* THL7ReportExportForm::Link() const { return Hl7 != nullptr ? Hl7 : Forms().HL7.get(); }

// A path of blanks only counts as not set and leads to the EXPORT folder under the program folder.
QString THL7ReportExportForm::ExportFolder() {
  const QString folder = ImpExOptions.ExportPath.trimmed();
  return IncludeBackslash(folder.isEmpty() ? ProgramFolder() + QStringLiteral("EXPORT") : folder);
}

// The name is fixed, so only one HL7 export at a time can use it.
QString THL7ReportExportForm::Hl7PdfFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pulvo/tmp.pdf");
}

// The identifier is cleared first: if the records of the new file cannot be read, the field stays
// empty instead of showing the former file's patient.
void THL7ReportExportForm::Prepare(int32_t fileHandle, bool isDicom) {
  FileHandle = fileHandle;
  Edit1->clear();
  TPatDataLib data;
  TBPInfoLib info;
  TExamLibrary& lib = ExamLib();
  if (lib.GetPatData(FileHandle, data) && lib.GetMeasInfo(FileHandle, info)) Edit1->setText(FromLibText(info._PatID));
  // Called directly because textChanged stays silent when the text does not change. A new dialog
  // whose field stays empty would otherwise keep its export buttons enabled.
  Edit1Change();
  FIsDICOM = isDicom;
  Button1->setVisible(!isDicom);
  setWindowTitle((isDicom ? QStringLiteral("DICOM ") : QStringLiteral("HL7 ")) + TranslateText("Report Export"));
}

void THL7ReportExportForm::Execute(int32_t fileHandle, bool isDicom) {
  Prepare(fileHandle, isDicom);
  exec();
}

void THL7ReportExportForm::Edit1Change() {
  const bool any = !Edit1->text().isEmpty();
  Button1->setEnabled(any);
  Button2->setEnabled(any);
}

// The report goes out only after the patient was accepted; AddNewPatient has already shown the
// error otherwise. The identifier is copied once so that both messages carry the same one.
void THL7ReportExportForm::Button1Click() {
  const QString id = Edit1->text();
  if (AddNewPatient(id)) ExportReport(id);
}

void THL7ReportExportForm::Button2Click() {
  if (FIsDICOM)
    ExportReport_DICOM(Edit1->text());
  else
    ExportReport(Edit1->text());
}

// ---- HL7 ---------------------------------------------------------------------------------------------

void THL7ReportExportForm::AddPatientKeys(QJsonObject& request) const {
  // The four keys are written even when the records cannot be read: the names are then empty and
  // the sex is "U".
  TExamLibrary& lib = ExamLib();
  TPatDataLib data;
  TBPInfoLib info;
  QString family, first, middle;
  QString sex = QStringLiteral("U");
  if (lib.GetPatData(FileHandle, data) && lib.GetMeasInfo(FileHandle, info)) {
    TFullPatientNameLib name;
    if (lib.GetFullPatientName(FileHandle, name)) {
      family = FromLibText(name._FamilyName);
      first = FromLibText(name._FirstName);
      middle = FromLibText(name._MiddleName);
    }
    // Without a full name the programming record's patient name stands as the family name.
    if (family.isEmpty() && first.isEmpty() && middle.isEmpty()) family = FromLibText(info._PatName);
    // A sex that parses as neither male nor female becomes "U" here, while CreateReportDICOM
    // writes "O" for the same case.
    const TSex parsed = FileSex(data);
    sex = parsed == sMale ? QStringLiteral("M") : parsed == sFemale ? QStringLiteral("F") : QStringLiteral("U");
  }
  request.insert(QStringLiteral("FamilyName"), family);
  request.insert(QStringLiteral("FirstName"), first);
  request.insert(QStringLiteral("MiddleName"), middle);
  request.insert(QStringLiteral("Sex"), sex);
}

// Only a rejection by the peer has a reason worth showing. A missing link and the other failures
// get the general text.
void THL7ReportExportForm::ShowSendError() const {
  const THL7* link = Link();
  if (link == nullptr || link->SendStatus != ssServerRejectedError)
    return ShowErrorBox(TranslateText("Sending report error"));
  // The log takes the reason as the link holds it, before translation and shortening.
  qWarning().noquote() << "The HL7 peer rejected the message:" << link->SendStatusError;
  const QString reason = TranslateText(link->SendStatusError);
  const QString text = TranslateText("Error:") + u' ' + TextStart(reason, kMaxShownReasonChars, kMaxShownReasonLines);
  // TextCut uses the same limits as TextStart above, so the details appear only when the box text
  // really lost something.
  if (!TextCut(reason, kMaxShownReasonChars, kMaxShownReasonLines)) return ShowErrorBox(text);
  // A program started from the menu has nowhere to write a log its user could find: the box itself keeps
  // the whole reason, folded until the user asks for it.
  ShowErrorBox(text + QStringLiteral("\n\n") + TranslateText("The whole reason is in the details below."), reason);
}

// The link supplies the request skeleton, which is parsed back into an object so that the patient
// keys can be added before it is sent.
bool THL7ReportExportForm::AddNewPatient(const QString& id) {
  THL7* link = Link();
  Wait(TranslateText("Adding new patient"));
  bool done = false;
  if (link != nullptr) {
    QJsonObject request = QJsonDocument::fromJson(link->CreateMessage(mtAddPatient).toUtf8()).object();
    request.insert(QStringLiteral("PatID"), id);
    AddPatientKeys(request);
    link->SendMessage(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)), hl7_current);
    // The status is read right after the send, before another message can change it.
    done = link->SendStatus == ssOK;
  }
  Wait(QString());
  if (!done) ShowSendError();
  return done;
}

bool THL7ReportExportForm::ExportReport(const QString& id) {
  THL7* link = Link();
  Wait(TranslateText("Exporting report"));
  bool done = false;
  const QString pdf = Hl7PdfFile();
  // The link is tested first, so that no PDF with patient data is written when there is nowhere to
  // send it.
  if (link != nullptr && ExportReportPDF(pdf)) {
    QFile file(pdf);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    // The report holds patient data; once encoded it does not stay behind.
    QFile::remove(pdf);
    QJsonObject request = QJsonDocument::fromJson(link->CreateMessage(mtAddExam).toUtf8()).object();
    request.insert(QStringLiteral("PatID"), id);
    AddPatientKeys(request);
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing; 3 bytes of the PDF become 4
    // characters.
    request.insert(QStringLiteral("data"), QString::fromLatin1(bytes.toBase64()));
    link->SendMessage(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)), hl7_current);
    // An empty or unreadable PDF is never reported as a success, even if the peer accepts the
    // message.
    done = !bytes.isEmpty() && link->SendStatus == ssOK;
  }
  Wait(QString());
  if (done)
    ShowInformationBox(TranslateText("Report successfully exported"));
  else
    ShowSendError();
  return done;
}

// ---- The report and DICOM ----------------------------------------------------------------------------

bool THL7ReportExportForm::ExportReportPDF(const QString& fileName) {
  // An older file of this name goes first, so that the check at the end can only find a file
  // written by this call.
  QFile::remove(fileName);
  TExamForm* exam = ExamWindow ? ExamWindow() : nullptr;
  // Unsaved edits are handed over before the report is built, since the report is made from the
  // file handle and not from the window.
  if (exam != nullptr && exam->IsDataModified()) exam->CopyDataToExam();
  TReportSetupForm* setup = Forms().ReportSetupForm;
  // A setup form made here lives until the method returns; the program's own form is only
  // borrowed.
  std::unique_ptr<TReportSetupForm> own;
  if (setup == nullptr) {
    own = std::make_unique<TReportSetupForm>();
    setup = own.get();
  }
  return setup->ExportReportToPDF(FileHandle, fileName) && QFileInfo(fileName).isFile();
}

bool THL7ReportExportForm::CreateReportDICOM(const QString& pdfFileName, const QString& dcmFileName) {
  TExamLibrary& lib = ExamLib();
  TPatDataLib data;
  TBPInfoLib info;
  lib.GetPatData(FileHandle, data);
  lib.GetMeasInfo(FileHandle, info);
  const TSex sex = FileSex(data);
  const TExamStart start = GetExamStart(FileHandle);
  TDICOM_Object_Info fields;
  fields.DocumentTitle = QStringLiteral("ABPM Data");
  fields.PatName = FromLibText(info._PatName);
  fields.PatID = Edit1->text();
  fields.PatSex = sex == sMale ? QStringLiteral("M") : sex == sFemale ? QStringLiteral("F") : QStringLiteral("O");
  // For 5 March 2024 this gives "20240305"; an invalid start date leaves the field empty.
  fields.StudyDate = start.date.isValid() ? QString::number(start.date.year()) + start.date.toString(QStringLiteral("MMdd")) : QString();
  // The start is in minutes from midnight: 545 gives 9 hours and 5 minutes, written "090500".
  // Seconds are fixed at 00.
  fields.StudyTime = QString::asprintf("%.2d%.2d00", start.minutes / 60, start.minutes % 60);
  fields.Manufacturer = QStringLiteral("PULVO");
  // This is the identifier stored in the file, whereas PatID above is the one typed in the dialog;
  // they differ once the user edits the field.
  fields.StudyID = FromLibText(info._PatID);
  TDICOM_Object object;
  object.SetDICOM_Object_Info(fields);
  object.PDF_FileName = pdfFileName;
  object.DCM_FileName = dcmFileName;
  if (object.CreateDICOM_Object()) return true;
  Wait(QString());
  ShowErrorBox(TranslateText(object.LastError()));
  return false;
}

bool THL7ReportExportForm::SendReportDICOM(const QString& dcmFileName) {
  TDICOM_Sender sender;
  sender.SetDICOM_Sender_Info({DICOMSettings.DICOM_Hostname, DICOMSettings.DICOM_PortNum, DICOMSettings.DICOM_AET1,
                               DICOMSettings.DICOM_AET2});
  sender.DCM_FileName = dcmFileName;
  if (sender.SendDICOM_Object()) return true;
  Wait(QString());
  ShowErrorBox(TranslateText(sender.LastError()));
  return false;
}

bool THL7ReportExportForm::ExportReport_DICOM(const QString& id) {
  Wait(TranslateText("Exporting report"));
  const QString folder = ExportFolder();
  QDir().mkpath(folder);
  // The identifier was typed by the user: it names files only inside the export folder.
  const QString base = folder + SafeFileNamePart(id) + QStringLiteral("_DICOM");
  const QString pdf = base + QStringLiteral(".pdf");
  const QString dcm = base + QStringLiteral(".dcm");
  // The object is built only when the PDF exists, and the PDF is removed below whether or not this
  // worked.
  bool done = ExportReportPDF(pdf) && CreateReportDICOM(pdf, dcm);
  // The PDF was only the step to the DICOM object; with patient data in it, it goes.
  QFile::remove(pdf);
  // The transfer needs only the .dcm file, which this method leaves in the export folder.
  done = done && SendReportDICOM(dcm);
  Wait(QString());
  if (done)
    ShowInformationBox(TranslateText("Report successfully exported"));
  else
    ShowErrorBox(TranslateText("Sending report error"));
  return done;
}

}  // namespace pulvo
