// The conclusion text: every paragraph from the answers and the record's facts, with the reading-count
// thresholds, the therapy, interval and episode wording, and the marks of the labels.
#include "conclusion/resume_text.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

// A record whose every parameter answers with recognisable texts: the conclusion word names the
// parameter, value kind and area, the value is their sum.
TResumeFacts Facts(int day, int night) {
  // Day and night start and the special period are minutes from midnight; 15 and 30 are the day
  // and night intervals in minutes. The zeros at the end mean no special interval.
  TResumeFacts f;
  f.Monitor = TResumeMonitor{QStringLiteral("PULVO-03"), false, 7 * 60, 23 * 60, 15, 30, 0, 0, 0};
  f.AdaptPeriodHours = 0;
  f.ValidMeasCount_DAY = day;
  f.ValidMeasCount_Night = night;
  // Codes its three arguments into the answer, so a swapped parameter, value kind or area shows up
  // in the text. The SYS mean by day (4, 1, 1) gives the word "c4.1.1" and the value 411. The
  // value kind and area are single digits, so the sums stay distinct.
  f.ParamVal = [](TParamId p, TValue v, TTimeArea a) {
    static const char* names[] = {"ALL", "SYS", "DIA", "MBP", "PP"};
    return TResParamVal{QString::fromLatin1(names[v]), QStringLiteral("c%1.%2.%3").arg(p).arg(v).arg(a),
                        QString::number(100 * p + 10 * v + a), true};
  };
  return f;
}

// One entry per paragraph with its runs joined. Bold and underline are lost here, so tests of the
// marks go through Paragraphs instead.
QStringList Lines(const TResumeText& text) {
  QStringList lines;
  for (const TRtfParagraph& p : text.Paragraphs) lines << p.PlainText();
  return lines;
}

// Gives the first paragraph with this beginning, or an empty string when there is none. The tests
// use the empty result to check that a paragraph was left out.
QString LineStarting(const TResumeText& text, const QString& head) {
  for (const QString& line : Lines(text))
    if (line.startsWith(head)) return line;
  return QString();
}

const QString kDay = QStringLiteral("Показатели в дневные часы:");
const QString kNight = QStringLiteral("Показатели в ночные часы:");
const QString kAllDay = QStringLiteral("Показатели за сутки:");
// No colon here, unlike the labels above: the marked run ends before it, and the colon opens the
// plain body. The test of the marks compares the head run with exactly this text.
const QString kFall = QStringLiteral("Cтепень ночного снижения АД");
const QString kShort = QStringLiteral("--- (недостаточно валидных измерений).");

// piAvgMean 4, piAvgStd 5, piHyperTI 11, piCNC 17; SYS 1, DIA 2; areas 0 24 h, 1 day, 2 night.
TEST(ResumeText, ReadingCountsDecideThePeriodBlocks) {
  // The three sentences of a full block: mean (4), load by the time index (11) and variability
  // (5). The last digit, 1, is the day area.
  const QString dayFull = kDay + QStringLiteral(" среднее значение SYS - c4.1.1, DIA - c4.2.1; нагрузка давлением по "
                                                "индексу времени для SYS - c11.1.1, DIA - c11.2.1; вариабельность "
                                                "АД по показателю STD для SYS - c5.1.1, DIA - c5.2.1.");
  // Same as the full night block but without the load sentence, which needs one more reading than
  // the mean and the variability.
  const QString nightNoLoad = kNight + QStringLiteral(" среднее значение SYS - c4.1.2, DIA - c4.2.2; "
                                                      "вариабельность АД по показателю STD для SYS - c5.1.2, "
                                                      "DIA - c5.2.2.");
  const QString nightFull = kNight + QStringLiteral(" среднее значение SYS - c4.1.2, DIA - c4.2.2; нагрузка давлением "
                                                    "по индексу времени для SYS - c11.1.2, DIA - c11.2.2; "
                                                    "вариабельность АД по показателю STD для SYS - c5.1.2, "
                                                    "DIA - c5.2.2.");
  // Its own paragraph, asked for the 24-hour area (0) although it is the night readings that
  // decide whether it appears.
  const QString fall = kFall + QStringLiteral(": SYS - c17.1.0, DIA - c17.2.0.");
  // SYS and DIA are quoted as values alone, PP as value and word. 410 is 100 * 4 + 10 * 1 + 0, and
  // PP, value kind 4, gives 440 and c4.4.0.
  const QString allDay = kAllDay + QStringLiteral(" среднее значение SYS - 410, DIA - 420, PP - 440 (c4.4.0).");
  struct Case {
    int day, night;
    QString dayLine, nightLine, fallLine, allDayLine;
    const char* why;
  };
  // The rows sit on both sides of each threshold. The day block needs 14 readings (13 is short),
  // the night block 5 (4 is short), the night load and the fall 6 (5 has neither). The 24 hours
  // need 14 by day or 7 by night, not a total: 13 and 6 make 19 and are short, while 2 and 7 make
  // 9 and are enough.
  const Case cases[] = {
      {14, 0, dayFull, kNight + u' ' + kShort, {}, allDay, "14 day readings: full day block and the 24 hours"},
      {13, 6, kDay + u' ' + kShort, nightFull, fall, kAllDay + u' ' + kShort, "13 and 6: too few for 24 hours"},
      {13, 4, kDay + u' ' + kShort, kNight + u' ' + kShort, {}, kAllDay + u' ' + kShort, "4 night readings"},
      {0, 5, kDay + u' ' + kShort, nightNoLoad, {}, kAllDay + u' ' + kShort, "5: no load sentence, no fall"},
      {2, 7, kDay + u' ' + kShort, nightFull, fall, allDay, "7 night readings give the 24 hours"},
  };
  for (const Case& c : cases) {
    const TResumeText text = BuildResumeText({}, Facts(c.day, c.night));
    // Too few readings shorten a block but do not stop the building: the text still counts as
    // complete.
    EXPECT_TRUE(text.Complete) << c.why;
    EXPECT_EQ(LineStarting(text, kDay), c.dayLine) << c.why;
    EXPECT_EQ(LineStarting(text, kNight), c.nightLine) << c.why;
    // An empty expectation means that the paragraph must be absent; unlike the other blocks, the
    // fall gets no "not enough readings" line.
    EXPECT_EQ(LineStarting(text, kFall), c.fallLine) << c.why;
    EXPECT_EQ(LineStarting(text, kAllDay), c.allDayLine) << c.why;
  }
}

