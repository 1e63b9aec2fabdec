/*
 * Lays out a two-page patient diary, fills it with texts and particulars, and sends it to preview
 * or print from a small dialog. The constructor builds the template once with English texts; each
 * print then reads the text file again, writes the current language's texts over the memos, sets
 * the particulars and prepares the report. Memos are found by name, so the names given in
 * BuildTemplate must match those used by ApplyTexts and PatDiaryBeforePrint. The check box decides
 * whether particulars are filled in, and its state is kept in the report settings when there is a
 * test number.
 */
#include "reports/patient_diary_form.h"

#include "program_forms.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/exam_report_template.h"
#include "reports/report_form.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/program_files.h"
#include "util/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

using namespace report;

namespace {

constexpr double kLineStep = 24;
constexpr double kTitleSize = 16;
constexpr double kTableFont = 12;

// The built-in English texts: what the diary prints when PDiary.txt has no texts for the language.
const char* const kPatInfo[] = {"Full name, address/ ward", "Diagnosis", "Date", "Case record No.", "Test ID"};
// Laid out like the file's Tab1 lines: two group captions, three column heads used under both
// groups, and the caption of the averages row. BuildTemplate and ApplyTexts index both the same
// way.
const char* const kTab1[] = {"At the beginning of monitoring", "At the end of monitoring", "Instrument reading No.",
                             "Physician", "Device", "Average"};
// Laid out like the file's Tab2 lines: 0 is the example's title, 1 to 3 the column heads, 4 to 6
// times, 7 to 9 activities, 10 the main diary's title. Entry n goes to the memo Tab2C(n+1).
const char* const kTab2[] = {"EXAMPLE OF FILLING IN", "Time", "Activity", "Symptoms", "8:30", "13:15", "23:00",
                             "Walking to work", "Lunch, a short rest", "Went to bed", "MAIN DIARY"};
const char* const kRecommendations = "Recommendations to the patient\non 24-hour BP monitoring";
const char* const kNote =
    "These recommendations apply to the monitor of this system that you wear during the 24-hour blood pressure "
    "monitoring.";
const char* const kInstructions =
    "Keep to your usual activities during the day of monitoring, but avoid heavy physical work and sport.\n"
    "When the cuff starts to inflate, stop, keep your arm still and relaxed along your body, and do not talk "
    "until the reading ends.\n"
    "If a reading fails, the monitor repeats it after a short time; do not take the cuff off.\n"
    "Write the time of your activities, meals, medicines, sleep and any symptoms in the diary on the next page.\n"
    "At night, sleep as usual; the monitor keeps measuring at longer intervals.\n"
    "Return the monitor and this diary at the time agreed with your physician.";
const char* const kWarning =
    "Warning\nKeep the monitor dry: do not shower or bathe while wearing it, and wear it under your clothes.";
const char* const kTestMeasurements =
    "Test measurements before 24-hour monitoring\nMethod: ______________________   Arm: ______________";
const char* const kDifferences =
    "Difference of the averages (physician - device): SYS ________ mmHg, DIA ________ mmHg";
const char* const kDiaryTitle = "PATIENT'S DIARY";

// The order must match kPatInfo and the values array in PatDiaryBeforePrint, since one index ties
// label, memo and value together.
const char* const kValueNames[] = {"MName", "MDiag", "MDate", "MRecNo", "MTestID"};

QString Joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// An empty name marks a cell whose text is not replaced later, such as those left blank for
// handwriting.
TMemoObject* Framed(TObjectList& o, const QString& name, const QRectF& rect, const QString& text = QString()) {
  TMemoObject* memo = AddMemo(o, text, rect, false, kTableFont, THAlign::Center, name);
  memo->Frame = TFrameSpec::All();
  memo->VAlign = TVAlign::Center;
  return memo;
}

}  // namespace

