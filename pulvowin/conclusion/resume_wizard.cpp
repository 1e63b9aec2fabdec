/*
 * Runs a non-modal wizard that asks about the circumstances of a monitoring record and turns the
 * answers into an editable conclusion text. The constructor builds the pages once and stacks them
 * in the order of the pg constants, which serve as page indices. The navigation buttons go through
 * GoToPage(), which runs EnterPage() for the new page and then refreshes the buttons. On the
 * resume page Answers() reads the controls, BuildResumeText() combines them with facts drawn from
 * FData and fills the editor, and the line counter decides whether Next is open.
 * SetupResumeWizard() has to supply FData before that page is reached; getResumeText() hands out
 * the final text.
 */
#include "conclusion/resume_wizard.h"

#include "conclusion/conclusion_page.h"
#include "controls/bp_spin_edit.h"
#include "ui/message_box.h"
#include "ui/rtf_document.h"
#include "util/translate.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace pulvo {
namespace {

const QString kSubtitle = QStringLiteral("Введите информацию об исследовании и нажмите \"Далее >\"");

// Without firstSelected the list starts with no choice at all, which Selected() later reports as
// an empty answer.
QComboBox* DropDown(QWidget* parent, const QStringList& items, bool firstSelected) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  // The index must be set even for "no selection": a combo box that was empty makes its first item
  // current when items are added, so -1 has to undo that.
  box->setCurrentIndex(firstSelected ? 0 : -1);
  // The width follows the minimum length of 30 characters and not the longest item; the choices
  // are whole phrases and would otherwise stretch the page.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(30);
  return box;
}

// A whole-number spin edit of the system's own.
TBPSpinEdit* WholeSpin(QWidget* parent, int min, int max, int value) {
  auto* spin = new TBPSpinEdit(parent);
  spin->SetValueType(bpInteger);
  // The spin edit works in floats. Whole numbers as small as the limits used here (60 and 300) are
  // held exactly, and Answers() rounds the day count back to an int.
  spin->SetMinValue(static_cast<float>(min));
  spin->SetMaxValue(static_cast<float>(max));
  spin->SetRangeControl(false);
  spin->SetValue(static_cast<float>(value));
  return spin;
}

// The picker starts at 00:00, so its value alone cannot tell an untouched control from a real
// midnight. Where that matters, for the intake times, FIntakeEntered records whether the user
// changed it.
QTimeEdit* TimePicker(QWidget* parent) {
  auto* picker = new QTimeEdit(parent);
  picker->setDisplayFormat(QStringLiteral("HH:mm"));
  return picker;
}

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Keeps "nothing chosen" (index -1) apart from a chosen text, so the text builder need not guess
// from an empty string.
std::optional<QString> Selected(const QComboBox* box) {
  if (box->currentIndex() < 0) return std::nullopt;
  return box->currentText();
}

// Hours keep their leading zero, so five past seven reads "07:05", the "HH:mm" form that
// TResumeAnswers expects.
QString TimeText(const QTimeEdit* picker) { return picker->time().toString(QStringLiteral("HH:mm")); }

// The drop-down list of a box as wide as its widest item (plus room for the scroll bar), at least the box.
void FitComboListWidth(QComboBox* box) {
  // Measured with the box's own font. With a box 200 pixels wide and a longest item of 430, the
  // list becomes 450 wide; if all items are short, it stays at 200.
  const QFontMetrics metrics(box->font());
  int widest = box->width();
  for (int i = 0; i < box->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)) + 20);
  box->view()->setMinimumWidth(widest);
}

}  // namespace

