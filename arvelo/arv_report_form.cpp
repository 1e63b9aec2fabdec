/*
 * Lets the user choose which of three report pages to produce, then fills a report template and
 * previews or prints it. Execute shows the choice and returns the dialog's result; Print does the
 * work in a separate call. It goes through Prepare, which has FillTemplate set page visibility,
 * table texts and pictures, then runs the engine, which asks FastReportGetValue for named values.
 * The check boxes are shared by both steps, so Print uses the choice as it stands when it is
 * called. FData points to the caller's data only while Prepare runs.
 */
#include "arv_report_form.h"

#include "arv_report_settings.h"
#include "arv_report_template.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "report/report_printing.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pulvo {

using namespace report;

namespace {

QString Label(const char* text) { return TranslateText(text) + QStringLiteral(": "); }

// The monitor's short type and its firmware text.
QString MonitorText(const TarvReportSetupData& d) { return TranslateText(FromLibText(d.BPInfo._MonTypeShrt)) + d.MonVersion; }

// The monitor's memo holds two lines; a text that two lines of the template's font do not hold is set
// smaller, so that it is printed whole within its column.
void FitMonitorMemo(TMemoObject& memo, const QString& text, double designSize) {
  // With a width of 200 and a padding of 5 the room comes to 2 * 190 * 0.9 = 342.
  constexpr double kSmallest = 7;
  // Wrapping at blanks leaves the end of a line empty now and then: a tenth of the room is kept for it.
  const double room = 2 * (memo.Rect.width() - 2 * memo.Padding) * 0.9;
  // Starts again from the design size, as the memo keeps the font of the previous report. From 10
  // the size falls in steps of 0.5 and stops at 7, even if the text is still too wide.
  memo.Font.Size = designSize;
  while (memo.Font.Size > kSmallest && ReportTextWidth(memo.Font, text) > room) memo.Font.Size -= 0.5;
}

}  // namespace

TarvFrmReport::TarvFrmReport(QWidget* parent) : QDialog(parent), FEngine(std::make_unique<TReportEngine>(FTemplate)) {
  setObjectName(QStringLiteral("arvFrmReport"));
  setWindowTitle(TranslateText("Report"));
  chbAngiologicalScreening = new QCheckBox(TranslateText("Results of angiological screening"), this);
  chbCentralAorticPressure = new QCheckBox(TranslateText("Central aortic pressure"), this);
  chbAssessmentVascularAge = new QCheckBox(TranslateText("Assessment Vascular Age"), this);
  // The clicked signal comes from the user's clicks and not from setChecked, so Execute has to
  // call SetState itself after loading the settings.
  for (QCheckBox* box : {chbAngiologicalScreening, chbCentralAorticPressure, chbAssessmentVascularAge}) {
    box->setChecked(true);
    connect(box, &QCheckBox::clicked, this, &TarvFrmReport::SetState);
  }
  btnPrint = new QPushButton(TranslateText("Print"), this);
  btnPreview = new QPushButton(TranslateText("Preview"), this);
  btnReportCancel = new QPushButton(TranslateText("Cancel"), this);
  // Both buttons close the dialog; the result code tells the caller of Execute whether to print or
  // preview.
  connect(btnPrint, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnPreview, &QPushButton::clicked, this, [this] { done(kPreviewResult); });
  connect(btnReportCancel, &QPushButton::clicked, this, &QDialog::reject);
  sbRepInfo = new QStatusBar(this);
  sbRepInfo->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  for (QCheckBox* box : {chbAngiologicalScreening, chbCentralAorticPressure, chbAssessmentVascularAge}) layout->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnPreview);
  buttons->addWidget(btnReportCancel);
  layout->addLayout(buttons);
  layout->addWidget(sbRepInfo);

  BuildArvReportTemplate(FTemplate);
  // Taken once from the fresh template, because FitMonitorMemo later overwrites the memo's font
  // size.
  if (const auto* monitor = FTemplate.Find<TMemoObject>(QLatin1String(kMonitorMemo))) FMonitorFontSize = monitor->Font.Size;
  FEngine->OnGetValue = [this](const QString& name, QVariant& value) { FastReportGetValue(name, value); };
}

