/*
 * Turns the readings gathered for each value kind into a median, judges whether the readings
 * repeat well enough, and computes statistics over paired lists. A TValueResult first receives its
 * valid values and its count of invalid ones. SelectMiddle then has to run before
 * TValueResultCollection::Conclude, because Conclude compares the two middle readings across the
 * kinds and only afterwards takes each median from them. PairResults matches two kinds by reading
 * number and yields lists of equal length, the form that MeanAIx75 and CorrelateXY work on.
 */
#include "vascular/value_results.h"

#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

// Readings whose two middle values differ by more than this share of their mean are not repeatable.
constexpr double kRepeatableShare = 0.15;
constexpr double kHeartRateSlope = 0.56;
constexpr double kReferenceHeartRate = 75;

}  // namespace

// Both middle entries return to Number -1, so TakeMedian would see one and the same reading and
// answer 0. Kind, mode and side stay as constructed.
void TValueResult::Clear() {
  FIsValueInFile = false;
  FResult = 0;
  FMeasResults = {};
  FValidMeasResults.clear();
  FInvalidMeasCount = 0;
}

void TValueResult::SelectMiddle() {
  const size_t n = FValidMeasResults.size();
  if (n == 0) return;
  if (n > 2)
    std::stable_sort(FValidMeasResults.begin(), FValidMeasResults.end(),
                     [](const TMeasResult& a, const TMeasResult& b) { return a.Result < b.Result; });
  // With five values both middles are index 2; with four they are indexes 2 and 1; a single value
  // serves as both.
  FMeasResults[1] = FValidMeasResults[n / 2];
  FMeasResults[0] = n % 2 == 1 ? FMeasResults[1] : FValidMeasResults[n / 2 - 1];
}

// Sameness is decided by reading number, not by value. The sum is formed in double so that only
// the final mean is rounded to float.
void TValueResult::TakeMedian() {
  if (FMeasResults[0].Number == FMeasResults[1].Number)
    FResult = FMeasResults[0].Result;
  else
    FResult = static_cast<float>((static_cast<double>(FMeasResults[0].Result) + FMeasResults[1].Result) / 2);
}

const TMeasResult& TValueResult::GetMeasResults(int index) const {
  if (index != 0 && index != 1) throw std::out_of_range("Bad MeasResults index");
  return FMeasResults[static_cast<size_t>(index)];
}

void TValueResult::SetMeasResults(int index, const TMeasResult& result) {
  if (index != 0 && index != 1) throw std::out_of_range("Bad MeasResults index");
  FMeasResults[static_cast<size_t>(index)] = result;
}

TArvValueSet ArmValueSet() {
  TArvValueSet set = ArvValueBit(viSYS) | ArvValueBit(viDIA) | ArvValueBit(viMBP) | ArvValueBit(viPP) |
                     ArvValueBit(viHRT);
  // The loop relies on the enum holding the pulse-wave kinds without a gap from vidPdt to viIE; a
  // kind inserted between them joins the arm set by itself.
  for (int v = vidPdt; v <= viIE; ++v) set |= ArvValueBit(static_cast<TValue>(v));
  return set;
}

TArvValueSet LegValueSet() { return ArvValueBit(viSYS); }

TValueResultCollection::TValueResultCollection(TArvMeasMode mode, TArvSide side, TArvValueSet values)
    : FMeasMode(mode), FSide(side), FValues(values) {
  for (int v = 0; v < SFX_VALUE_COUNT; ++v)
    if ((values & ArvValueBit(static_cast<TValue>(v))) != 0)
      FItems.push_back(std::make_unique<TValueResult>(static_cast<TValue>(v), mode, side));
}

TValueResult* TValueResultCollection::ItemByValue(TValue value) {
  for (auto& item : FItems)
    if (item->Value() == value) return item.get();
  return nullptr;
}

const TValueResult* TValueResultCollection::ItemByValue(TValue value) const {
  return const_cast<TValueResultCollection*>(this)->ItemByValue(value);
}

bool ExcludedFromRepeatability(TValue value) { return value == viAIx || value == viAIxao; }

