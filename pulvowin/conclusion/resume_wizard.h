// "Interpretation Creation Wizard": over five steps the physician answers questions about the conditions of
// the monitoring, therapy, sleep, symptoms, notable episodes and the clinical interpretation; the wizard
// then writes the formalised conclusion (resume_text.h) from the answers and the evaluated record, shows it
// for editing with a line counter, and on Finish hands it to the examination window. Its own texts on steps
// 1 to 5 and the conclusion are the system's Russian texts and are not translated.
#pragma once

#include "conclusion/resume_text.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTimeEdit;

namespace pulvo {

class TBPSpinEdit;

// What the caller hands to the wizard.
struct TResumeWizardSetupData {
  QStringList Lines;  // the conclusion in effect when the wizard started; dropped at Finish
  int32_t FileHandle = -1;
  int PatAge = 0;
  bool PatIsMale = false;
  QString Arm;      // empty when none is chosen
  QString Mangeta;  // empty when none is chosen
  int ResumeMaxLinesCount = 0;
  int ValidMeasCount_DAY = 0;
  int ValidMeasCount_Night = 0;
  int ValidMeasCount_ALL24 = 0;
  void* UserData = nullptr;
  // Called with true when the wizard ends with Finish.
  std::function<void(bool finished)> SetWizardResult;
};

// The record's facts that the conclusion quotes, read from the open record through the device library
// and the parameter catalogue.
TResumeFacts CollectResumeFacts(const TResumeWizardSetupData& data);

class TResumeWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TResumeWizard(QWidget* parent = nullptr);
  ~TResumeWizard() override;

  void SetupResumeWizard(const TResumeWizardSetupData& data);
  const TResumeWizardSetupData& SetupData() const { return FData; }
  // The text of the conclusion page, plain.
  QString getResumeText() const;

  // The pages in order.
  enum TPage { pgWelcome, pgParams1, pgParams2, pgParams3, pgParams4, pgParams5, pgResume, pgFinish };
  int CurrentPage() const;
  void GoToPage(int page);
  // The wizard's buttons.
  void Next();
  void Back();
  void Finish();
  void Cancel();

  // Rebuilds the conclusion page from the answers; false when the building stopped on the way.
  bool BuildResumeText();
  // The answers as the controls hold them.
  TResumeAnswers Answers() const;
  void UpdateLinesCounter();

  // ---- Step 1 ----
  QComboBox* CBExamCondition;
  QComboBox* CBPhysEmoBurdens1;
  QComboBox* CBPhysEmoBurdens2;
  QComboBox* CBPhysEmoBurdens3;
  QLabel* LabStress;
  QPlainTextEdit* MStresses;
  // ---- Step 2 ----
  QComboBox* CBAntihyper;
  QLabel* LabTherapyStage;
  QComboBox* CBTherapyStage;
  QLabel* LabAntihyperCancelDays;
  TBPSpinEdit* SEAntihyperDays;
  QLabel* LabPreparats;
  QLineEdit* EPreparats;
  QLabel* LabPreparatsTime;
  std::array<QLabel*, 5> LabPreparatsTimes{};
  std::array<QTimeEdit*, 5> EPreparatTimes{};
  QComboBox* CBExamTransferability;
  QComboBox* CBAwakening_Night;
  QWidget* NightTimes;
  QTimeEdit* EAwakening_Night_From;
  QTimeEdit* EAwakening_Night_To;
  // ---- Step 3 ----
  QComboBox* CBSleepQual_Day;
  QWidget* DayTimes;
  QTimeEdit* EAwakening_Day_From;
  QTimeEdit* EAwakening_Day_To;
  std::array<QCheckBox*, 7> CBSympt{};
  QComboBox* CBHumeralPalpation;
  // ---- Step 4: five episodes ----
  struct TEpisodeControls {
    QWidget* Sheet = nullptr;
    QComboBox* Type = nullptr;
    QComboBox* Direction = nullptr;
    QLineEdit* Pressure = nullptr;
    QComboBox* Cause = nullptr;
    QComboBox* SymptomsInclude = nullptr;
    QLabel* SymptomsLabel = nullptr;
    QPlainTextEdit* Symptoms = nullptr;
    TBPSpinEdit* HeartRate = nullptr;
    QTimeEdit* From = nullptr;
    QTimeEdit* To = nullptr;
    QCheckBox* Include = nullptr;
    QList<QWidget*> Enabled;  // what the include box enables
  };
  QTabWidget* PageControlE;
  std::array<TEpisodeControls, 5> Episodes;
  // ---- Step 5 ----
  QComboBox* CBClinicalFunctInterpret;
  QComboBox* CBTimePeriod;
  // ---- The conclusion page ----
  QTextEdit* REResume;
  QLabel* LabSymbolsCounter;
  QLabel* LabFinish;

  QPushButton* btnStart;
  QPushButton* btnLast;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnFinish;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

 signals:
  // Finish: the caller takes the text with getResumeText.
  void changeResumeEvent();
  // The wizard took (true) or lost (false) the keyboard: the examination window's keys rest meanwhile.
  void ActiveChanged(bool active);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* MakeWelcomePage();
  QWidget* MakeStep1();
  QWidget* MakeStep2();
  QWidget* MakeStep3();
  QWidget* MakeStep4();
  QWidget* MakeStep5();
  QWidget* MakeResumePage();
  QWidget* MakeFinishPage();
  void EnterPage(int page, int from);
  void UpdateButtons();
  void ResetParamsPages();
  void ShowStresses(bool show);
  void ShowTherapyDetails(bool show);
  void ShowNightAwakeningTimes(bool show);
  void ShowDaySleepTimes(bool show);
  void ShowEpisodeSymptoms(int episode, bool show);
  void EnableEpisode(int episode, bool enable);
  bool CheckEpisodes();

  QStackedWidget* FPages;
  QList<QLabel*> FTitles;
  TResumeWizardSetupData FData;
  bool IsPageParamsFirstTime = true;
  std::array<bool, 5> FIntakeEntered{};
  bool FCounterTooBig = false;
};

}  // namespace pulvo