// The dialog stays on top but is not modal, so the user can go on working in the program's other
// windows while it is open.
TResumeWizard::TResumeWizard(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("ResumeWizard"));
  setWindowTitle(TranslateText("Interpretation Creation Wizard"));
  setModal(false);
  resize(724, 417);
  auto* layout = new QVBoxLayout(this);
  FPages = new QStackedWidget(this);
  // The order has to match the pg constants, because GoToPage() passes them straight to the stack
  // as indices. Each Make function also appends its title label to FTitles; a braced list is
  // evaluated from left to right, so FTitles gets the same order and FTitles[pgFinish] is the last
  // page's title. A new page needs its constant at the same position.
  for (QWidget* page : {MakeWelcomePage(), MakeStep1(), MakeStep2(), MakeStep3(), MakeStep4(), MakeStep5(),
                        MakeResumePage(), MakeFinishPage()})
    FPages->addWidget(page);
  layout->addWidget(FPages, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* caption) {
    auto* b = new QPushButton(TranslateText(caption), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever one has the focus. With this off, UpdateButtons() alone decides what Enter does.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnStart = button(N_("To &Start Page"));
  btnLast = button(N_("To &Last Page"));
  buttons->addStretch(1);
  btnBack = button(N_("< &Back"));
  btnNext = button(N_("&Next >"));
  btnFinish = button(N_("&Finish"));
  btnCancel = button(N_("Cancel"));
  btnHelp = button(N_("&Help"));
  btnHelp->setEnabled(false);  // the wizard has no help topic
  layout->addLayout(buttons);
  connect(btnStart, &QPushButton::clicked, this, [this] { GoToPage(pgWelcome); });
  connect(btnLast, &QPushButton::clicked, this, [this] {
    // Past step 4 only with its key points filled in.
    if (CurrentPage() <= pgParams4 && !CheckEpisodes()) return;
    GoToPage(pgFinish);
  });
  connect(btnBack, &QPushButton::clicked, this, &TResumeWizard::Back);
  connect(btnNext, &QPushButton::clicked, this, &TResumeWizard::Next);
  connect(btnFinish, &QPushButton::clicked, this, &TResumeWizard::Finish);
  connect(btnCancel, &QPushButton::clicked, this, &TResumeWizard::Cancel);
  // Sets the buttons for the welcome page; it can run only now, since it touches buttons that the
  // lines above have just created.
  UpdateButtons();
}

TResumeWizard::~TResumeWizard() = default;

// ---- Pages -------------------------------------------------------------------------------------------

namespace {

// A page with a title (and a subtitle) above its content.
QWidget* TitledPage(const QString& title, const QString& subtitle, QList<QLabel*>& titles, QWidget*& content,
                    bool centred = false) {
  // The page is created without a parent; adding it to the stack in the constructor gives it its
  // owner.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* head = new QLabel(title, page);
  QFont bold = head->font();
  bold.setBold(true);
  // The title is a fifth larger than the normal font, for example 12 points where the label has
  // 10.
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  head->setFont(bold);
  if (centred) head->setAlignment(Qt::AlignCenter);
  titles << head;
  layout->addWidget(head);
  if (!subtitle.isEmpty()) layout->addWidget(new QLabel(subtitle, page));
  // The caller lays out its controls in this inner widget, which takes all the height left under
  // the title, so a page's own layout never mixes with the heading.
  content = new QWidget(page);
  layout->addWidget(content, 1);
  return page;
}

}  // namespace

QWidget* TResumeWizard::MakeWelcomePage() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(TranslateText("Interpretation Creation Wizard"), QString(), FTitles, content);
  auto* layout = new QVBoxLayout(content);
  // The period is added after the lookup, so the translation key is the sentence without it. The
  // finish page builds its texts in the same way.
  auto* welcome = new QLabel(TranslateText("Press \"Next\" to start the Wizard") + u'.', content);
  welcome->setObjectName(QStringLiteral("LabWelcome"));
  layout->addWidget(welcome);
  layout->addStretch(1);
  return page;
}

// Step 1 covers the examination conditions and the burdens. Its four lists start on their first
// item, so these answers have a value even if the user just presses Next.
QWidget* TResumeWizard::MakeStep1() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(QStringLiteral("Формирование заключения. Шаг 1."), kSubtitle, FTitles, content);
  auto* layout = new QFormLayout(content);
  CBExamCondition = DropDown(content, {QStringLiteral("госпитальных"), QStringLiteral("амбулаторных"),
                                       QStringLiteral("типичного рабочего дня"), QStringLiteral("не типичного рабочего дня"),
                                       QStringLiteral("типичного выходного дня (дня отдыха)"),
                                       QStringLiteral("не типичного выходного дня (дня отдыха)")},
                             true);
  layout->addRow(Caption(resume::kExamConditionLabel, content), CBExamCondition);
  CBPhysEmoBurdens1 = DropDown(content,
                               {QStringLiteral("с отсутствием обследований и процедур с выраженным прессогенным эффектом"),
                                QStringLiteral("с наличием обследований и процедур с выраженным прессогенным эффектом")},
                               true);
  // The three activity choices begin with a Latin "c", as the system has always written them.
  CBPhysEmoBurdens2 = DropDown(content, {QStringLiteral("cо сниженной двигательной (физической) активностью"),
                                         QStringLiteral("c умеренной двигательной (физической) активностью"),
                                         QStringLiteral("c выраженной двигательной (физической) активностью")},
                               true);
  CBPhysEmoBurdens3 = DropDown(content, {QStringLiteral("отсутствием эмоциональных прессорных факторов"),
                                         QStringLiteral("наличием эмоциональных прессорных факторов")},
                               true);
  layout->addRow(Caption(resume::kBurdensLabel, content), CBPhysEmoBurdens1);
  layout->addRow(QString(), CBPhysEmoBurdens2);
  layout->addRow(QString(), CBPhysEmoBurdens3);
  LabStress = Caption(QStringLiteral("Ситуационно обусловленные стрессорные воздействия (уточняются какие) отмеченные в "
                                     "дневнике пациента:"),
                      content);
  MStresses = new QPlainTextEdit(content);
  MStresses->setMaximumHeight(60);
  layout->addRow(LabStress);
  layout->addRow(MStresses);
  // One handler serves the three burden lists, yet the stress memo depends on the third alone: it
  // appears for item 1, the presence of emotional pressor factors, whichever list has just
  // changed.
  for (QComboBox* box : {CBPhysEmoBurdens1, CBPhysEmoBurdens2, CBPhysEmoBurdens3}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
      // A burden list may not stay without a choice. Setting index 0 emits the signal again, and
      // the nested call finds a valid index, so this ends after one extra round.
      if (box->currentIndex() < 0) box->setCurrentIndex(0);
      ShowStresses(CBPhysEmoBurdens3->currentIndex() == 1);
    });
  }
  return page;
}

