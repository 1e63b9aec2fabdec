/*
 * Turns the wizard's answers and the collected facts into the paragraphs of the conclusion.
 * BuildResumeText runs through the sections in their fixed order, has small helpers word each one,
 * and gathers the results in a TResumeWriter. Answers left unset drop their paragraph, while
 * measured sections with too few valid measurements keep their label and show a fixed notice
 * instead. If the monitor data or the parameter lookup is absent, the text ends after the answers
 * and is marked incomplete.
 */
#include "conclusion/resume_text.h"

#include "records/minutes.h"
#include "util/translate.h"

namespace pulvo {

// Trims first, so a period before trailing blanks is not doubled; empty or blank text stays empty
// and gets no lone period.
QString WithFinalPeriod(const QString& text) {
  QString result = text.trimmed();
  if (!result.isEmpty() && !result.endsWith(u'.')) result += u'.';
  return result;
}

QString TwoDigits(const QString& text) {
  return text.size() == 1 && !text.trimmed().isEmpty() ? u'0' + text : text;
}

// Only the minutes are padded: five past seven gives 7:05, not 07:05.
QString ResumeTimeText(int minutes) {
  const TimeOfDay time = MinutesToTime(static_cast<int16_t>(minutes));
  return QString::number(time.hours().count()) + u':' + TwoDigits(QString::number(time.minutes().count()));
}

namespace {

enum class TMark { None, Bold, BoldUnderline };

class TResumeWriter {
 public:
  TRtfDocument Paragraphs;

  // One paragraph: the label (marked), the separator and the body.
  void Line(const QString& label, const QString& body, TMark mark = TMark::Bold,
            const QString& separator = QStringLiteral(" ")) {
    // The label and the body are separate runs, so the marking covers the label only; the
    // separator belongs to the unmarked body.
    TRtfParagraph paragraph;
    if (!label.isEmpty()) paragraph.Runs << TRtfRun{label, mark != TMark::None, mark == TMark::BoldUnderline};
    paragraph.Runs << TRtfRun{separator + body};
    Paragraphs << paragraph;
  }