TEST(ResumeText, TherapyIsWordedFromItsChoices) {
  const QString label = QStringLiteral("Антигипертензивная терапия: ");
  // Each row fills in just the answers it is about; the rest keep the defaults of TResumeAnswers.
  struct Case {
    std::function<void(TResumeAnswers&)> answer;
    QString line;
    const char* why;
  };
  const Case cases[] = {
      {[](TResumeAnswers& a) { a.Antihyper = 0; },
       label + QStringLiteral("при отсутствии антигипертензивной терапии."), "no therapy: item 0 and a period"},
      {[](TResumeAnswers& a) {
         // The text ends in the abbreviation "сут.", whose period also closes the sentence.
         a.Antihyper = 1;
         a.TherapyStage = QStringLiteral("на этапе подбора");
         a.AntihyperDays = 3;
       },
       label + QStringLiteral("на этапе подбора, была отменена до мониторирования за 3 сут."),
       "withdrawal: no second period"},
      {[](TResumeAnswers& a) {
         // Slots 0 and 2 are filled and slot 1 is empty: the gap is skipped, leaving one comma
         // between the two times. The medication gets a period of its own before the times start.
         a.Antihyper = 1;
         a.TherapyStage = QStringLiteral("при поступлении");
         a.MedicationVisible = true;
         a.Medication = QStringLiteral("эналаприл");
         a.IntakeTimes[0] = QStringLiteral("08:00");
         a.IntakeTimes[2] = QStringLiteral("20:00");
       },
       label + QStringLiteral("при поступлении. Принимаемые препараты: эналаприл. Время приема: 08:00, 20:00."),
       "medication with two intake times"},
      {[](TResumeAnswers& a) {
         a.Antihyper = 1;
         a.TherapyStage = QStringLiteral("при поступлении");
         a.MedicationVisible = true;
         a.Medication = QStringLiteral("X");
         a.IntakeTimes[1] = QStringLiteral("09:30");
       },
       label + QStringLiteral("при поступлении. Принимаемые препараты: X., 09:30."),
       "a second time without a first has no label"},
      {[](TResumeAnswers& a) {
         // The field still holds a text, but the visibility flag decides, so the sentence ends
         // right after the stage.
         a.Antihyper = 1;
         a.TherapyStage = QStringLiteral("при поступлении");
         a.MedicationVisible = false;
         a.Medication = QStringLiteral("X");
       },
       label + QStringLiteral("при поступлении."), "hidden medication field is not quoted"},
  };
  for (const Case& c : cases) {
    // Fresh answers for each row, so that nothing set by an earlier row leaks into the next.
    TResumeAnswers a;
    c.answer(a);
    // The label is trimmed for the search only. The paragraph is then found even if nothing
    // follows the colon, and a failure shows the real line instead of an empty one.
    EXPECT_EQ(LineStarting(BuildResumeText(a, Facts(20, 8)), label.trimmed()), c.line) << c.why;
  }
}