// Step 2 covers therapy, tolerance of the examination and night awakenings. Its lists start
// unselected, and the controls that depend on them are shown by the two handlers at the end.
QWidget* TResumeWizard::MakeStep2() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(QStringLiteral("Формирование заключения. Шаг 2."), kSubtitle, FTitles, content);
  auto* layout = new QFormLayout(content);
  layout->addRow(Caption(QStringLiteral("Наличие или отсутствие антигипертензивной терапии:"), content));
  CBAntihyper = DropDown(content, {resume::kAntihyperNone, resume::kAntihyperPresent}, false);
  layout->addRow(Caption(QStringLiteral("исследование проведено"), content), CBAntihyper);
  LabTherapyStage = Caption(QStringLiteral("этап терапии"), content);
  CBTherapyStage = DropDown(content, {QStringLiteral("при поступлении"), QStringLiteral("на этапе подбора"),
                                      QStringLiteral("после этапа подбора")},
                            false);
  layout->addRow(LabTherapyStage, CBTherapyStage);
  LabAntihyperCancelDays = Caption(
      QStringLiteral("если антигипертензивная терапия была отменена до мониторирования, то введите количество дней"),
      content);
  SEAntihyperDays = WholeSpin(content, 0, 60, 0);
  layout->addRow(LabAntihyperCancelDays, SEAntihyperDays);
  LabPreparats = Caption(QStringLiteral("введите название принимаемых препаратов"), content);
  EPreparats = new QLineEdit(content);
  layout->addRow(LabPreparats, EPreparats);
  LabPreparatsTime = Caption(QStringLiteral("введите время приема препаратов"), content);
  auto* times = new QHBoxLayout;
  // The labels count from one: index 0 is captioned "время 1".
  for (size_t i = 0; i < EPreparatTimes.size(); ++i) {
    LabPreparatsTimes[i] = new QLabel(QStringLiteral("время %1").arg(i + 1), content);
    EPreparatTimes[i] = TimePicker(content);
    times->addWidget(LabPreparatsTimes[i]);
    times->addWidget(EPreparatTimes[i]);
    // Connected after the picker is set up, so only later changes mark the time as entered. The
    // mark stays even if the user turns the picker back to 00:00, which then counts as a real
    // midnight intake.
    connect(EPreparatTimes[i], &QTimeEdit::timeChanged, this, [this, i] { FIntakeEntered[i] = true; });
  }
  layout->addRow(LabPreparatsTime, times);
  CBExamTransferability = DropDown(
      content,
      {QStringLiteral("с хорошей переносимостью исследования в дневные и ночные часы"),
       QStringLiteral("с хорошей переносимостью исследования в дневные и удовлетворительной в ночные часы"),
       QStringLiteral("с жалобами на плохую переносимость исследования в ночные часы")},
      false);
  layout->addRow(Caption(QStringLiteral("Переносимость исследования в дневные и ночные часы:"), content),
                 CBExamTransferability);
  CBAwakening_Night = DropDown(content, {QStringLiteral("без ночных пробуждений"), QStringLiteral("с разовыми ночными пробуждениями"),
                                         QStringLiteral("с частыми ночными пробуждениями"),
                                         QStringLiteral("с ночными пробуждениями в периоде")},
                               false);
  layout->addRow(Caption(resume::kNightAwakeningLabel, content), CBAwakening_Night);
  // The two pickers and their captions share one widget, so a single show or hide handles the
  // whole period, and Answers() can ask this widget whether the times apply.
  NightTimes = new QWidget(content);
  auto* night = new QHBoxLayout(NightTimes);
  night->setContentsMargins(0, 0, 0, 0);
  EAwakening_Night_From = TimePicker(NightTimes);
  EAwakening_Night_To = TimePicker(NightTimes);
  night->addWidget(new QLabel(resume::kFromLabel, NightTimes));
  night->addWidget(EAwakening_Night_From);
  night->addWidget(new QLabel(resume::kToLabel, NightTimes));
  night->addWidget(EAwakening_Night_To);
  night->addStretch(1);
  layout->addRow(QString(), NightTimes);

  // The number of days belongs to either therapy choice, the stage and medication only to item 1.
  // Choosing item 0 therefore shows the days, sets the stage to -1, which Answers() reports as
  // empty, and hides the medication. Choosing item 1 starts the stage again at its first entry, so
  // an earlier stage is not kept across a switch.
  connect(CBAntihyper, &QComboBox::currentIndexChanged, this, [this](int item) {
    LabAntihyperCancelDays->setVisible(item >= 0);
    SEAntihyperDays->setVisible(item >= 0);
    CBTherapyStage->setCurrentIndex(item == 1 ? 0 : -1);
    ShowTherapyDetails(item == 1);
  });
  connect(CBAwakening_Night, &QComboBox::currentIndexChanged, this,
          [this](int item) { ShowNightAwakeningTimes(item > 0); });
  return page;
}

