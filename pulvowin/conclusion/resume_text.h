// The formalised conclusion of a monitoring record, written from the answers of the interpretation wizard
// and from the evaluated record: nineteen paragraphs in a fixed order, each a label (bold, or bold and
// underlined) and a body. The sentences are the system's own Russian texts and are not translated.
#pragma once

#include "util/rtf_text.h"

#include <sfygox/sfygox_enums.h>

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace pulvo {

// ---- The wizard's captions and choices that the text quotes -----------------------------------------

namespace resume {

inline const QString kExamConditionLabel = QStringLiteral("Мониторирование проведено в условиях:");
inline const QString kBurdensLabel = QStringLiteral("Физические и эмоциональные нагрузки:");
inline const QString kAntihyperNone = QStringLiteral("при отсутствии антигипертензивной терапии");
inline const QString kAntihyperPresent = QStringLiteral("при наличии антигипертензивной терапии");
inline const QString kNightAwakeningLabel = QStringLiteral("Наличие ночных пробуждений:");
inline const QString kDaySleepLabel = QStringLiteral("Сон в дневные часы:");
inline const QString kFromLabel = QStringLiteral("с");
inline const QString kToLabel = QStringLiteral("по");
inline const QString kSymptomsLabel = QStringLiteral("Симптомы:");
inline const QString kPalpationLabel = QStringLiteral("Результаты пальпации плечевой артерии:");
inline const QString kPalpationResultLabel =
    QStringLiteral("существенная нерегулярность периферического пульса пальпаторно");
inline const QString kEpisodeLabel = QStringLiteral("Обращает на себя внимание:");
inline const QString kEpisodeBPLabel = QStringLiteral("АД");
inline const QString kEpisodeUpToLabel = QStringLiteral("до");
inline const QString kEpisodeBPUnitLabel = QStringLiteral("мм  рт.ст.");
inline const QString kEpisodeHRLabel = QStringLiteral("при ЧСС");
inline const QString kEpisodeHRUnitLabel = QStringLiteral("уд./мин");
inline const QString kEpisodeCauseLabel = QStringLiteral("что предположительно связанно с");
inline const QString kABPMDataLabel = QStringLiteral("По данным СМАД");

}  // namespace resume

// One episode of step 4; a choice that is not made is empty (no value).
struct TResumeEpisode {
  bool Included = false;
  bool IsFirstType = true;  // the type box shows its first item ("однократное"): no end time
  QString TypeText;
  QString DirectionText;
  QString Pressure;
  QString From, To;  // "HH:mm"
  QString HeartRate;  // as the edit shows it; empty when the edit is empty
  std::optional<QString> Cause;
  std::optional<QString> SymptomsChoice;
  bool SymptomsMemoVisible = false;
  QString SymptomsMemo;
};

// The answers of the wizard's steps 1 to 5, as the controls hold them. A drop-down list without a
// selection is an empty optional; times are "HH:mm".
struct TResumeAnswers {
  std::optional<QString> ExamCondition;
  std::optional<QString> Burden1, Burden2, Burden3;
  bool StressVisible = false;
  QString Stresses;

  int Antihyper = -1;  // 0 without therapy, 1 with it, -1 no selection
  std::optional<QString> TherapyStage;
  int AntihyperDays = 0;
  bool MedicationVisible = false;
  QString Medication;
  std::array<std::optional<QString>, 5> IntakeTimes;  // a time only where the user entered one

  std::optional<QString> Transferability;
  std::optional<QString> NightAwakening;
  bool NightTimesVisible = false;
  QString NightFrom, NightTo;
  std::optional<QString> DaySleep;
  bool DayTimesVisible = false;
  QString DayFrom, DayTo;
  QStringList Symptoms;  // the captions of the checked symptoms, in order
  std::optional<QString> HumeralPalpation;

  std::array<TResumeEpisode, 5> Episodes;

  std::optional<QString> Interpretation;
  bool PeriodVisible = false;
  QString Period;  // empty when the period box has no selection
};

// One value of the parameter catalogue as the text quotes it.
struct TResParamVal {
  QString ValueName;        // the value kind's short name, as "SYS"
  QString ParamConclusion;  // the conclusion word; "N/A" when there is none
  QString Value;            // the formatted value; "N/A" when not valid
  bool IsParamConclusionExists = false;
};

// What the text needs of the programming record.
struct TResumeMonitor {
  QString ShortType;
  bool Auscultatory = false;
  int ActiveFrom = 0, ActiveTo = 0;  // minutes of the day
  int ActiveInterval = 0, PassiveInterval = 0;
  int SpecialInterval = 0, SpecialFrom = 0, SpecialTo = 0;
};

// What the text needs of the evaluated record and of the examination window.
struct TResumeFacts {
  std::optional<TResumeMonitor> Monitor;  // none when the programming record cannot be read
  bool TestCorrectionValid = false;       // enabled and valid
  int TestCorrectionSys = 0, TestCorrectionDia = 0;
  int AdaptPeriodHours = 0;
  QString Arm, Mangeta;  // empty when not chosen
  int ValidMeasCount_DAY = 0, ValidMeasCount_Night = 0;
  std::function<TResParamVal(TParamId, TValue, TTimeArea)> ParamVal;
};

// The whole conclusion; Complete is false when the building stopped on the way (the paragraphs written
// so far are kept).
struct TResumeText {
  TRtfDocument Paragraphs;
  bool Complete = true;
};

TResumeText BuildResumeText(const TResumeAnswers& answers, const TResumeFacts& facts);

// The trimmed text with "." appended unless it is empty or already ends with one.
QString WithFinalPeriod(const QString& text);
// The text with "0" in front when it is exactly one character long and not blank.
QString TwoDigits(const QString& text);
// Minutes of the day as hours without a leading zero and two-digit minutes: 425 gives "7:05".
QString ResumeTimeText(int minutes);

}  // namespace pulvo