TEST(ResumeText, EquipmentAndIntervalsComeFromTheProgrammingRecord) {
  struct Case {
    TResumeMonitor monitor;
    QString equipment, intervals;
    const char* why;
  };
  // The names "Pulvo-03" and "PULVO" both give the long description, so neither letter case nor
  // the suffix matters; a foreign name is quoted as it is. The special interval needs a length
  // other than 0 and a start that differs from its end: the first row fails the one (0), the
  // second the other (12:00 to 12:00), and the third, 10 minutes from 720 to 840, is written as
  // 12:00 - 14:00.
  const Case cases[] = {
      {{QStringLiteral("Pulvo-03"), true, 7 * 60 + 5, 22 * 60, 15, 30, 0, 600, 720},
       QStringLiteral("Pulvo с осциллометрическим и аускультативным методом, с режимом сохранения информационных "
                      "сигналов."),
       QStringLiteral("день (7:05 - 22:00) - 15, ночь - 30."), "auscultatory; special interval 0 adds nothing"},
      {{QStringLiteral("PULVO"), false, 6 * 60, 21 * 60 + 30, 20, 40, 10, 12 * 60, 12 * 60},
       QStringLiteral("Pulvo с осциллометрическим методом, с режимом сохранения информационных сигналов."),
       QStringLiteral("день (6:00 - 21:30) - 20, ночь - 40."), "a special period whose start is its end adds nothing"},
      {{QStringLiteral("Other monitor"), false, 7 * 60, 23 * 60, 15, 30, 10, 12 * 60, 14 * 60},
       QStringLiteral("Other monitor"),
       QStringLiteral("день (7:00 - 23:00) - 15, ночь - 30, спец. интервал (12:00 - 14:00) - 10."),
       "another monitor by its name alone, no period; the special interval"},
  };
  for (const Case& c : cases) {
    TResumeFacts f = Facts(20, 8);
    // Replaces the whole programming record from Facts; the reading counts stay, so the rest of
    // the text is built as usual.
    f.Monitor = c.monitor;
    const TResumeText text = BuildResumeText({}, f);
    EXPECT_EQ(LineStarting(text, QStringLiteral("Примененная")),
              QStringLiteral("Примененная в исследовании аппаратура: ") + c.equipment)
        << c.why;
    EXPECT_EQ(LineStarting(text, QStringLiteral("Интервал")),
              QStringLiteral("Интервал между измерениями (в мин): ") + c.intervals)
        << c.why;
  }
}

TEST(ResumeText, CorrectionAndHabituationSentences) {
  // Facts sets no correction and an adaptation period of 0 hours, which gives the negative wording
  // of both sentences first. The same record is then changed for the positive one.
  TResumeFacts f = Facts(20, 8);
  EXPECT_EQ(LineStarting(BuildResumeText({}, f), QStringLiteral("Контрольные")),
            QStringLiteral("Контрольные измерения: test correction has not been done."));
  EXPECT_EQ(LineStarting(BuildResumeText({}, f), QStringLiteral("Комментарии")),
            QStringLiteral("Комментарии по результатам обработки данных СМАД: анализ проведен без учета эффекта "
                           "«привыкания»."));
  f.TestCorrectionValid = true;
  // The differences are quoted with their sign as stored: a minus is kept and a positive number
  // gets no plus.
  f.TestCorrectionSys = -7;
  f.TestCorrectionDia = 4;
  // The hours choose the wording as well as being quoted: 0 gives "без учета", 2 gives "с учетом"
  // and "(2 час.)".
  f.AdaptPeriodHours = 2;
  const TResumeText text = BuildResumeText({}, f);
  EXPECT_EQ(LineStarting(text, QStringLiteral("Контрольные")),
            QStringLiteral("Контрольные измерения: выявлено отличие от клинического АД (САД: -7, ДАД: 4), вследствие "
                           "чего произведена коррекция данных монитора программными средствами."));
  EXPECT_EQ(LineStarting(text, QStringLiteral("Комментарии")),
            QStringLiteral("Комментарии по результатам обработки данных СМАД: анализ проведен с учетом эффекта "
                           "«привыкания» (2 час.)."));
}

