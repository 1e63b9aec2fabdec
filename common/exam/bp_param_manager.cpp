/*
 * Answers questions about the library's calculated parameters and turns their values into numbers
 * and texts. A question about a parameter fills a fresh TCalcParamInfo, while GetParameterValues
 * copies one value into a TBPParamValues record that ValueToInt, ValueToVariant, ValueToStr and
 * GetParamDiff read without going back to the library. Those four test IsParamValid before they
 * use the number. The object's own state is the ignored set, the two invalid markers and the order
 * built from that set, so a changed set needs a new sort. CalcMedianValue stands apart and works
 * from the single readings.
 */
#include "exam/bp_param_manager.h"

#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QLocale>
#include <algorithm>

namespace pulvo {

namespace {

constexpr int kClassCount = SFX_PRMCLASS_COUNT;
constexpr int kParamCount = SFX_PARAMID_COUNT;

// The position is the class number, so the order must follow the library's class enumeration. The
// texts are only marked here; GetParamIDClassName translates them at each call.
constexpr const char* kClassNames[kClassCount] = {N_("Statistics"),         N_("Pressure load"),
                                                 N_("Hypotension load"),   N_("24 hour BP profile"),
                                                 N_("Morning trend"),      N_("Cosinor analysis")};

// The pointer is made at the first call and stays empty until CreateBPParamManager or
// BPParamManager fills it. It is returned by reference so that those functions can replace or
// clear it.
std::unique_ptr<TBPParamManager>& ProgramCatalogue() {
  static std::unique_ptr<TBPParamManager> catalogue;
  return catalogue;
}

// The decimals to which a value of a parameter is rounded before it is compared: three for piAASI,
// else those of its kind.
int CompareDecimals(TParamId param, TValue kind) { return param == piAASI ? 3 : ValueKindDecimals(kind); }

}  // namespace

int ValueKindDecimals(int kind) { return kind >= 0 && kind < kValueKindCount ? ValueDecimals[kind] : 0; }

QString ShortestRealText(double value) {
  // Fifteen significant digits at most, as the general real format gives them; no group separators.
  QString text = QString::number(value, 'g', 15);
  // A negative zero prints as "-0", which would show a sign on a value that has none.
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  const QString point = QLocale().decimalPoint();
  // QString::number writes a point whatever the locale, so the separator is exchanged afterwards.
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

// ---- Construction and order ---------------------------------------------------------------------------

TBPParamManager::TBPParamManager(TAnalysisLibrary& library) : FLibrary(library) {
  // The sort reads the ignored set, so the defaults come first. The sort also questions the
  // library, which must therefore be able to answer while the catalogue is being constructed.
  SetDefaults();
  SortParamIDSet();
}

TBPParamManager::~TBPParamManager() = default;

void TBPParamManager::SetDefaults() {
  FIgnoredParams = kDefaultIgnoredParams;
  FInvalidInt = kDefaultInvalidInt;
  FInvalidStr = QString::fromLatin1(kDefaultInvalidStr);
}

// Six passes over 43 parameters make 258 library questions. Within a class the numbers rise, and a
// parameter whose class lies outside 0..5 enters no group. The array is refilled in place, so
// iterators taken from GetParamIDArr do not survive the call.
void TBPParamManager::SortParamIDSet() {
  FParamIDArr.clear();
  // The class of every parameter is asked once per class pass, as the catalogue may answer anything.
  for (int paramClass = 0; paramClass < kClassCount; ++paramClass)
    for (int id = 0; id < kParamCount; ++id)
      if (GetParamIDClass(static_cast<TParamId>(id)) == paramClass && !InParamIDSet(FIgnoredParams, id))
        FParamIDArr.push_back(static_cast<TParamId>(id));
}

// Unlike SetDefaults, this rebuilds the order at once, so the set and the array agree on return.
void TBPParamManager::SetIgnoredParams(TParamIDSet params) {
  FIgnoredParams = params;
  SortParamIDSet();
}

// ---- Catalogue ----------------------------------------------------------------------------------------

TValueSet TBPParamManager::GetValueSet(TParamId param) {
  // A new record for each question keeps a refused call from showing an earlier parameter's
  // answer.
  TCalcParamInfo info;
  FLibrary.GetCalcParamInfo(param, 0, 0, info);
  return info._ValueSet;
}

TTimeArSet TBPParamManager::GetTimeArSet(TParamId param) {
  TCalcParamInfo info;
  FLibrary.GetCalcParamInfo(param, 0, 0, info);
  return info._TimeArSet;
}

// The range is tested first, so a kind outside 0..31 costs no library call and never reaches the
// set macro.
bool TBPParamManager::InParamValueSet(int kind, TParamId param) {
  if (kind < 0 || kind >= 32) return false;
  return SFX_SET_HAS(GetValueSet(param), kind) != 0;
}

bool TBPParamManager::InParamTimeArSet(int area, TParamId param) {
  if (area < 0 || area > 7) return false;
  return SFX_SET_HAS(GetTimeArSet(param), area) != 0;
}

TPrmClass TBPParamManager::GetParamIDClass(TParamId param) {
  TCalcParamInfo info;
  FLibrary.GetCalcParamInfo(param, 0, 0, info);
  return info._ParamClass;
}

QString TBPParamManager::GetParamIDClassName(int paramClass) {
  if (paramClass < 0 || paramClass >= kClassCount) return TranslateText("Unknown");
  return TranslateText(kClassNames[paramClass]);
}

QString TBPParamManager::GetParamIDName(TParamId param) {
  TCalcParamInfo info;
  FLibrary.GetCalcParamInfo(param, 0, 0, info);
  return TranslateText(FromLibText(info._ParamName));
}

// The kind is passed on because the unit belongs to the pair of parameter and kind; the questions
// about name, class and sets ask with kind 0.
QString TBPParamManager::GetParameterDimension(TParamId param, int kind) {
  TCalcParamInfo info;
  FLibrary.GetCalcParamInfo(param, kind, 0, info);
  return TranslateText(FromLibText(info._ParamDim));
}

QString TBPParamManager::GetValueName(int kind) {
  if (kind == viALL) return TranslateText("Common");
  if (kind < 0 || kind >= kValueKindCount) return QString();
  return TranslateText(ValueShortNames[kind]);
}

QString TBPParamManager::GetTimeAreaName(int area) {
  if (area < 0 || area >= kTimeAreaCount) return QString();
  return TranslateText(TimeAreaNames[area]);
}

// ---- Values -------------------------------------------------------------------------------------------

void TBPParamManager::GetParameterValues(int32_t h, TParamId param, TValue kind, TTimeArea area, int day,
                                         TBPParamValues& out) {
  TCalcParamValue value;
  // Both preparations must come before the value is read. The first is skipped once the exam has
  // its extended values; the second is requested on every call.
  if (!FLibrary.ExtParamsCalculated(h)) FLibrary.CalcExtParams(h);
  FLibrary.EvaluateExam(h);
  // A refused call leaves the record empty, so the value reads as not valid.
  FLibrary.GetCalcParamValueByDay(h, day, param, kind, area, 0, value);
  // All the fields are written, also for an invalid value, so a caller may reuse one record
  // without keeping leftovers. The day is not kept in it.
  out.ParamID = param;
  out.Value = kind;
  out.TimeArea = area;
  out.ParamXVal = value._ParamXVal;
  out.IsParamValid = value._ParamValid != 0;
  out.ParamValue = static_cast<double>(value._ParamRValue);
  out.ParamDimension = GetParameterDimension(param, kind);
  out.ParamSTime = FromLibText(value._ParamSTime);
  out.ParamConclusion = TranslateText(FromLibText(value._ParamSZak));
  out.ParamBoundary = FromLibText(value._ParamSBnd);
}

TBPParamValues TBPParamManager::GetParameterValues(int32_t h, TParamId param, TValue kind, TTimeArea area, int day) {
  TBPParamValues v;
  GetParameterValues(h, param, kind, area, day, v);
  return v;
}

int32_t TBPParamManager::ValueToInt(const TBPParamValues& v, int32_t defaultValue) const {
  if (!v.IsParamValid) return defaultValue;
  // A piAASI of 0.4567 becomes 456.7 and then 457, which DescaleValueToFloat turns back into
  // 0.457. Other parameters are rounded unscaled, so 72.5 gives 72 and 73.5 gives 74.
  if (InParamsFloat(v.ParamID)) return static_cast<int32_t>(RoundHalfEven(v.ParamValue * ScaleCoeff()));
  return static_cast<int32_t>(RoundHalfEven(v.ParamValue));
}

QVariant TBPParamManager::ValueToVariant(const TBPParamValues& v, const QVariant& defaultValue) const {
  if (!v.IsParamValid) return defaultValue;
  // Tested before the kind's decimals are looked up, so piAASI has its three places whatever kind
  // the record carries.
  if (InParamsFloat(v.ParamID)) return QVariant(RoundHalfEvenTo(v.ParamValue, 3));
  const int decimals = ValueKindDecimals(v.Value);
  if (decimals == 0) return QVariant(static_cast<qlonglong>(RoundHalfEven(v.ParamValue)));
  return QVariant(RoundHalfEvenTo(v.ParamValue, decimals));
}

QString TBPParamManager::ValueToStr(const TBPParamValues& v, const QString& defaultText) const {
  if (!v.IsParamValid) return defaultText;
  if (InParamsFloat(v.ParamID)) return ShortestRealText(RoundHalfEvenTo(v.ParamValue, 3));
  return FormatParamValue(v.Value, v.ParamValue);
}

int32_t TBPParamManager::CalcMedianValue(int32_t h, TValue kind, int area) {
  std::vector<int32_t> values;
  const int count = FLibrary.GetMeasCount(h);
  // The library numbers readings from 1, so the last index is the count itself.
  for (int idx = 1; idx <= count; ++idx) {
    TMeasRecLib rec;
    if (!FLibrary.GetMeasRec(h, idx, rec) || !IsIncludedReading(rec)) continue;
    if (!FLibrary.IsValueValid(h, idx, kind) || !InTimeArea(FLibrary, h, idx, area)) continue;
    // Values are rounded before they are ordered, so the median is taken over whole numbers: 120.5
    // takes part as 120.
    const auto value = static_cast<int32_t>(RoundHalfEven(FLibrary.GetCorrectedMeasValueR(h, idx, kind)));
    // Each value goes before the first greater one already placed, so equal values keep their order.
    values.insert(std::upper_bound(values.begin(), values.end(), value), value);
  }
  const size_t n = values.size();
  // This must precede the even case, where n / 2 - 1 would wrap around for an empty list.
  if (n == 0) return 0;
  if (n % 2 == 1) return values[n / 2];
  // For 118, 120, 125 and 131 the middle pair gives 122.5, returned as 123. The sum is formed in
  // double, which keeps the half and cannot overflow an integer.
  const double mean = (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
  return static_cast<int32_t>(RoundHalfAway(mean));
}

TParamDiff TBPParamManager::GetParamDiff(const TBPParamValues& first, const TBPParamValues& second,
                                         TParamId param) const {
  TParamDiff result;
  if (!first.IsParamValid || !second.IsParamValid) {
    result.Diff = FInvalidStr;
    result.DiffPrcnt = FInvalidStr;
    return result;
  }
  // The param argument decides this, not the ParamID in the records.
  const bool real = InParamsFloat(param);
  const int d = real ? 3 : std::max(ValueKindDecimals(first.Value), ValueKindDecimals(second.Value));
  // Each value is rounded before the subtraction. Without decimals 120.4 and 120.6 become 120 and
  // 121, so the change is 1 and not 0.2.
  const Fixed4 a = Fixed4::FromDouble(first.ParamValue).RoundedTo(CompareDecimals(param, first.Value));
  const Fixed4 b = Fixed4::FromDouble(second.ParamValue).RoundedTo(CompareDecimals(param, second.Value));
  const Fixed4 diff = (b - a).RoundedTo(d);

  int64_t percent = 0;
  // From 120 to 126, a is 1200000 ticks and diff 60000; the first division gives 50000 and the
  // second 5 percent. A zero first value would divide by zero, so percent stays 0 and the text is
  // settled at the end.
  if (a.ticks != 0) {
    // 100 x diff / a in ten-thousandths, then to a whole number; both steps round halves to even.
    const int64_t percentTicks = DivRoundHalfEven(diff.ticks * 100 * Fixed4::kOne, a.ticks);
    percent = DivRoundHalfEven(percentTicks, Fixed4::kOne);
  }
  result.Diff = ShortestRealText(diff.ToDouble());
  result.DiffPrcnt = QString::number(percent) + QLatin1Char('%');
  if (diff.ticks > 0) {
    result.Diff.prepend(QLatin1Char('+'));
    result.DiffPrcnt.prepend(QLatin1Char('+'));
    result.DiffQual = QLatin1Char(' ') + TranslateText("Increasing");
  } else if (diff.ticks == 0) {
    // With the blank put in front further down, these become "  0 " and "  0 %".
    result.Diff = QStringLiteral(" 0 ");
    result.DiffPrcnt = QStringLiteral(" 0 %");
    result.DiffQual = QLatin1Char(' ') + TranslateText("No changes");
  } else {
    result.DiffQual = QLatin1Char(' ') + TranslateText("Decreasing");
  }
  result.Diff.prepend(QLatin1Char(' '));
  result.DiffPrcnt.prepend(QLatin1Char(' '));
  // There is no percentage of zero: from 0 to 5 the change reads " +5" and the percentage shows
  // the invalid text. This comes last because it replaces the text built above; two zeros keep
  // their "0 %".
  if (a.ticks == 0 && b.ticks != 0) result.DiffPrcnt = FInvalidStr;
  return result;
}

// ---- The program's catalogue --------------------------------------------------------------------------

TBPParamManager& BPParamManager() {
  auto& catalogue = ProgramCatalogue();
  if (!catalogue) catalogue = std::make_unique<TBPParamManager>();
  return *catalogue;
}

void CreateBPParamManager(TAnalysisLibrary& library) {
  // The new catalogue is complete before the old one is destroyed. References obtained earlier
  // from BPParamManager() are dead after this call.
  ProgramCatalogue() = std::make_unique<TBPParamManager>(library);
}

// References handed out before are dead from here on, and a later BPParamManager() would make a
// new catalogue over the default library.
void FreeBPParamManager() { ProgramCatalogue().reset(); }

}  // namespace pulvo