  // A paragraph without marking whose text may hold line breaks: each starts a new paragraph.
  void PlainParagraphs(const QString& text) {
    // Splits at CR alone, the break that EpisodesText puts between entries.
    for (const QString& line : text.split(u'\r')) Paragraphs << TRtfParagraph{{TRtfRun{line}}};
  }
};

QString Choice(const std::optional<QString>& box) { return box.value_or(QString()); }

// The times are added only while their fields are visible, so values left in hidden fields stay
// out of the text.
QString TimesText(const QString& choice, bool timesVisible, const QString& from, const QString& to) {
  QString text = choice;
  if (timesVisible)
    text += u' ' + resume::kFromLabel + u' ' + from + u' ' + resume::kToLabel + u' ' + to;
  return WithFinalPeriod(text);
}

// Called only for Antihyper of 0 or more: 0 gives the fixed "none" wording, anything else the
// chosen stage.
QString TherapyText(const TResumeAnswers& a) {
  QString body = a.Antihyper == 0 ? resume::kAntihyperNone : Choice(a.TherapyStage);
  if (a.AntihyperDays > 0)
    body += QStringLiteral(", была отменена до мониторирования за ") + QString::number(a.AntihyperDays) +
            QStringLiteral(" сут.");
  // Closes the first sentence here, because the medication list that may follow starts a new one.
  body = WithFinalPeriod(body);
  if (a.MedicationVisible && !a.Medication.isEmpty()) {
    body += QStringLiteral(" Принимаемые препараты: ") + a.Medication + u'.';
    if (a.IntakeTimes[0]) body += QStringLiteral(" Время приема: ") + *a.IntakeTimes[0];
    for (size_t i = 1; i < a.IntakeTimes.size(); ++i)
      if (a.IntakeTimes[i]) body += QStringLiteral(", ") + *a.IntakeTimes[i];
  }
  // Ends the list of intake times; text already closed by a period is left as it is.
  return WithFinalPeriod(body);
}

// Compares the first five letters without regard to case; any other monitor type is returned
// unchanged. Both Pulvo wordings carry their own final period, so the caller adds none.
QString EquipmentText(const TResumeMonitor& m) {
  if (m.ShortType.left(5).toUpper() != u"PULVO") return m.ShortType;
  return m.Auscultatory ? QStringLiteral("Pulvo с осциллометрическим и аускультативным методом, с режимом "
                                         "сохранения информационных сигналов.")
                        : QStringLiteral("Pulvo с осциллометрическим методом, с режимом сохранения "
                                         "информационных сигналов.");
}

// Fills Latin marks in a Russian template. A day from 7:00 to 23:00 measured every 15 minutes,
// with 30 at night, gives "день (7:00 - 23:00) - 15, ночь - 30".
QString IntervalsText(const TResumeMonitor& m) {
  QString text = QStringLiteral("день (DF - DT) - DV, ночь - NV");
  // Each mark is replaced once, where it first stands.
  auto put = [&text](const QString& mark, const QString& value) {
    const qsizetype at = text.indexOf(mark);
    if (at >= 0) text.replace(at, mark.size(), value);
  };
  put(QStringLiteral("DF"), ResumeTimeText(m.ActiveFrom));
  put(QStringLiteral("DT"), ResumeTimeText(m.ActiveTo));
  put(QStringLiteral("DV"), QString::number(m.ActiveInterval));
  put(QStringLiteral("NV"), QString::number(m.PassiveInterval));
  // A zero interval, or a period that starts and ends at the same time, counts as no special
  // period.
  if (m.SpecialInterval != 0 && m.SpecialFrom != m.SpecialTo) {
    text += QStringLiteral(", спец. интервал (SF - ST) - SV");
    put(QStringLiteral("SF"), ResumeTimeText(m.SpecialFrom));
    put(QStringLiteral("ST"), ResumeTimeText(m.SpecialTo));
    put(QStringLiteral("SV"), QString::number(m.SpecialInterval));
  }
  return text;
}

QString ControlMeasurementsText(const TResumeFacts& f) {
  // Lower-cased because the phrase continues the line after its label.
  if (!f.TestCorrectionValid) return TranslateText("Test correction has not been done").toLower();
  return QStringLiteral("выявлено отличие от клинического АД (САД: ") + QString::number(f.TestCorrectionSys) +
         QStringLiteral(", ДАД: ") + QString::number(f.TestCorrectionDia) +
         QStringLiteral("), вследствие чего произведена коррекция данных монитора программными средствами");
}

QString AdaptationText(int hours) {
  if (hours < 1) return QStringLiteral("анализ проведен без учета эффекта «привыкания»");
  return QStringLiteral("анализ проведен с учетом эффекта «привыкания» (") + QString::number(hours) +
         QStringLiteral(" час.)");
}

// "SYS - <word>, DIA - <word>" of one parameter.
QString Pair(const TResumeFacts& f, TParamId param, TTimeArea area) {
  // Calls ParamVal unchecked, and an empty std::function would throw; BuildResumeText returns
  // before any Pair call if it is unset. The text shows the concluding words, not the numbers, so
  // a parameter without one appears as N/A.
  const TResParamVal sys = f.ParamVal(param, viSYS, area), dia = f.ParamVal(param, viDIA, area);
  return sys.ValueName + QStringLiteral(" - ") + sys.ParamConclusion + QStringLiteral(", ") + dia.ValueName +
         QStringLiteral(" - ") + dia.ParamConclusion;
}

// Ends in its own period, as PeriodBlock and AllDayText do, so the callers add none.
const QString kInsufficient = QStringLiteral("--- (недостаточно валидных измерений).");

QString PeriodBlock(const TResumeFacts& f, TTimeArea area, bool withLoad) {
  QString text = QStringLiteral("среднее значение ") + Pair(f, piAvgMean, area) + u';';
  if (withLoad)
    text += QStringLiteral(" нагрузка давлением по индексу времени для ") + Pair(f, piHyperTI, area) + u';';
  text += QStringLiteral(" вариабельность АД по показателю STD для ") + Pair(f, piAvgStd, area) + u'.';
  return text;
}

QString DayText(const TResumeFacts& f) {
  // Needs at least 14 valid daytime measurements; 13 still give the notice.
  return f.ValidMeasCount_DAY > 13 ? PeriodBlock(f, taDAY, true) : kInsufficient;
}

QString NightText(const TResumeFacts& f) {
  // Five valid night measurements give the mean and the variability, and the pressure load joins
  // them from six on.
  return f.ValidMeasCount_Night > 4 ? PeriodBlock(f, taNight, f.ValidMeasCount_Night > 5) : kInsufficient;
}

QString AllDayText(const TResumeFacts& f) {
  // Either 14 by day or 7 at night is enough. With 10 by day and 6 at night this shows the notice,
  // although NightText prints its full block.
  if (f.ValidMeasCount_DAY <= 13 && f.ValidMeasCount_Night <= 6) return kInsufficient;
  const TResParamVal sys = f.ParamVal(piAvgMean, viSYS, taALL24), dia = f.ParamVal(piAvgMean, viDIA, taALL24),
                     pp = f.ParamVal(piAvgMean, viPP, taALL24);
  // Unlike the day and night blocks, this prints the mean values themselves, and a concluding word
  // only for the third, viPP.
  return QStringLiteral("среднее значение ") + sys.ValueName + QStringLiteral(" - ") + sys.Value +
         QStringLiteral(", ") + dia.ValueName + QStringLiteral(" - ") + dia.Value + QStringLiteral(", ") +
         pp.ValueName + QStringLiteral(" - ") + pp.Value + QStringLiteral(" (") + pp.ParamConclusion +
         QStringLiteral(").");
}

QString EpisodeText(const TResumeEpisode& e) {
  QString text = u'(' + e.From;
  // An episode of the first type is given by its start time alone; the others show a range.
  if (!e.IsFirstType) text += QStringLiteral(" - ") + e.To;
  text += u')';
  text += u' ' + e.TypeText + u' ' + e.DirectionText + u' ' + resume::kEpisodeBPLabel + u' ' +
          resume::kEpisodeUpToLabel + u' ' + e.Pressure + u' ' + resume::kEpisodeBPUnitLabel;
  if (!e.HeartRate.isEmpty())
    text += QStringLiteral(", ") + resume::kEpisodeHRLabel + u' ' + e.HeartRate + u' ' + resume::kEpisodeHRUnitLabel;
  if (e.Cause) text += QStringLiteral(", ") + resume::kEpisodeCauseLabel + u' ' + *e.Cause;
  if (e.SymptomsChoice) text += QStringLiteral(", ") + *e.SymptomsChoice;
  if (e.SymptomsMemoVisible) text += QStringLiteral(": ") + e.SymptomsMemo;
  return text;
}

QString EpisodesText(const TResumeAnswers& a) {
  QString list;
  int number = 0;
  for (const TResumeEpisode& e : a.Episodes) {
    if (!e.Included) continue;
    ++number;
    // Numbers count included episodes only, so leaving out the second of three gives 1) and 2).
    // The first follows the label after a space; each later one starts with a CR, which
    // PlainParagraphs turns into a new paragraph.
    list += (number == 1 ? QStringLiteral(" ") : QStringLiteral("\r")) + QString::number(number) +
            QStringLiteral(") ") + WithFinalPeriod(EpisodeText(e));
  }
  return list;
}

}  // namespace

TResumeText BuildResumeText(const TResumeAnswers& a, const TResumeFacts& f) {
  TResumeWriter w;
  TResumeText result;
  if (a.ExamCondition) w.Line(resume::kExamConditionLabel, WithFinalPeriod(*a.ExamCondition));
  // All three burden answers must be set, otherwise the whole line is left out.
  if (a.Burden1 && a.Burden2 && a.Burden3) {
    QString body = *a.Burden1 + QStringLiteral(", ") + *a.Burden2 + QStringLiteral(", ") + *a.Burden3;
    if (a.StressVisible && !a.Stresses.isEmpty()) body += QStringLiteral(": ") + a.Stresses;
    w.Line(resume::kBurdensLabel, WithFinalPeriod(body));
  }
  // A negative Antihyper means the question has no answer, so no therapy line is written.
  if (a.Antihyper >= 0) w.Line(QStringLiteral("Антигипертензивная терапия:"), TherapyText(a));
  if (a.Transferability) w.Line(QStringLiteral("Переносимость исследования:"), WithFinalPeriod(*a.Transferability));
  if (a.NightAwakening)
    w.Line(resume::kNightAwakeningLabel, TimesText(*a.NightAwakening, a.NightTimesVisible, a.NightFrom, a.NightTo));
  if (a.DaySleep) w.Line(resume::kDaySleepLabel, TimesText(*a.DaySleep, a.DayTimesVisible, a.DayFrom, a.DayTo));
  if (!a.Symptoms.isEmpty()) w.Line(resume::kSymptomsLabel, WithFinalPeriod(a.Symptoms.join(QStringLiteral(", "))));

  // Without the programming record the text stops here; what is written stays for the user to edit.
  if (!f.Monitor || !f.ParamVal) {
    result.Paragraphs = w.Paragraphs;
    result.Complete = false;
    return result;
  }
  // From here on both Monitor and ParamVal are set, which the dereferences and parameter lookups
  // below rely on.
  w.Line(QStringLiteral("Примененная в исследовании аппаратура:"), EquipmentText(*f.Monitor));
  w.Line(QStringLiteral("Интервал между измерениями (в мин):"), WithFinalPeriod(IntervalsText(*f.Monitor)));
  if (!f.Arm.isEmpty() && !f.Mangeta.isEmpty())
    w.Line(QStringLiteral("Выбранная рука и размер манжеты:"),
           WithFinalPeriod(f.Arm.toLower() + QStringLiteral(", ") + f.Mangeta));
  if (a.HumeralPalpation)
    w.Line(resume::kPalpationLabel, WithFinalPeriod(resume::kPalpationResultLabel + u' ' + *a.HumeralPalpation));
  w.Line(QStringLiteral("Контрольные измерения:"), WithFinalPeriod(ControlMeasurementsText(f)));
  w.Line(QStringLiteral("Комментарии по результатам обработки данных СМАД:"),
         WithFinalPeriod(AdaptationText(f.AdaptPeriodHours)));
  w.Line(QStringLiteral("Показатели в дневные часы:"), DayText(f), TMark::BoldUnderline);
  w.Line(QStringLiteral("Показатели в ночные часы:"), NightText(f), TMark::BoldUnderline);
  // The label begins with a Latin "C", as the system has always written it.
  if (f.ValidMeasCount_Night > 5)
    w.Line(QStringLiteral("Cтепень ночного снижения АД"), Pair(f, piCNC, taALL24) + u'.', TMark::BoldUnderline,
           QStringLiteral(": "));
  w.Line(QStringLiteral("Показатели за сутки:"), AllDayText(f), TMark::BoldUnderline);
  const QString episodes = EpisodesText(a);
  // With no episode included the list is empty, and the check keeps a bare label out of the text.
  if (!episodes.trimmed().isEmpty()) w.PlainParagraphs(resume::kEpisodeLabel + episodes);
  if (a.Interpretation) {
    // The interpretation goes in as given, with no trimming and no added period; the period in
    // parentheses follows only while its field is visible.
    QString body = *a.Interpretation;
    if (a.PeriodVisible) body += QStringLiteral(" (") + a.Period + u')';
    w.Line(resume::kABPMDataLabel, body, TMark::BoldUnderline);
  }
  result.Paragraphs = w.Paragraphs;
  return result;
}

}  // namespace pulvo