// Fills both times whatever the type, so that it is the wording that has to choose: the first type
// quotes the start alone, "(10:00)", the other the span, "(10:00 - 11:30)".
TResumeEpisode Episode(bool firstType) {
  TResumeEpisode e;
  e.Included = true;
  e.IsFirstType = firstType;
  e.TypeText = firstType ? QStringLiteral("однократное") : QStringLiteral("эпизод");
  e.DirectionText = QStringLiteral("повышен.");
  e.Pressure = QStringLiteral("180/100");
  e.From = QStringLiteral("10:00");
  e.To = QStringLiteral("11:30");
  e.HeartRate = QStringLiteral("100");
  return e;
}

TEST(ResumeText, IncludedEpisodesAreNumberedEachOnItsOwnParagraph) {
  TResumeAnswers a;
  // Slots 1 and 3 of the five are used, yet the text numbers them 1) and 2): the numbers count the
  // included episodes, not the slots.
  a.Episodes[1] = Episode(true);
  a.Episodes[1].Cause = QStringLiteral("физической нагрузкой");
  a.Episodes[3] = Episode(false);
  // Without a heart rate its whole phrase goes, not just the number.
  a.Episodes[3].HeartRate.clear();
  a.Episodes[3].SymptomsChoice = QStringLiteral("с наличием симптоматики");
  // The memo is quoted after the symptoms choice, behind a colon, and takes part only while its
  // field is visible.
  a.Episodes[3].SymptomsMemoVisible = true;
  a.Episodes[3].SymptomsMemo = QStringLiteral("головная боль");
  const QStringList lines = Lines(BuildResumeText(a, Facts(20, 8)));
  // The label stands in the paragraph of the first episode; the second follows in a paragraph
  // without one and is therefore looked up by position. The match is exact, down to the two spaces
  // in "мм  рт.ст.".
  const qsizetype at = lines.indexOf(
      QStringLiteral("Обращает на себя внимание: 1) (10:00) однократное повышен. АД до 180/100 мм  рт.ст., при ЧСС "
                     "100 уд./мин, что предположительно связанно с физической нагрузкой."));
  ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
  // value() gives an empty string past the end, so a missing second paragraph fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(lines.value(at + 1), QStringLiteral("2) (10:00 - 11:30) эпизод повышен. АД до 180/100 мм  рт.ст., с наличием "
                                                "симптоматики: головная боль."));

  EXPECT_EQ(LineStarting(BuildResumeText({}, Facts(20, 8)), QStringLiteral("Обращает")), QString())
      << "no episode included: no paragraph";
}

