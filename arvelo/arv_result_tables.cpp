/*
 * Turns the medians of the open exam into table cells and text lines, each cell carrying its own
 * colour. MedianText and ValueColor both ask GetCalculatedValue whether a median is valid, so a
 * cell's text and colour agree about a missing value. AIx at a heart rate of 75 takes another
 * route: it is calculated from the collection of readings and formatted by the parameter manager.
 * The builders keep nothing between calls; each reads the exam anew, so a table is as old as the
 * call that made it.
 */
#include "arv_result_tables.h"

#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

namespace pulvo {
namespace {

constexpr int kLabelWidth = 400;
constexpr int kValueWidth = 151;

// The order here is the order of the rows: entry i lands in row i + 1 below the header, so viPWVao
// at index 6 is row 7. KindTable gets the count from std::size, so the table grows with the list.
const TValue kStiffnessValues[] = {viSYS,   viDIA, viMBP,  viPP,   viHRT,    viRWTT, viPWVao,
                                   viAIx,   vidPdt, viSsys, viSdia, viCAVIao, viIE};
const TValue kCentralValues[] = {viSYSao, viDIAao, viMBPao, viPPao, viAIxao, viPPA, viED, viSEVR};
const TValue kAgeValues[] = {viSYS, viDIA, viSYSao, viDIAao, viAIx, viPPA};

// Compares with SFX_FALSE only, so the result does not depend on which value the library uses for
// true.
bool IsTrue(bool16 v) { return v != SFX_FALSE; }

QString Unit(TValue value) { return TranslateText(ValueUnits[value]); }

// A table of a header row and one row per kind: label, median and the median's colour.
TResultTable KindTable(TArvInfo& arv, TArvMeasMode mode, TArvSide side, const TValue* kinds, int count) {
  TResultTable t(count + 1, {kLabelWidth, kValueWidth}, 1, 1);
  t.SetText(1, 0, TranslateText("Median value"));
  for (int i = 0; i < count; ++i) {
    t.SetText(0, i + 1, ValueRowLabel(kinds[i]));
    t.SetText(1, i + 1, MedianText(arv, mode, side, kinds[i]));
    t.Cell(1, i + 1).Color = ValueColor(arv, mode, side, kinds[i]);
  }
  return t;
}

// The AIx75 of the collection as the catalogue writes it.
bool AIx75(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TBPParamValues& v) {
  // v counts only when this returns true; the callers here show or treat false as a missing value.
  return arv.CalcMean_75(arv.GetValueResultCollections(mode, side), viAIx, v);
}

}  // namespace

TResultTable::TResultTable(int rows, const std::vector<int>& columnWidths, int fixedRows, int fixedCols)
    : FWidths(columnWidths), FFixedRows(fixedRows), FFixedCols(fixedCols) {
  // The cells must exist before the loop below colours them, because Cell() indexes without a
  // range check. A cell in either a fixed row or a fixed column turns grey, the corner included;
  // the others keep the default colour.
  FCells.assign(static_cast<size_t>(rows), std::vector<TResultCell>(columnWidths.size()));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < ColCount(); ++c)
      if (r < fixedRows || c < fixedCols) Cell(c, r).Color = kFixedColor;
}

// row runs from 0 to RowCount(), where RowCount() appends. FFixedRows is left alone, so a body row
// has to go in below the header. References taken from Cell() earlier may dangle afterwards, since
// the rows can move in memory.
void TResultTable::InsertRow(int row) {
  std::vector<TResultCell> cells(FWidths.size());
  for (int c = 0; c < FFixedCols && c < ColCount(); ++c) cells[static_cast<size_t>(c)].Color = kFixedColor;
  FCells.insert(FCells.begin() + row, cells);
}

QString ValueRowLabel(TValue value) {
  QString label = TranslateText(ValueShortNames[value]);
  // The untranslated unit decides whether there is a unit at all, so a kind without one gets no
  // trailing comma.
  if (ValueUnits[value][0] != '\0') label += QStringLiteral(", ") + Unit(value);
  return label;
}

QString MedianText(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TValue value) {
  const TMeasValue v = arv.GetCalculatedValue(mode, side, value);
  // Validity decides, not the number: a valid 0 is printed as a value.
  return v.IsValueValid ? FormatParamValue(value, v.MeasValue) : QString::fromLatin1(kMissingText);
}

QColor ValueColor(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TValue value) {
  // Missing is settled first, so repeatability is asked only of a median that exists.
  if (!arv.GetCalculatedValue(mode, side, value).IsValueValid) return kMissingColor;
  return arv.GetQuantumSatis(mode, side, value) ? kRepeatableColor : kNotRepeatableColor;
}

QString AIx75Unit() {
  return TranslateText("%") + QStringLiteral(", ") + TranslateText("Set to") + u' ' + TranslateText("HR") +
         QStringLiteral("=75") + u' ' + TranslateText("Beats/min");
}

QString AIx75Label() { return TranslateText(ValueShortNames[viAIx]) + QStringLiteral(", ") + AIx75Unit(); }