// Step 3 covers daytime sleep, symptoms and palpation. The captions of the symptom boxes are also
// the words that Answers() passes on to the conclusion, so changing a caption changes the text.
QWidget* TResumeWizard::MakeStep3() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(QStringLiteral("Формирование заключения. Шаг 3."), kSubtitle, FTitles, content);
  auto* layout = new QFormLayout(content);
  CBSleepQual_Day = DropDown(content, {QStringLiteral("с отсутствием дневного сна"), QStringLiteral("с наличием дневного сна менее 1,5 часов"),
                                       QStringLiteral("с наличием дневного сна более 1,5 часов"),
                                       QStringLiteral("с наличием дневного сна в периоде")},
                             false);
  layout->addRow(Caption(resume::kDaySleepLabel, content), CBSleepQual_Day);
  DayTimes = new QWidget(content);
  auto* day = new QHBoxLayout(DayTimes);
  day->setContentsMargins(0, 0, 0, 0);
  EAwakening_Day_From = TimePicker(DayTimes);
  EAwakening_Day_To = TimePicker(DayTimes);
  day->addWidget(new QLabel(resume::kFromLabel, DayTimes));
  day->addWidget(EAwakening_Day_From);
  day->addWidget(new QLabel(resume::kToLabel, DayTimes));
  day->addWidget(EAwakening_Day_To);
  day->addStretch(1);
  layout->addRow(QString(), DayTimes);
  const QStringList symptoms = {QStringLiteral("головная боль"),      QStringLiteral("боли в области сердца"),
                                QStringLiteral("перебои в области сердца"), QStringLiteral("головокружение"),
                                QStringLiteral("нарушения зрения"),   QStringLiteral("слабость в вечерние часы"),
                                QStringLiteral("слабость в дневные часы")};
  auto* grid = new QGridLayout;
  // The captions are taken by index, so the list above needs at least as many entries as CBSympt
  // has boxes.
  for (size_t i = 0; i < CBSympt.size(); ++i) {
    CBSympt[i] = new QCheckBox(symptoms[static_cast<qsizetype>(i)], content);
    // Two boxes to a row, filled from left to right: index 5 lands in row 2, column 1.
    grid->addWidget(CBSympt[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  layout->addRow(Caption(resume::kSymptomsLabel, content), grid);
  layout->addRow(Caption(resume::kPalpationLabel, content));
  CBHumeralPalpation = DropDown(content, {QStringLiteral("невыявлена"), QStringLiteral("выявлена")}, false);
  layout->addRow(Caption(resume::kPalpationResultLabel, content), CBHumeralPalpation);
  // The same rule as for the night: item 0 states that there was no daytime sleep, so the period
  // appears from item 1 on.
  connect(CBSleepQual_Day, &QComboBox::currentIndexChanged, this, [this](int item) { ShowDaySleepTimes(item > 0); });
  return page;
}

// Step 4 builds five tabs with the same controls, one for each possible episode. The tab number is
// the index into Episodes and, in Answers(), into the five episodes of TResumeAnswers, so these
// counts have to change together.
QWidget* TResumeWizard::MakeStep4() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(QStringLiteral("Формирование заключения. Шаг 4."), kSubtitle, FTitles, content);
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(new QLabel(resume::kEpisodeLabel, content));
  PageControlE = new QTabWidget(content);
  layout->addWidget(PageControlE, 1);
  for (int n = 0; n < 5; ++n) {
    TEpisodeControls& e = Episodes[static_cast<size_t>(n)];
    e.Sheet = new QWidget(PageControlE);
    PageControlE->addTab(e.Sheet, QStringLiteral("Эпизод %1").arg(n + 1));
    auto* grid = new QGridLayout(e.Sheet);
    e.Include = new QCheckBox(QStringLiteral("отметить галочкой для включения в итоговое заключение"), e.Sheet);
    grid->addWidget(e.Include, 0, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("время события:"), e.Sheet), 1, 0);
    e.From = TimePicker(e.Sheet);
    e.To = TimePicker(e.Sheet);
    grid->addWidget(new QLabel(resume::kFromLabel, e.Sheet), 1, 1);
    grid->addWidget(e.From, 1, 2);
    grid->addWidget(new QLabel(resume::kToLabel, e.Sheet), 1, 3);
    grid->addWidget(e.To, 1, 4);
    // The caption of the third type differs between the first tab and the others, and the
    // conclusion quotes it as shown. Code that needs to know the type goes by the index, which
    // means the same on every tab.
    e.Type = DropDown(e.Sheet, {QStringLiteral("однократное"), QStringLiteral("эпизод"),
                                n == 0 ? QStringLiteral("длительный эпизод") : QStringLiteral("длительный эпизод (более 2-х часов) ")},
                      false);
    e.Direction = DropDown(e.Sheet, {QStringLiteral("снижен."), QStringLiteral("повышен.")}, false);
    auto* bp = new QLabel(resume::kEpisodeBPLabel, e.Sheet);
    e.Pressure = new QLineEdit(e.Sheet);
    grid->addWidget(e.Type, 2, 0, 1, 2);
    grid->addWidget(e.Direction, 2, 2);
    grid->addWidget(bp, 2, 3);
    grid->addWidget(new QLabel(resume::kEpisodeUpToLabel, e.Sheet), 2, 4);
    grid->addWidget(e.Pressure, 2, 5);
    grid->addWidget(new QLabel(resume::kEpisodeBPUnitLabel, e.Sheet), 2, 6);
    e.HeartRate = WholeSpin(e.Sheet, 0, 300, 100);
    grid->addWidget(new QLabel(resume::kEpisodeHRLabel, e.Sheet), 3, 0);
    grid->addWidget(e.HeartRate, 3, 1);
    grid->addWidget(new QLabel(resume::kEpisodeHRUnitLabel, e.Sheet), 3, 2);
    e.Cause = DropDown(e.Sheet, {QStringLiteral("дневным сном "), QStringLiteral("отдыхом в горизонтальном положении"),
                                 QStringLiteral("постпрандиальным периодом"), QStringLiteral("терапией"),
                                 QStringLiteral("физической нагрузкой"), QStringLiteral("психоэмоциональным стрессом"),
                                 QStringLiteral("прессорным ответом на компрессионное воздействие манжеты при измерении и т.д.")},
                       false);
    grid->addWidget(new QLabel(resume::kEpisodeCauseLabel, e.Sheet), 4, 0, 1, 2);
    grid->addWidget(e.Cause, 4, 2, 1, 5);
    e.SymptomsInclude = DropDown(e.Sheet, {QStringLiteral("без наличия симптоматики"), QStringLiteral("с наличием симптоматики")},
                                 false);
    grid->addWidget(e.SymptomsInclude, 5, 0, 1, 3);
    e.SymptomsLabel = new QLabel(QStringLiteral("симптомы:"), e.Sheet);
    e.Symptoms = new QPlainTextEdit(e.Sheet);
    e.Symptoms->setMaximumHeight(50);
    grid->addWidget(e.SymptomsLabel, 6, 0);
    grid->addWidget(e.Symptoms, 6, 1, 1, 6);
    grid->setRowStretch(7, 1);
    // These controls follow the Include box through EnableEpisode(). The box itself must stay out
    // of the list, or unticking it would lock the episode for good.
    e.Enabled = {e.Type, e.Direction, e.Pressure, e.Cause, e.SymptomsInclude, e.Symptoms, e.HeartRate, bp, e.From, e.To};
    // The handlers capture the tab number by value, so each one keeps its own episode after the
    // loop has moved on.
    connect(e.Include, &QCheckBox::toggled, this, [this, n](bool checked) { EnableEpisode(n, checked); });
    connect(e.SymptomsInclude, &QComboBox::currentIndexChanged, this,
            [this, n](int item) { ShowEpisodeSymptoms(n, item == 1); });
  }
  return page;
}