void TValueResultCollection::Conclude() {
  FQuantumSatis = false;
  bool ok = false;
  bool haveReference = false;
  // The first kind present in the file sets the reference: its middle reading numbers and its
  // valid and invalid counts, which the later kinds must match exactly.
  int refLow = -1, refHigh = -1, refValid = 0, refInvalid = 0;
  for (auto& item : FItems) {
    if (!item->IsValueInFile()) continue;
    const TMeasResult& low = item->GetMeasResults(0);
    const TMeasResult& high = item->GetMeasResults(1);
    if (!haveReference) {
      haveReference = true;
      refLow = low.Number, refHigh = high.Number;
      refValid = item->ValidCount(), refInvalid = item->InvalidMeasCount();
      ok = refLow != refHigh && refValid == 2;
    } else {
      ok = ok && low.Number == refLow && high.Number == refHigh && item->ValidCount() == refValid &&
           item->InvalidMeasCount() == refInvalid;
    }
    if (ok && !ExcludedFromRepeatability(item->Value())) {
      const double r0 = low.Result, r1 = high.Result;
      const double mean = std::fabs((r0 + r1) / 2);
      // Values 120 and 130 differ by 10 around a mean of 125, a share of 0.08, and pass; 120 and
      // 140 give 20 / 130, about 0.154, and fail. A mean of 0 fails before the division.
      ok = mean != 0 && std::fabs(r0 - r1) / mean <= kRepeatableShare;
    }
    // Three valid values of the reference kind are enough by themselves, even when the comparison
    // between kinds failed.
    if (refValid >= 3) FQuantumSatis = true;
  }
  if (ok) FQuantumSatis = true;
  for (auto& item : FItems)
    if (item->IsValueInFile()) item->TakeMedian();
  FCalculated = true;
}

bool KindRepeatable(const TValueResult& result) {
  const auto& valid = result.ValidMeasResults();
  if (valid.size() < 2) return false;
  if (valid.size() > 2) return true;
  const double a = valid[0].Result, b = valid[1].Result;
  // A product of 0 or less means opposite signs or a zero value; leaving here also keeps the
  // divisor below above 0.
  if (a * b <= 0) return false;
  return std::fabs(std::fabs(a) - std::fabs(b)) / ((std::fabs(a) + std::fabs(b)) / 2) < kRepeatableShare;
}

int PairResults(const TValueResult* first, const TValueResult* second, std::vector<float>& list1,
                std::vector<float>& list2) {
  list1.clear();
  list2.clear();
  if (first == nullptr || second == nullptr || !first->GetIsValueValid() || !second->GetIsValueValid()) return 0;
  for (const TMeasResult& a : first->ValidMeasResults()) {
    const auto& others = second->ValidMeasResults();
    // If the second kind holds a reading number twice, its first entry is taken; a reading without
    // a partner is dropped from both lists.
    const auto it = std::find_if(others.begin(), others.end(),
                                 [&a](const TMeasResult& b) { return b.Number == a.Number; });
    if (it == others.end()) continue;
    list1.push_back(a.Result);
    list2.push_back(it->Result);
  }
  return static_cast<int>(list1.size());
}

bool MeanAIx75(const std::vector<float>& heartRates, const std::vector<float>& aix, float& out) {
  const size_t n = std::min(heartRates.size(), aix.size());
  if (n == 0) return false;
  // An index of 20 at heart rate 65 contributes 20 + 0.56 x (65 - 75) = 14.4.
  double sum = 0;
  for (size_t i = 0; i < n; ++i)
    sum += static_cast<float>(aix[i] + kHeartRateSlope * (heartRates[i] - kReferenceHeartRate));
  out = static_cast<float>(sum / static_cast<double>(n));
  return true;
}

bool CorrelateXY(const std::vector<float>& x, const std::vector<float>& y, TCorrRecord& record) {
  record = TCorrRecord{};
  const size_t n = std::min(x.size(), y.size());
  if (n == 0) return false;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    sx += x[i], sy += y[i];
    sxx += static_cast<double>(x[i]) * x[i];
    syy += static_cast<double>(y[i]) * y[i];
    sxy += static_cast<double>(x[i]) * y[i];
  }
  // The means and the count are stored before the size test, so a single pair still leaves them in
  // the record although the answer is false.
  const double dn = static_cast<double>(n);
  record.Mx = sx / dn;
  record.My = sy / dn;
  record.Count = static_cast<int32_t>(n);
  if (n < 2) return false;
  // Turns the raw sums into sample variances with divisor n - 1. For 1, 2, 3 the squares sum to
  // 14, k is 1.5, and 14 / 2 - 2 x 2 x 1.5 gives 1.
  const double k = dn / (dn - 1);
  // Rounding can push the variance of nearly equal values slightly below 0, and its square root
  // would then not be a number.
  const double varX = std::max(0.0, sxx / (dn - 1) - record.Mx * record.Mx * k);
  const double varY = std::max(0.0, syy / (dn - 1) - record.My * record.My * k);
  const double cov = sxy / (dn - 1) - record.Mx * record.My * k;
  record.Sigx = std::sqrt(varX);
  record.Sigy = std::sqrt(varY);
  const double product = record.Sigx * record.Sigy;
  // A list without spread gives a correlation and slopes of 0, so each regression line becomes the
  // constant mean.
  record.R = product > 0 ? cov / product : 0;
  record.a1 = record.Sigx > 0 ? record.R * record.Sigy / record.Sigx : 0;
  record.b1 = record.My - record.a1 * record.Mx;
  record.a2 = record.Sigy > 0 ? record.R * record.Sigx / record.Sigy : 0;
  record.b2 = record.Mx - record.a2 * record.My;
  return true;
}

}  // namespace pulvo