TResultTable StiffnessTable1(TArvInfo& arv, TArvSide side, TArvMeasMode mode) {
  const int32_t h = arv.KVFFileHandler();
  if (h > 0) {
    // Both steps come before the medians are read, and each is skipped when the library reports it
    // done. Without an open file the table is still built from what arv gives.
    if (!IsTrue(::ExamEvaluated(h))) ::EvaluateExam(h);
    if (!IsTrue(::ExtParamsCalculated(h))) ::CalcExtParams(h);
  }
  return KindTable(arv, mode, side, kStiffnessValues, static_cast<int>(std::size(kStiffnessValues)));
}

TResultTable StiffnessTable2(TArvInfo& arv, TArvSide side, TArvMeasMode mode) {
  // No fixed row: this table has no header, and its three rows start at index 0.
  TResultTable t(3, {kLabelWidth, 150, 201}, 0, 1);
  const auto row = [&](int r, const QString& label, TValue value, const QString& unit, QString (*classText)(double)) {
    t.SetText(0, r, label);
    const TMeasValue v = arv.GetCalculatedValue(mode, side, value);
    const QColor color = ValueColor(arv, mode, side, value);
    // Coloured before the validity test, so the early return below leaves a missing row in the
    // missing colour.
    t.Cell(1, r).Color = t.Cell(2, r).Color = color;
    if (!v.IsValueValid) {
      t.SetText(1, r, QString::fromLatin1(kMissingText));
      t.SetText(2, r, QString::fromLatin1(kMissingText));
      return;
    }
    t.SetText(1, r, FormatParamValue(value, v.MeasValue) + QStringLiteral(", ") + unit);
    t.SetText(2, r, classText(v.MeasValue));
  };
  row(0, TranslateText("Pulse Pressure"), viPP, TranslateText("mmHg"), PPClassText);
  row(1, TranslateText(ValueShortNames[viPWVao]), viPWVao, TranslateText("m/s"), PWVClassText);

  t.SetText(0, 2, AIx75Label());
  TBPParamValues aix;
  // This row cannot go through the lambda above, since its value and class text come ready from
  // the parameter manager. Its colour is judged by plain viAIx.
  if (AIx75(arv, mode, side, aix)) {
    t.SetText(1, 2, BPParamManager().ValueToStr(aix, QStringLiteral("-")));
    t.SetText(2, 2, aix.ParamConclusion + aix.ParamBoundary);
    t.Cell(1, 2).Color = t.Cell(2, 2).Color = ValueColor(arv, mode, side, viAIx);
  } else {
    t.SetText(1, 2, QString::fromLatin1(kMissingText));
    t.SetText(2, 2, QString::fromLatin1(kMissingText));
    t.Cell(1, 2).Color = t.Cell(2, 2).Color = kMissingColor;
  }
  return t;
}

bool CentralHemoTable(TArvInfo& arv, TArvMeasMode mode, TArvSide side, TResultTable& table) {
  const int reading = arv.GetValueMeasNum(mode, side, viSYS);
  // The order matters: WaveExist is reached only with a reading number and an open file. On false
  // the caller's table is left untouched.
  if (reading < 0 || arv.KVFFileHandler() <= 0 || !IsTrue(::WaveExist(arv.KVFFileHandler(), reading))) return false;
  table = KindTable(arv, mode, side, kCentralValues, static_cast<int>(std::size(kCentralValues)));
  return true;
}