// Step 5 picks the clinical interpretation and, where it fits, the part of the day it applies to.
QWidget* TResumeWizard::MakeStep5() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(QStringLiteral("Формирование заключения. Шаг 5."), kSubtitle, FTitles, content);
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(new QLabel(QStringLiteral("Клинико-функциональная интерпретация:"), content));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(resume::kABPMDataLabel, content));
  CBClinicalFunctInterpret = DropDown(
      content,
      {QStringLiteral("артериальной гипертензии не зарегистрировано"),
       QStringLiteral("артериальной гипертензии не зарегистрировано, ситуационные повышения АД в ответ на ..."),
       QStringLiteral("артериальной гипертензии не зарегистрировано, ситуационные снижения АД в ответ на ..."),
       QStringLiteral("регистрируется артериальная гипотония"),
       QStringLiteral("на фоне антигипертензивной терапии артериальной гипертензии не зарегистрировано"),
       QStringLiteral("на фоне антигипертензивной терапии нельзя исключить избыточный гипотензивный эффект"),
       QStringLiteral("на фоне антигипертензивной терапии вероятен гипотензивный эффект"),
       QStringLiteral("на фоне антигипертензивной терапии регистрируется избыточный гипотензивный эффект"),
       QStringLiteral("регистрируется пограничная изолированная систолическая артериальная гипертензия"),
       QStringLiteral("регистрируется стабильная изолированная систолическая артериальная гипертензия"),
       QStringLiteral("регистрируется пограничная преимущественно систолическая артериальная гипертензия"),
       QStringLiteral("регистрируется стабильная преимущественно систолическая артериальная гипертензия"),
       QStringLiteral("регистрируется пограничная систоло-диастолическая артериальная гипертензия"),
       QStringLiteral("регистрируется стабильная систоло-диастолическая артериальная гипертензия"),
       QStringLiteral("регистрируется пограничная преимущественно диастолическая артериальная гипертензия"),
       QStringLiteral("регистрируется стабильная преимущественно диастолическая артериальная гипертензия"),
       QStringLiteral("регистрируется пограничная диастолическая артериальная гипертензия"),
       QStringLiteral("регистрируется стабильная диастолическая артериальная гипертензия")},
      false);
  row->addWidget(CBClinicalFunctInterpret, 1);
  CBTimePeriod = DropDown(content, {QStringLiteral("днем"), QStringLiteral("ночью"), QStringLiteral("все сутки")}, false);
  CBTimePeriod->setMinimumContentsLength(10);
  row->addWidget(CBTimePeriod);
  layout->addLayout(row);
  layout->addStretch(1);
  connect(CBClinicalFunctInterpret, &QComboBox::currentIndexChanged, this, [this](int item) {
    // The period belongs to findings that were registered or suspected. Items 0, 1, 2 and 4 say
    // that no hypertension was registered, so they hide it; item 3 and items 5 to 17, the last
    // one, show it. The numbers are positions in the list above, so inserting or moving a choice
    // means changing them here and in EnterPage().
    CBTimePeriod->setVisible(item == 3 || (item >= 5 && item <= 17));
  });
  return page;
}