TEST(ResumeText, LabelsAreMarkedAndTheOrderIsFixed) {
  TResumeAnswers a;
  a.ExamCondition = QStringLiteral("амбулаторных");
  a.Burden1 = QStringLiteral("b1");
  a.Burden2 = QStringLiteral("b2");
  // The detail typed for the stresses is joined to this last burden with a colon, since
  // StressVisible is set; the burdens themselves are joined with commas.
  a.Burden3 = QStringLiteral("наличием эмоциональных прессорных факторов");
  a.StressVisible = true;
  a.Stresses = QStringLiteral("экзамен");
  a.Transferability = QStringLiteral("с хорошей переносимостью");
  a.NightAwakening = QStringLiteral("с ночными пробуждениями в периоде");
  a.NightTimesVisible = true;
  a.NightFrom = QStringLiteral("02:00");
  a.NightTo = QStringLiteral("03:00");
  a.DaySleep = QStringLiteral("с отсутствием дневного сна");
  a.Symptoms = {QStringLiteral("головная боль"), QStringLiteral("слабость в дневные часы")};
  a.HumeralPalpation = QStringLiteral("невыявлена");
  a.Interpretation = QStringLiteral("регистрируется артериальная гипотония");
  a.PeriodVisible = true;
  // The period box is visible but nothing is chosen in it, the state a user leaves by not
  // answering.
  a.Period = QString();
  // Eight night readings are above the threshold of 6, so the paragraph on the nocturnal fall
  // appears and is part of the count below.
  TResumeFacts f = Facts(20, 8);
  // The arm is put into lower case within the sentence ("right"), while the cuff size is quoted
  // unchanged ("Adult Small").
  f.Arm = QStringLiteral("Right");
  f.Mangeta = QStringLiteral("Adult Small");
  const TResumeText text = BuildResumeText(a, f);
  const QStringList expected = {
      QStringLiteral("Мониторирование проведено в условиях: амбулаторных."),
      QStringLiteral("Физические и эмоциональные нагрузки: b1, b2, наличием эмоциональных прессорных факторов: "
                     "экзамен."),
      QStringLiteral("Переносимость исследования: с хорошей переносимостью."),
      QStringLiteral("Наличие ночных пробуждений: с ночными пробуждениями в периоде с 02:00 по 03:00."),
      QStringLiteral("Сон в дневные часы: с отсутствием дневного сна."),
      QStringLiteral("Симптомы: головная боль, слабость в дневные часы."),
      QStringLiteral("Примененная в исследовании аппаратура: Pulvo с осциллометрическим методом, с режимом "
                     "сохранения информационных сигналов."),
      QStringLiteral("Интервал между измерениями (в мин): день (7:00 - 23:00) - 15, ночь - 30."),
      QStringLiteral("Выбранная рука и размер манжеты: right, Adult Small."),
      QStringLiteral("Результаты пальпации плечевой артерии: существенная нерегулярность периферического пульса "
                     "пальпаторно невыявлена."),
  };
  const QStringList lines = Lines(text);
  // Then the control measurements, comments, day, night, nocturnal fall, 24 hours and interpretation.
  ASSERT_EQ(lines.size(), expected.size() + 7);
  // Compared as one list, so a paragraph in the wrong place fails as surely as a wrong text.
  EXPECT_EQ(lines.mid(0, expected.size()), expected);
  EXPECT_EQ(lines.last(), QStringLiteral("По данным СМАД регистрируется артериальная гипотония ()"))
      << "a visible period box without a selection gives empty brackets, no final period";

  // Every label bold; the four result blocks and the interpretation also underlined.
  for (const TRtfParagraph& p : text.Paragraphs) {
    // Stops before first() would be called on an empty list.
    ASSERT_FALSE(p.Runs.isEmpty());
    const TRtfRun& head = p.Runs.first();
    EXPECT_TRUE(head.Bold) << head.Text.toStdString();
    // The first test covers the day, night and 24-hour labels, which share their first word; the
    // fall and the interpretation have labels of their own.
    const bool underlined = head.Text.startsWith(QStringLiteral("Показатели")) || head.Text == kFall ||
                            head.Text == QStringLiteral("По данным СМАД");
    EXPECT_EQ(head.Underline, underlined) << head.Text.toStdString();
    // As the head run must be bold and the last must not, a paragraph needs at least two runs to
    // pass.
    EXPECT_FALSE(p.Runs.last().Bold) << "the body is plain";
  }
}

TEST(ResumeText, WithoutTheProgrammingRecordTheTextStopsAtTheEquipment) {
  TResumeAnswers a;
  a.ExamCondition = QStringLiteral("госпитальных");
  TResumeFacts f = Facts(20, 8);
  // The programming record is optional, and this is the state in which none could be read.
  f.Monitor.reset();
  const TResumeText text = BuildResumeText(a, f);
  EXPECT_FALSE(text.Complete);
  // The one answered question is worded; the unanswered ones leave no paragraph. Nothing from the
  // equipment on is written, not even the result blocks, although 20 and 8 readings would be
  // enough for them. A caller must look at Complete to tell this from a finished text.
  EXPECT_EQ(Lines(text), QStringList{QStringLiteral("Мониторирование проведено в условиях: госпитальных.")});
}

TEST(ResumeText, SmallHelpers) {
  struct Case {
    QString in, withPeriod, twoDigits;
  };
  // WithFinalPeriod trims, then adds a period unless one is there; what is empty after trimming
  // stays empty, so a blank answer never becomes a lone period. TwoDigits pads a single digit ("5"
  // to "05") and returns the rest untouched, the single space and the outer spaces included.
  const Case cases[] = {
      {QStringLiteral(" text "), QStringLiteral("text."), QStringLiteral(" text ")},
      {QStringLiteral("done."), QStringLiteral("done."), QStringLiteral("done.")},
      {QString(), QString(), QString()},
      {QStringLiteral("5"), QStringLiteral("5."), QStringLiteral("05")},
      {QStringLiteral(" "), QString(), QStringLiteral(" ")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithFinalPeriod(c.in), c.withPeriod) << c.in.toStdString();
    EXPECT_EQ(TwoDigits(c.in), c.twoDigits) << c.in.toStdString();
  }
  // 425 minutes are 7 hours and 5 minutes: the minutes are padded to two digits, the hour is not.
  EXPECT_EQ(ResumeTimeText(7 * 60 + 5), QStringLiteral("7:05"));
  // 1470 minutes run past midnight and wrap round the 1440 of a day, leaving 30.
  EXPECT_EQ(ResumeTimeText(1440 + 30), QStringLiteral("0:30"));
}

}  // namespace
}  // namespace pulvo