TABIResult ABITable(TArvInfo& arv) {
  TABIResult r;
  TResultTable& t = r.Table;
  t = TResultTable(5, {kLabelWidth, 150}, 1, 1);
  t.SetText(1, 0, TranslateText("Median value"));
  const QString sys = TranslateText(ValueShortNames[viSYS]) + QStringLiteral(", ") + Unit(viSYS) + QStringLiteral(" (");
  t.SetText(0, 1, sys + TranslateText("ankle") + QStringLiteral("):"));
  t.SetText(0, 2, sys + TranslateText("upper arm") + QStringLiteral("):"));
  t.SetText(0, 3, TranslateText("Ankle-brachial index (ABI)") + u':');
  t.SetText(0, 4, TranslateText("Brachial-ankle index (BAI)") + u':');
  // Everything starts as missing, so each early return below hands back a complete, consistent
  // table.
  for (int row = 1; row <= 4; ++row) t.SetText(1, row, QString::fromLatin1(kMissingText));
  t.Cell(1, 3).Color = t.Cell(1, 4).Color = kMissingColor;

  const TMeasValue ankle = arv.GetCalculatedValue(vmLeg, vsUnknown, viSYS);
  const TMeasValue arm = arv.GetCalculatedValue(vmArm, vsUnknown, viSYS);
  t.Cell(1, 1).Color = ValueColor(arv, vmLeg, vsUnknown, viSYS);
  t.Cell(1, 2).Color = ValueColor(arv, vmArm, vsUnknown, viSYS);
  if (ankle.IsValueValid) t.SetText(1, 1, FormatParamValue(viSYS, ankle.MeasValue));
  if (arm.IsValueValid) t.SetText(1, 2, FormatParamValue(viSYS, arm.MeasValue));
  // An invalid median becomes 0, so one test covers both missing and zero and also guards the two
  // divisions further down.
  const double ankleSys = ankle.IsValueValid ? ankle.MeasValue : 0;
  const double armSys = arm.IsValueValid ? arm.MeasValue : 0;
  if (ankleSys == 0 || armSys == 0) return r;

  // The amplitudes are those of the readings behind the two SYS medians, not of the whole series.
  const TAnkleAmplitudeCheck check =
      CheckAnkleAmplitudes(arv.MaxStepAmplitude(arv.GetValueMeasNum(vmLeg, vsUnknown, viSYS)),
                           arv.MaxStepAmplitude(arv.GetValueMeasNum(vmArm, vsUnknown, viSYS)));
  if (!check.Measured) return r;
  // Set before the verdict on the amplitudes: a low ankle amplitude still counts as complete,
  // although the indices then stay "---".
  r.Complete = true;
  if (check.LowAmplitude) {
    r.Message = LowAnkleAmplitudeText();
    if (check.LowRatio) r.Message += u'\n' + LowAmplitudeRatioText(check.Ratio);
    return r;
  }
  // A low ratio alone only adds a message; the indices are still calculated.
  if (check.LowRatio) r.Message = LowAmplitudeRatioText(check.Ratio);
  const bool repeatable = arv.GetQuantumSatis(vmLeg, vsUnknown, viSYS) && arv.GetQuantumSatis(vmArm, vsUnknown, viSYS);
  const QColor color = repeatable ? kRepeatableColor : kNotRepeatableColor;
  // With ankle 132 and arm 120, abi is 1.1 and bai about 0.91. Both rows share one colour, which
  // needs both medians to be repeatable.
  const double abi = ankleSys / armSys, bai = armSys / ankleSys;
  t.SetText(1, 3, IndexText(abi) + QStringLiteral("  ") + ABIClassText(abi));
  t.SetText(1, 4, IndexText(bai) + QStringLiteral("  ") + BAIClassText(bai));
  t.Cell(1, 3).Color = t.Cell(1, 4).Color = color;
  return r;
}

std::vector<TAgeValue> VascularAgeValues(TArvInfo& arv, TArvSide side) {
  std::vector<TAgeValue> values;
  for (TValue kind : kAgeValues) {
    TAgeValue v{kind, TranslateText(ValueShortNames[kind]), QString()};
    // AIx is shown as its value at 75. The ", " after a missing value stays, here and in the other
    // branch, with no unit behind it.
    if (kind == viAIx) {
      TBPParamValues aix;
      v.Text = AIx75(arv, vmArm, side, aix)
                   ? BPParamManager().ValueToStr(aix, QString::fromLatin1(kMissingText)) + QStringLiteral(", ") + AIx75Unit()
                   : QString::fromLatin1(kMissingText) + QStringLiteral(", ");
    } else {
      const TMeasValue m = arv.GetCalculatedValue(vmArm, side, kind);
      v.Text = m.IsValueValid ? FormatParamValue(kind, m.MeasValue) + QStringLiteral(", ") + Unit(kind)
                              : QString::fromLatin1(kMissingText) + QStringLiteral(", ");
    }
    values.push_back(v);
  }
  return values;
}

QString VascularAgeLine(TArvInfo& arv, int age) {
  QString line = TranslateText("Assessment Vascular Age") + QStringLiteral(": ");
  const int32_t h = arv.KVFFileHandler();
  if (h <= 0) return line;
  if (age < 20) return line + TranslateText("Patient is younger than") + QStringLiteral(" 20 ") + TranslateText("years");
  TPatDataLib pat;
  // The && keeps pat from being read when the library gives no patient data; the sex then goes on
  // as 0, the same as not male.
  const bool male = IsTrue(::GetPatData(h, &pat)) && TExamParser().ParseSex(FromLibText(pat._Sex)) == sMale;
  const TMeasValue sys = arv.GetCalculatedValue(vmArm, vsUnknown, viSYS);
  const TMeasValue pp = arv.GetCalculatedValue(vmArm, vsUnknown, viPP);
  TBPParamValues aix;
  const double s = sys.IsValueValid ? sys.MeasValue : 0;
  const double p = pp.IsValueValid ? pp.MeasValue : 0;
  const double a = AIx75(arv, vmArm, vsUnknown, aix) ? aix.ParamValue : 0;
  // A missing input was set to 0 above, so a valid value of 0 also asks for a repeat.
  if (s == 0 || p == 0 || a == 0) return line + TranslateText("Repeat measurement");
  // Halves round to the even neighbour: 120.5 becomes 120 and 121.5 becomes 122.
  const int years = VascularAge(static_cast<int>(RoundHalfEven(s)), static_cast<int>(RoundHalfEven(p)), male ? 1 : 0,
                                static_cast<int>(RoundHalfEven(a)), age);
  return line + QString::number(years) + u' ' + TranslateText("years");
}

}  // namespace pulvo