QWidget* TResumeWizard::MakeResumePage() {
  QWidget* content = nullptr;
  QWidget* page = TitledPage(QStringLiteral("Формализованное заключение суточного мониторирования АД"), QString(),
                             FTitles, content, true);
  auto* layout = new QVBoxLayout(content);
  REResume = new QTextEdit(content);
  REResume->setObjectName(QStringLiteral("REResume"));
  // Pasted text loses its formatting; the bold and underlined labels come from the document that
  // BuildResumeText() fills in.
  REResume->setAcceptRichText(false);
  // A scroll bar that is always there keeps the text area equally wide whether or not the text
  // overflows.
  REResume->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetConclusionPage(*REResume, 100);
  LabSymbolsCounter = new QLabel(content);
  LabSymbolsCounter->setObjectName(QStringLiteral("LabSymbolsCounter"));
  layout->addWidget(REResume, 1, Qt::AlignHCenter);
  layout->addWidget(LabSymbolsCounter);
  // The slot also updates the navigation buttons, which the constructor creates after the pages,
  // so the text must not change between this connection and the creation of the buttons.
  connect(REResume, &QTextEdit::textChanged, this, &TResumeWizard::UpdateLinesCounter);
  return page;
}

QWidget* TResumeWizard::MakeFinishPage() {
  QWidget* content = nullptr;
  // Title and label stay empty here; EnterPage() fills them in when the page is opened.
  QWidget* page = TitledPage(QString(), QString(), FTitles, content);
  auto* layout = new QVBoxLayout(content);
  LabFinish = new QLabel(content);
  LabFinish->setObjectName(QStringLiteral("LabFinish"));
  layout->addWidget(LabFinish);
  layout->addStretch(1);
  return page;
}

// ---- Set-up and navigation ---------------------------------------------------------------------------

void TResumeWizard::SetupResumeWizard(const TResumeWizardSetupData& data) { FData = data; }

// Returns the editor's present content, including the user's changes, as plain text without bold
// or underline.
QString TResumeWizard::getResumeText() const { return REResume->toPlainText(); }

int TResumeWizard::CurrentPage() const { return FPages->currentIndex(); }

void TResumeWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the dialog begins a new run: it returns to the welcome page, and the next entry into
  // step 1 resets the optional controls.
  IsPageParamsFirstTime = true;
  FPages->setCurrentIndex(pgWelcome);
  UpdateButtons();
  FitComboListWidth(Episodes[0].Cause);
}

void TResumeWizard::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Sent both when the window becomes active and when it stops being so; the argument tells which.
  emit ActiveChanged(isActiveWindow());
}

void TResumeWizard::GoToPage(int page) {
  // The old page has to be read before the switch, as EnterPage() needs it to tell a return from
  // the finish page from an arrival from step 5.
  const int from = CurrentPage();
  FPages->setCurrentIndex(page);
  // Runs after the switch because the line counter calls UpdateButtons(), which asks for the
  // current page and must already see the new one.
  EnterPage(page, from);
  UpdateButtons();
}

void TResumeWizard::Next() {
  const int page = CurrentPage();
  // Leaving step 4 forwards requires complete episodes; Back() makes no such check, so the user
  // can return to earlier steps with an episode half filled in.
  if (page == pgParams4 && !CheckEpisodes()) return;
  if (page < pgFinish) GoToPage(page + 1);
}

void TResumeWizard::Back() {
  const int page = CurrentPage();
  if (page > pgWelcome) GoToPage(page - 1);
}