TarvFrmReport::~TarvFrmReport() = default;

int TarvFrmReport::Execute() {
  const TArvReportSettings s = LoadArvReportSettings();
  chbAngiologicalScreening->setChecked(s.ShowAngiologicalScreening);
  chbCentralAorticPressure->setChecked(s.ShowCentralAorticPressure);
  chbAssessmentVascularAge->setChecked(s.ShowAssessmentVascularAge);
  SetState();
  // A ShowModal function, when set, takes the place of exec() and has to return the same result
  // codes.
  const int result = ShowModal ? ShowModal() : exec();
  // Saved after every outcome, Cancel included. The values are given by position, so their order
  // must follow the members of TArvReportSettings.
  SaveArvReportSettings({chbAngiologicalScreening->isChecked(), chbCentralAorticPressure->isChecked(),
                         chbAssessmentVascularAge->isChecked()});
  return result;
}

// Each ticked box stands for one page: two ticked give a count of 2 and active buttons, none
// disables Print and Preview.
void TarvFrmReport::SetState() {
  int count = 0;
  for (QCheckBox* box : {chbAngiologicalScreening, chbCentralAorticPressure, chbAssessmentVascularAge})
    count += box->isChecked() ? 1 : 0;
  btnPrint->setEnabled(count > 0);
  btnPreview->setEnabled(count > 0);
  sbRepInfo->showMessage(count > 0 ? QStringLiteral("  ") + Label(N_("Number of pages")) + QString::number(count)
                                   : QStringLiteral("  ") + TranslateText("Nothing to print!"));
}

// lastMemoRow is the number of the last memo row counted from 1, while r counts from 0. With the
// prefix "Pg1_Tab1_C", column 0 and row 1 lead to the memo "Pg1_Tab1_C1R2".
void TarvFrmReport::TableToMemos(const TResultTable& table, int firstRow, int lastMemoRow, const QString& prefix) {
  // The template has room for more rows than a table may fill; rows the table leaves empty do not print.
  for (int r = firstRow; r < lastMemoRow; ++r)
    for (int c = 0;; ++c) {
      auto* memo = FTemplate.Find<TMemoObject>(prefix + QString::number(c + 1) + u'R' + QString::number(r + 1));
      // The first missing name ends the row, so the memos of a row must be numbered without gaps.
      if (memo == nullptr) break;
      const bool filled = r < table.RowCount() && c < table.ColCount();
      // Visibility and text are written in either case, since the template is reused and would
      // otherwise show texts from an earlier report.
      memo->Visible = filled;
      memo->Text = filled ? u' ' + table.Text(c, r) : QString();
    }
}

void TarvFrmReport::FillTemplate() {
  const TarvReportSetupData& d = *FData;
  if (auto* warning = FTemplate.Find<TMemoObject>(QStringLiteral("LPIWarning"))) {
    warning->Visible = d.LPIWarningVisible;
    warning->Text = d.LPIWarningVisible ? d.LPIWarningCaption : QString();
  }
  // The page names must match the ones BuildArvReportTemplate makes.
  FTemplate.FindPage(QStringLiteral("Page1"))->Visible = chbAngiologicalScreening->isChecked();
  FTemplate.FindPage(QStringLiteral("Page2"))->Visible = chbCentralAorticPressure->isChecked();
  FTemplate.FindPage(QStringLiteral("Page3"))->Visible = chbAssessmentVascularAge->isChecked();
  // Tables 1 and 3 start at row 1, so the memos of their first row, if the template has them, stay
  // as they are; table 2 has data from row 0 on.
  TableToMemos(d.Table1, 1, kTab1LastRow, QStringLiteral("Pg1_Tab1_C"));
  TableToMemos(d.Table2, 0, kTab2LastRow, QStringLiteral("Pg1_Tab2_C"));
  TableToMemos(d.Table3, 1, kPg2Tab1LastRow, QStringLiteral("Pg2_Tab1_C"));
  if (auto* monitor = FTemplate.Find<TMemoObject>(QLatin1String(kMonitorMemo)))
    FitMonitorMemo(*monitor, MonitorText(d), FMonitorFontSize);
  // The member takes HTML, so the plain text is escaped to keep characters such as the ampersand
  // as written.
  if (auto* rich = FTemplate.Find<TRichObject>(QStringLiteral("RichInterpretation")))
    rich->Html = d.RichInterpretation.toHtmlEscaped();
  // With page 2 left out the pictures are not replaced; they belong to a page that is not visible.
  if (chbCentralAorticPressure->isChecked()) {
    if (auto* p = FTemplate.Find<TPictureObject>(QStringLiteral("Picture1"))) p->Picture = d.Chart1;
    if (auto* p = FTemplate.Find<TPictureObject>(QStringLiteral("Picture2"))) p->Picture = d.Chart2;
  }
}