TFrmPDiary::TFrmPDiary(QWidget* parent) : QDialog(parent), FEngine(std::make_unique<TReportEngine>(FTemplate)) {
  setWindowTitle(TranslateText("Print patient`s history"));
  cbFillngPD = new QCheckBox(TranslateText("Fill in patient's data"), this);
  cbFillngPD->setObjectName(QStringLiteral("cbFillngPD"));
  cbFillngPD->setChecked(true);
  actPrint = new QAction(TranslateText("Print"), this);
  actPrev = new QAction(TranslateText("Preview"), this);
  btnPrint = new QPushButton(actPrint->text(), this);
  btnPrev = new QPushButton(actPrev->text(), this);
  btnReportCancel = new QPushButton(TranslateText("Cancel"), this);
  // The buttons only trigger the actions, so a click and a triggered action take the same path
  // through PrintOrPreviewClicked.
  connect(btnPrint, &QPushButton::clicked, actPrint, &QAction::trigger);
  connect(btnPrev, &QPushButton::clicked, actPrev, &QAction::trigger);
  // Cancel bypasses PrintOrPreviewClicked, so a changed check box is not stored.
  connect(btnReportCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(actPrint, &QAction::triggered, this, [this] { PrintOrPreviewClicked(true); });
  connect(actPrev, &QAction::triggered, this, [this] { PrintOrPreviewClicked(false); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnReportCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbFillngPD);
  layout->addLayout(buttons);

  // Only the path is set here. The file is read at each print, so a changed file or language takes
  // effect without making the dialog again.
  DiaryFile = ExeDir() + QLatin1String(kDiaryTextFile);
  BuildTemplate();
  // Answers the one bracketed name the diary's footers need from here; for other names the value
  // is left as it came.
  FEngine->OnGetValue = [](const QString& name, QVariant& value) {
    if (name == QLatin1String("vrFootterPulvoLab")) value = TAboutProgForm::LogoStr();
  };
}

TFrmPDiary::~TFrmPDiary() = default;

// ---- The template -----------------------------------------------------------------------------------------

void TFrmPDiary::BuildTemplate() {
  // Page 1: the particulars and the recommendations.
  TReportPage* first = AddA4Page(FTemplate, "Page1");
  TReportBand* body = first->AddBand(TBandKind::ReportTitle, QStringLiteral("Page1Body"), 360);
  // The texts from the file can be longer than the built-in ones, so this body may grow and run on
  // to another page; 360 is only its starting height.
  body->Stretched = true;
  body->AllowSplit = true;
  TObjectList& o = body->Objects;
  for (int i = 0; i < 5; ++i) {
    const double y = i * kLineStep;
    TMemoObject* label = AddMemo(o, QLatin1String(kPatInfo[i]), QRectF(0, y, 200, 18), false, kNormal, THAlign::Left,
                                 QStringLiteral("MPatInfo%1").arg(i + 1));
    label->WordWrap = false;
    // The left edge of 205 is provisional: PatDiaryBeforePrint moves the value up to its label
    // once the label's text is known.
    TMemoObject* value = AddMemo(o, QString(), QRectF(205, y, kBodyWidth - 205, 18), true, kNormal, THAlign::Left,
                                 QLatin1String(kValueNames[i]));
    value->Font.Underline = true;
    value->WordWrap = false;
  }
  // Adds a full-width text that grows with its content. The page 2 calls turn Stretch off again
  // through the returned memo.
  const auto paragraph = [](TObjectList& objects, const char* name, const char* text, double y, double height,
                            bool bold, double size, THAlign align) {
    TMemoObject* memo = AddMemo(objects, QLatin1String(text), QRectF(0, y, kBodyWidth, height), bold, size, align,
                                QLatin1String(name));
    memo->Stretch = true;
    return memo;
  };
  paragraph(o, "RE1_1", kRecommendations, 140, 44, true, kTitleSize, THAlign::Center);
  paragraph(o, "RE1_2", kNote, 196, 36, false, kNormal, THAlign::Left);
  // The instructions grow to their text and push the warning down after them.
  paragraph(o, "RE1_4", kInstructions, 244, 60, false, kNormal, THAlign::Left);
  paragraph(o, "RE1_5", kWarning, 316, 36, true, kNormal, THAlign::Left);
  AddFooterBand(*first, QStringLiteral("Page1Footer"));

  // Page 2: the verification readings and the diary table.
  TReportPage* second = AddA4Page(FTemplate, "Page2");
  TReportBand* tables = second->AddBand(TBandKind::ReportTitle, QStringLiteral("Page2Body"), 960);
  TObjectList& p = tables->Objects;
  // Page 2 is a fixed layout: the first table stands at 96 whatever the texts above it hold, so
  // these memos keep their heights.
  paragraph(p, "RE2_1", kRecommendations, 0, 44, true, kTitleSize, THAlign::Center)->Stretch = false;
  paragraph(p, "RE2_2", kTestMeasurements, 50, 40, false, kNormal, THAlign::Left)->Stretch = false;
  const double cell = kBodyWidth / 6;
  double y = 96;
  Framed(p, QStringLiteral("Tab1Cap1"), QRectF(0, y, 3 * cell, 20), QLatin1String(kTab1[0]))->Font.Bold = true;
  Framed(p, QStringLiteral("Tab1Cap2"), QRectF(3 * cell, y, 3 * cell, 20), QLatin1String(kTab1[1]))->Font.Bold = true;
  y += 20;
  // c % 3 repeats the three heads under both captions: columns 0 to 5 take entries 2, 3, 4, 2, 3,
  // 4.
  for (int c = 0; c < 6; ++c) Framed(p, QStringLiteral("Tab1C%1").arg(c + 1), QRectF(c * cell, y, cell, 32), QLatin1String(kTab1[2 + c % 3]));
  y += 32;
  for (int r = 0; r < 3; ++r, y += 20)
    for (int c = 0; c < 6; ++c) Framed(p, QString(), QRectF(c * cell, y, cell, 20));
  Framed(p, QStringLiteral("Tab1CAver"), QRectF(0, y, cell, 20), QLatin1String(kTab1[5]));
  for (int c = 1; c < 6; ++c) Framed(p, QString(), QRectF(c * cell, y, cell, 20));
  // The averages row is 20 high and the other 8 units are the gap before the next text.
  y += 28;
  paragraph(p, "RE2_3", kDifferences, y, 36, false, kNormal, THAlign::Left)->Stretch = false;
  y += 42;
  paragraph(p, "RE2_4", kDiaryTitle, y, 22, true, kTitleSize, THAlign::Center)->Stretch = false;
  y += 28;
  // The widths add up to kBodyWidth (120 + 299 + 299.1), and lefts holds their running sums; a
  // change to one array needs the same change in the other.
  const double widths[] = {120, 299, kBodyWidth - 419};
  const double lefts[] = {0, 120, 419};
  // The leading space matches the one ApplyTexts puts before the texts from the file, so both sets
  // sit alike in their cells.
  const auto blank = [](const char* text) { return QLatin1Char(' ') + QLatin1String(text); };
  Framed(p, QStringLiteral("Tab2C1"), QRectF(0, y, kBodyWidth, 20), blank(kTab2[0]))->Font.Bold = true;
  y += 20;
  for (int c = 0; c < 3; ++c)
    Framed(p, QStringLiteral("Tab2C%1").arg(c + 2), QRectF(lefts[c], y, widths[c], 20), blank(kTab2[1 + c]))->Font.Bold = true;
  y += 20;
  for (int r = 0; r < 3; ++r, y += 20) {
    // Times go to Tab2C5 to Tab2C7 and activities to Tab2C8 to Tab2C10, each from the entry one
    // below its number. The third column stays empty and unnamed.
    Framed(p, QStringLiteral("Tab2C%1").arg(5 + r), QRectF(lefts[0], y, widths[0], 20), blank(kTab2[4 + r]));
    Framed(p, QStringLiteral("Tab2C%1").arg(8 + r), QRectF(lefts[1], y, widths[1], 20), blank(kTab2[7 + r]))->HAlign =
        THAlign::Left;
    Framed(p, QString(), QRectF(lefts[2], y, widths[2], 20));
  }
  Framed(p, QStringLiteral("Tab2C11"), QRectF(0, y, kBodyWidth, 20), blank(kTab2[10]))->Font.Bold = true;
  y += 20;
  // The rows the patient writes in, down to the foot of the page.
  while (y + 24 <= 960) {
    // The first of these rows starts at 426, so 22 of them fit and the last ends at 954; a 23rd
    // would end at 978, beyond the band's 960.
    for (int c = 0; c < 3; ++c) Framed(p, QString(), QRectF(lefts[c], y, widths[c], 24));
    y += 24;
  }
  AddFooterBand(*second, QStringLiteral("Page2Footer"));
}

// ---- Texts ------------------------------------------------------------------------------------------------

void TFrmPDiary::ApplyTexts(const TDiaryTexts& texts) {
  // A name without a memo is passed over silently. The list indexes below are not checked: they
  // rely on the minimum sizes ParseDiaryTemplate demands before it returns Ok.
  const auto set = [this](const QString& name, const QString& text) {
    if (auto* memo = FTemplate.Find<TMemoObject>(name)) memo->Text = text;
  };
  set(QStringLiteral("Tab1Cap1"), texts.Tab1[0]);
  set(QStringLiteral("Tab1Cap2"), texts.Tab1[1]);
  // Each head is written twice, once per group: for c = 0, Tab1[2] goes to Tab1C1 and Tab1C4.
  for (int c = 0; c < 3; ++c) {
    set(QStringLiteral("Tab1C%1").arg(c + 1), texts.Tab1[2 + c]);
    set(QStringLiteral("Tab1C%1").arg(c + 4), texts.Tab1[2 + c]);
  }
  set(QStringLiteral("Tab1CAver"), texts.Tab1[5]);
  // Lines after the eleventh are accepted by the parser but not used.
  for (int i = 0; i < 11; ++i) set(QStringLiteral("Tab2C%1").arg(i + 1), QLatin1Char(' ') + texts.Tab2[i]);
  set(QStringLiteral("RE1_1"), Joined(texts.RE11));
  set(QStringLiteral("RE2_1"), Joined(texts.RE11));
  set(QStringLiteral("RE1_2"), Joined(texts.RE12));
  for (int i = 0; i < 5; ++i) set(QStringLiteral("MPatInfo%1").arg(i + 1), texts.PatInfo[i]);
  set(QStringLiteral("RE1_4"), Joined(texts.RE14));
  set(QStringLiteral("RE1_5"), Joined(texts.RE15));
  set(QStringLiteral("RE2_2"), Joined(texts.RE22));
  set(QStringLiteral("RE2_3"), Joined(texts.RE23));
  set(QStringLiteral("RE2_4"), Joined(texts.RE24));
}

// Nothing is returned to the caller: a failure shows a message and leaves the memos' texts as they
// are, and the printing goes on with them.
void TFrmPDiary::LoadDiaryTemplate(const QString& languageCode) {
  const QString defaultLoaded = QLatin1Char('\n') + TranslateText("Default language loaded") + QLatin1Char('.');
  const QString damaged = TranslateText("File") + QStringLiteral(" PDiary.txt ") + TranslateText("Possibly damaged or removed") +
                          QLatin1Char('.') + defaultLoaded;
  QStringList lines;
  if (!ReadTextLines(DiaryFile, lines)) {
    ShowErrorBox(damaged);
    return;
  }
  TDiaryTexts texts;
  switch (ParseDiaryTemplate(lines, languageCode, texts)) {
    case TDiaryParse::Ok:
      ApplyTexts(texts);
      break;
    case TDiaryParse::NoBlock:
      ShowErrorBox(TranslateText("The translation for Patient`s History not found!") + defaultLoaded);
      break;
    case TDiaryParse::Damaged:
      // A block that breaks off is not half taken: the built-in texts stay whole.
      ShowErrorBox(damaged);
      break;
  }
}

void TFrmPDiary::PatDiaryBeforePrint() {
  // The texts come first because the label widths below are measured from them.
  LoadDiaryTemplate(CurrentLanguage());
  const QString values[] = {FPatName, FDyagnos, FStartDate, FRepNum, FTestID};
  for (int i = 0; i < 5; ++i) {
    auto* value = FTemplate.Find<TMemoObject>(QLatin1String(kValueNames[i]));
    auto* label = FTemplate.Find<TMemoObject>(QStringLiteral("MPatInfo%1").arg(i + 1));
    if (!value || !label) continue;
    // Writes the memo in every case, so an unticked box or an empty value also clears what an
    // earlier print left there.
    value->Text = cbFillngPD->isChecked() && !values[i].isEmpty() ? QLatin1Char(' ') + values[i] : QString();
    // The label is as wide as its text; the value starts 5 units after it.
    const QFontMetricsF metrics(label->Font.ToQFont());
    // With a text 100 wide and a padding of 2, the label becomes 104 wide, the value starts at 109
    // and gets the remaining 609.1 units.
    label->Rect.setWidth(metrics.horizontalAdvance(label->Text) + 2 * label->Padding);
    const double left = label->Rect.left() + label->Rect.width() + 5;
    value->Rect = QRectF(left, value->Rect.top(), kBodyWidth - left, value->Rect.height());
  }
}

// ---- The dialog -------------------------------------------------------------------------------------------

void TFrmPDiary::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs at each showing, so the test number has to be set before the dialog is shown. With an empty
// number the box is both cleared and disabled.
void TFrmPDiary::FormShow() {
  cbFillngPD->setEnabled(!FTestID.isEmpty());
  LoadFillPatientDataChoice();
}

void TFrmPDiary::LoadFillPatientDataChoice() {
  // Without a test number the box is cleared on screen only; the stored choice stays, because
  // StoreFillPatientDataChoice returns on the same condition.
  if (FTestID.trimmed().isEmpty()) {
    cbFillngPD->setChecked(false);
    return;
  }
  // Reads the settings afresh, so the box shows the stored choice rather than the state it was
  // last left in.
  LoadReportSettings();
  cbFillngPD->setChecked(UserOptions.Report.FillPatDataInDiary);
}

void TFrmPDiary::StoreFillPatientDataChoice() {
  // Remembered only for a diary of a known test.
  if (FTestID.trimmed().isEmpty()) return;
  UserOptions.Report.FillPatDataInDiary = cbFillngPD->isChecked();
  SaveReportSettings();
}

// The choice is stored before the report is prepared, so it is kept even when preparation fails.
// The dialog closes in either case.
void TFrmPDiary::PrintOrPreviewClicked(bool print) {
  StoreFillPatientDataChoice();
  PrintOrPreviewDiary(print);
  close();
}

void TFrmPDiary::PrintOrPreviewDiary(bool print) {
  // A module or preview form set on the dialog takes precedence over the program's own. Without a
  // module only the export path and file name are left unset; the diary is still prepared.
  TFrxForm* module = ExportModule ? ExportModule : Forms().FrxForm.data();
  TReportPreviewForm* preview = PreviewForm ? PreviewForm : Forms().ReportPreviewForm.data();
  if (module) {
    module->SetDefaultPathForExport(ImpExOptions.ExportPath);
    const bool named = cbFillngPD->isChecked() && !FTestID.isEmpty();
    // A test number A12 gives A12_Diary. With the box unticked the name is plain Diary, so the
    // number does not appear in the file name of a blank diary.
    module->SetFileNameForExport(named ? FTestID + QStringLiteral("_Diary") : QStringLiteral("Diary"));
  }
  // Has to run before PrepareReport, because it writes the texts and positions into the template
  // the report is prepared from.
  PatDiaryBeforePrint();
  if (!FEngine->PrepareReport()) return;
  // The second argument asks for a preview, the opposite of print, hence the negation.
  TReportForm::PreviewOrPrint(FEngine->Prepared(), !print, preview);
}

}  // namespace pulvo