void TResumeWizard::EnterPage(int page, int from) {
  switch (page) {
    case pgParams1:
      // Done once per showing, so going back to step 1 and forward again keeps what the user has
      // opened and entered.
      if (IsPageParamsFirstTime) {
        ResetParamsPages();
        IsPageParamsFirstTime = false;
      }
      break;
    case pgParams4:
      PageControlE->setCurrentIndex(0);
      break;
    case pgParams5:
      // The list starts unselected and its handler runs only on a change, so the visibility is
      // worked out here as well. With nothing chosen (-1) the period is hidden.
      CBTimePeriod->setVisible(CBClinicalFunctInterpret->currentIndex() == 3 ||
                               (CBClinicalFunctInterpret->currentIndex() >= 5));
      break;
    case pgResume:
      // Coming back from the finish page keeps the user's edits of the text.
      if (from != pgFinish) BuildResumeText();
      // Needed on its own for the return from the finish page, where the text is not rebuilt and
      // no change signal would refresh the count.
      UpdateLinesCounter();
      break;
    case pgFinish:
      FTitles[pgFinish]->setText(TranslateText("The interpretation has been created") + u'.');
      LabFinish->setText(TranslateText("Press \"Finish\" to exit the Wizard and save the created interpretation") +
                         u'.');
      break;
    default:
      break;
  }
}

void TResumeWizard::UpdateButtons() {
  const int page = CurrentPage();
  const bool finish = page == pgFinish;
  // On the last page Back, Finish and Cancel remain.
  for (QPushButton* b : {btnStart, btnLast, btnNext, btnHelp}) b->setVisible(!finish);
  btnBack->setEnabled(page != pgWelcome);
  btnFinish->setEnabled(finish);
  // Enter goes forward: Next on every page before the last, Finish on the last.
  btnNext->setDefault(!finish);
  btnFinish->setDefault(finish);
  // The line limit blocks Next on the resume page alone. The flag can still be set when the user
  // goes back to shorten the answers, and the steps on the way must stay passable.
  btnNext->setEnabled(page != pgResume || !FCounterTooBig);
}

// Brings the optional controls to their starting state. The hiding has to be done explicitly,
// because lists that start unselected have sent no signal that would have run their handlers.
void TResumeWizard::ResetParamsPages() {
  ShowStresses(false);
  ShowTherapyDetails(false);
  LabAntihyperCancelDays->hide();
  SEAntihyperDays->hide();
  ShowNightAwakeningTimes(false);
  ShowDaySleepTimes(false);
  // Intake times count again only after the user changes a picker in this run.
  FIntakeEntered.fill(false);
  for (int n = 0; n < 5; ++n) {
    EnableEpisode(n, false);
    ShowEpisodeSymptoms(n, false);
  }
}

void TResumeWizard::ShowStresses(bool show) {
  LabStress->setVisible(show);
  MStresses->setVisible(show);
}

void TResumeWizard::ShowTherapyDetails(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(LabTherapyStage), static_cast<QWidget*>(CBTherapyStage),
                     static_cast<QWidget*>(LabPreparats), static_cast<QWidget*>(EPreparats),
                     static_cast<QWidget*>(LabPreparatsTime)})
    w->setVisible(show);
  for (size_t i = 0; i < EPreparatTimes.size(); ++i) {
    LabPreparatsTimes[i]->setVisible(show);
    EPreparatTimes[i]->setVisible(show);
  }
}

void TResumeWizard::ShowNightAwakeningTimes(bool show) { NightTimes->setVisible(show); }

void TResumeWizard::ShowDaySleepTimes(bool show) { DayTimes->setVisible(show); }

void TResumeWizard::ShowEpisodeSymptoms(int episode, bool show) {
  TEpisodeControls& e = Episodes[static_cast<size_t>(episode)];
  e.SymptomsLabel->setVisible(show);
  e.Symptoms->setVisible(show);
}

void TResumeWizard::EnableEpisode(int episode, bool enable) {
  TEpisodeControls& e = Episodes[static_cast<size_t>(episode)];
  for (QWidget* w : e.Enabled) w->setEnabled(enable);
  // The type returns to its first item whether the episode is switched on or off, so a newly
  // included episode starts as a single event, for which TResumeEpisode knows no end time.
  e.Type->setCurrentIndex(0);
  if (enable) e.Direction->setCurrentIndex(0);
}

// Finds the first included episode whose pressure is blank, warns, opens its tab and returns
// false. Episodes that are not ticked are skipped, and a pressure made up of spaces counts as
// blank.
bool TResumeWizard::CheckEpisodes() {
  for (int n = 0; n < 5; ++n) {
    TEpisodeControls& e = Episodes[static_cast<size_t>(n)];
    if (!e.Include->isChecked() || !e.Pressure->text().trimmed().isEmpty()) continue;
    AppMessageBox(this, QStringLiteral("Не заполнены ключевые пункты."), QStringLiteral("Внимание!"), MB_ICONWARNING);
    PageControlE->setCurrentIndex(n);
    e.Pressure->setFocus();
    return false;
  }
  return true;
}

// ---- The conclusion ----------------------------------------------------------------------------------