bool TarvFrmReport::Prepare(const TarvReportSetupData& data) {
  // The address is held for FillTemplate and for the engine's callbacks, and dropped afterwards so
  // that it does not outlive the caller's data.
  FData = &data;
  if (ExportModule) {
    ExportModule->SetDefaultPathForExport(ImpExOptions.ExportPath);
    ExportModule->SetFileNameForExport(FromLibText(data.BPInfo._PatID).trimmed());
  }
  FillTemplate();
  const bool ok = FEngine->PrepareReport();
  FData = nullptr;
  return ok;
}

// True means the report was handed to the preview or accepted by the print function. A failed
// Prepare or a missing PreviewForm returns false without a message here; the two printer failures
// each show one.
bool TarvFrmReport::Print(bool isPreviewMode, const TarvReportSetupData& data) {
  if (!Prepare(data)) return false;
  if (isPreviewMode) {
    if (PreviewForm == nullptr) return false;
    PreviewForm->ShowReport(Prepared());
    return true;
  }
  // An empty list of printers is caught first, as it has its own message; the preview path above
  // does not ask for a printer.
  if (PrinterNamesHook()().isEmpty()) {
    ShowMessageBox(TranslateText("Print error! There is no printer installed! Only export of reports is available."),
                   TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  if (!PrintPreparedHook()(*Prepared())) {
    ShowMessageBox(TranslateText("Print error! The printer is not available!"), TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  return true;
}

void TarvFrmReport::FastReportGetValue(const QString& name, QVariant& value) {
  // Outside Prepare the value is left as it came.
  if (FData == nullptr) return;
  const TarvReportSetupData& d = *FData;
  const QString start = QString::fromStdString(d.BPInfo.DateTimeInitStr());
  const QString id = FromLibText(d.BPInfo._PatID).trimmed();
  // The table is built on every call that gets this far, but only the matching entry's function
  // runs. Names are compared with case, so "vrPage3AixValue" must be spelled that way in the
  // template although it reads Page3AIxValue. The locals captured by reference are used only
  // within this call.
  const std::pair<const char*, std::function<QString()>> table[] = {
      {"vrOrganization", [&] { return d.Organization; }},
      {"vrAddr1", [] { return UserInfo.AddrLine1; }},
      {"vrAddr2", [] { return UserInfo.AddrLine2; }},
      {"vrReportCaption", [] { return TranslateText("Results of angiological screening"); }},
      {"vrPatNameLab", [] { return Label(N_("Patient name")); }},
      {"vrPatName", [&] { return d.PatNameFull; }},
      {"vrPatCardNoLab", [] { return Label(N_("Patient card No.")); }},
      {"vrPatCardNo", [&] { return d.PatCardNo; }},
      {"vrPatAddressLab", [] { return Label(N_("Address")); }},
      {"vrPatAddress", [&] { return d.PatAddress; }},
      {"vrPatAgeLab", [] { return Label(N_("Age (years)")); }},
      {"vrPatAge", [&] { return d.PatAge; }},
      {"vrPatSexLab", [] { return Label(N_("Sex")); }},
      {"vrPatSex", [&] { return d.PatSex; }},
      {"vrPatHeightLab", [] { return Label(N_("Height (cm)")); }},
      {"vrPatHeight", [&] { return d.PatHeight; }},
      {"vrPatWeightLab", [] { return Label(N_("Weight (kg)")); }},
      {"vrPatWeight", [&] { return d.PatWeight; }},
      {"vrPatHandLab",
       [] {
         // The three parts follow the order in which vrPatHand joins its values: arm,
         // circumference, cuff.
         return TranslateText("Arm (L/R)") + QStringLiteral(", ") + TranslateText("Arm circumference") +
                QStringLiteral(", ") + Label(N_("Cuff size"));
       }},
      {"vrPatHand", [&] { return d.PatArm + QStringLiteral(", ") + d.PatArmCircum + QStringLiteral(", ") + d.PatMangeta; }},
      {"vrAortaLenLab", [] { return Label(N_("Length of aorta (cm)")); }},
      {"vrAortaLen", [&] { return d.PatAortaLen; }},
      {"vrMonitorLab", [] { return Label(N_("Monitor")); }},
      {"vrMonitor", [&] { return MonitorText(d); }},
      {"vrExamDateLab", [] { return Label(N_("Date")); }},
      {"vrExamDate", [&] { return start; }},
      {"vrInterpretation", [] { return Label(N_("Interpretation")); }},
      {"vrPhysicianLab", [] { return Label(N_("Physician")); }},
      {"vrPhysician", [&] { return d.Physician; }},
      {"vrDoctorLab", [] { return Label(N_("Doctor")); }},
      {"vrDoctor", [&] { return d.Doctor; }},
      {"vrDateLab", [] { return Label(N_("Date")); }},
      {"vrDate",
       [] {
         return QStringLiteral("\"___\" ____________ 20       ") + TranslateText("year");
       }},
      {"vrTestIDLab", [] { return TranslateText("Test ID") + QStringLiteral(":  "); }},
      {"vrTestID", [&] { return id; }},
      {"vrFooterArveloInfo", [] { return TAboutProgForm::LogoStr(); }},
      {"vrPage2Caption", [] { return TranslateText("Central aortic pressure"); }},
      {"vrPage3Caption", [] { return TranslateText("Assessment Vascular Age"); }},
      {"vrPage2ChartsCaption", [] { return TranslateText("Pulse wave"); }},
      {"vrParamCap", [] { return TranslateText("Parameter"); }},
      {"vrValCap", [] { return TranslateText("Value"); }},
      {"vrHeaderPatNameLab", [&] { return d.PatNameShrt + QStringLiteral("      ") + Label(N_("Code")) + id; }},
      {"vrHeaderDataLab", [&] { return Label(N_("Test start")) + start; }},
      {"vrArmStableControlStr",
       [&] {
         return d.ArmStableControl ? TranslateText("Examination was performed with the use of measurement stability control.")
                                   : QString();
       }},
      {"vrPage3SYSCaption", [&] { return d.Page3SYSCaption + u':'; }},
      {"vrPage3DIACaption", [&] { return d.Page3DIACaption + u':'; }},
      {"vrPage3SYSaoCaption", [&] { return d.Page3SYSaoCaption + u':'; }},
      {"vrPage3DIAaoCaption", [&] { return d.Page3DIAaoCaption + u':'; }},
      {"vrPage3AixCaption", [&] { return d.Page3AIxCaption + u':'; }},
      {"vrPage3PPACaption", [&] { return d.Page3PPACaption + u':'; }},
      {"vrPage3SYSValue", [&] { return d.Page3SYSValue; }},
      {"vrPage3DIAValue", [&] { return d.Page3DIAValue; }},
      {"vrPage3SYSaoValue", [&] { return d.Page3SYSaoValue; }},
      {"vrPage3DIAaoValue", [&] { return d.Page3DIAaoValue; }},
      {"vrPage3AixValue", [&] { return d.Page3AIxValue; }},
      {"vrPage3PPAValue", [&] { return d.Page3PPAValue; }},
      {"vrPage3AVAValue", [&] { return d.Page3AVAValue; }},
  };
  for (const auto& [variable, answer] : table)
    if (name == QLatin1String(variable)) {
      value = answer();
      return;
    }
  // A name that is not in the table gets an empty text.
  value = QString();
}

}  // namespace pulvo