TResumeAnswers TResumeWizard::Answers() const {
  TResumeAnswers a;
  a.ExamCondition = Selected(CBExamCondition);
  a.Burden1 = Selected(CBPhysEmoBurdens1);
  a.Burden2 = Selected(CBPhysEmoBurdens2);
  a.Burden3 = Selected(CBPhysEmoBurdens3);
  // isHidden() asks whether the widget itself was hidden. isVisible() would not do: the answers
  // are read while the resume page is in front, and controls on a page that is not shown count as
  // invisible.
  a.StressVisible = !LabStress->isHidden();
  a.Stresses = MStresses->toPlainText();
  a.Antihyper = CBAntihyper->currentIndex();
  a.TherapyStage = Selected(CBTherapyStage);
  // An empty edit counts as 0 days; otherwise the float is rounded to the nearest whole number,
  // not cut off.
  a.AntihyperDays = SEAntihyperDays->IsEmpty() ? 0 : static_cast<int>(std::lround(SEAntihyperDays->GetValue()));
  a.MedicationVisible = !LabPreparats->isHidden();
  a.Medication = EPreparats->text();
  // Times the user did not touch stay empty; without the flag each of them would be reported as
  // "00:00".
  for (size_t i = 0; i < EPreparatTimes.size(); ++i)
    if (FIntakeEntered[i]) a.IntakeTimes[i] = TimeText(EPreparatTimes[i]);
  a.Transferability = Selected(CBExamTransferability);
  a.NightAwakening = Selected(CBAwakening_Night);
  a.NightTimesVisible = !NightTimes->isHidden();
  a.NightFrom = TimeText(EAwakening_Night_From);
  a.NightTo = TimeText(EAwakening_Night_To);
  a.DaySleep = Selected(CBSleepQual_Day);
  a.DayTimesVisible = !DayTimes->isHidden();
  a.DayFrom = TimeText(EAwakening_Day_From);
  a.DayTo = TimeText(EAwakening_Day_To);
  for (const QCheckBox* box : CBSympt)
    if (box->isChecked()) a.Symptoms << box->text();
  a.HumeralPalpation = Selected(CBHumeralPalpation);
  for (size_t n = 0; n < Episodes.size(); ++n) {
    const TEpisodeControls& c = Episodes[n];
    TResumeEpisode& e = a.Episodes[n];
    e.Included = c.Include->isChecked();
    // A type without a selection is treated like the first item.
    e.IsFirstType = c.Type->currentIndex() <= 0;
    e.TypeText = c.Type->currentText();
    e.DirectionText = c.Direction->currentText();
    e.Pressure = c.Pressure->text();
    e.From = TimeText(c.From);
    e.To = TimeText(c.To);
    e.HeartRate = c.HeartRate->IntValueTextWithEmptyString();
    e.Cause = Selected(c.Cause);
    e.SymptomsChoice = Selected(c.SymptomsInclude);
    e.SymptomsMemoVisible = !c.Symptoms->isHidden();
    e.SymptomsMemo = c.Symptoms->toPlainText();
  }
  a.Interpretation = Selected(CBClinicalFunctInterpret);
  a.PeriodVisible = !CBTimePeriod->isHidden();
  a.Period = CBTimePeriod->currentIndex() >= 0 ? CBTimePeriod->currentText() : QString();
  return a;
}

bool TResumeWizard::BuildResumeText() {
  // The namespace must be spelled out: inside the class the plain name finds this member, which
  // takes no arguments and hides the free function.
  const TResumeText text = pulvo::BuildResumeText(Answers(), CollectResumeFacts(FData));
  RtfToTextDocument(text.Paragraphs, *REResume->document());
  // False means that the builder stopped on the way; the paragraphs it had written are in the
  // editor all the same.
  return text.Complete;
}

// Runs on every change of the text and on entering the resume page. It counts the lines, stores
// the verdict in FCounterTooBig, colours the label and updates Next.
void TResumeWizard::UpdateLinesCounter() {
  const int lines = ConclusionLineCount(*REResume->document(), REResume->font());
  const int limit = FData.ResumeMaxLinesCount;
  // The limit itself is still allowed: with a limit of 40, 40 lines pass and 41 block Next.
  FCounterTooBig = lines > limit;
  QString text = QStringLiteral("Количество строк: ") + QString::number(lines) + QStringLiteral(" / ") +
                 QString::number(limit);
  if (FCounterTooBig) text += QStringLiteral(" - Заключение слишком большое!");
  LabSymbolsCounter->setText(text);
  QPalette palette = LabSymbolsCounter->palette();
  palette.setColor(QPalette::WindowText, FCounterTooBig ? QColor(Qt::red) : QColor(0, 128, 0));
  LabSymbolsCounter->setPalette(palette);
  // Has to come after the flag is set, since it opens or locks Next from it.
  UpdateButtons();
}

void TResumeWizard::Finish() {
  FData.Lines.clear();
  // Listeners are told first, while the dialog is still open and getResumeText() returns the
  // finished text; the result callback, which may be unset, and the closing follow.
  emit changeResumeEvent();
  if (FData.SetWizardResult) FData.SetWizardResult(true);
  close();
}

// Closes without the change signal and without calling SetWizardResult, so a caller gets no result
// from this path.
void TResumeWizard::Cancel() { close(); }

}  // namespace pulvo
