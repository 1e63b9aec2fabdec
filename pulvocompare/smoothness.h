// The smoothness index of a change between two monitoring records: for each clock hour the change of the
// hourly mean from test 1 (older) to test 2 (newer), and the mean of those changes divided by their
// sample deviation. Computed from the readings themselves in numbers of ten-thousandths (every step
// rounded back to four decimals, halves to even), over the first 24 hours of each record.
#pragma once

#include "exam/analysis_library.h"
#include "util/text_marker.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pulvo::compare {

// A number of ten-thousandths.
using TFix = int64_t;
inline constexpr TFix kFixOne = 10000;

// The hour means of one record: hour 0..23, none for an hour without values.
using THourMeans = std::array<std::optional<TFix>, 24>;

// The hour means of a value kind in a record; none when the record has fewer than two readings or its
// first and last reading lie 22 hours or less apart (by their hours), or a reading cannot be read.
std::optional<THourMeans> CollectHourMeans(TAnalysisLibrary& library, int32_t h, int kind);

struct TSmoothness {
  int Count = 0;     // common hours
  TFix Index = 0;
};
// The index from the two records' hour means; none with fewer than 12 common hours or no spread of the
// changes (all hourly changes equal).
std::optional<TSmoothness> SmoothnessFromHours(const THourMeans& test1, const THourMeans& test2);

// CalcSmoothnessIndex: the index of a value kind for the two records; a failing first record ends it.
std::optional<TSmoothness> CalcSmoothnessIndex(TAnalysisLibrary& library, int32_t h1, int32_t h2, int kind);

// The three indices the window and the report show, in the order SYS, DIA, HR; the first failure ends
// the list.
struct TSmoothnessSet {
  std::optional<TSmoothness> Sys, Dia, Hrt;
  bool Complete() const { return Sys && Dia && Hrt; }
};
// Each index's value kind by the name the window and the report give it (English source texts), with
// the index in the set.
struct TSmoothnessKind {
  const char* Name;
  std::optional<TSmoothness> TSmoothnessSet::*Index;
};
inline constexpr TSmoothnessKind kSmoothnessKinds[] = {
    {N_("SYS"), &TSmoothnessSet::Sys}, {N_("DIA"), &TSmoothnessSet::Dia}, {N_("HR"), &TSmoothnessSet::Hrt}};
TSmoothnessSet CalcSmoothnessSet(TAnalysisLibrary& library, int32_t h1, int32_t h2);

// An index rounded to two decimals as a plain number ("0.47", "-1.2").
QString SmoothnessText(TFix index);
// The window's label: the three indices under their heading, or the refusal.
QString SmoothnessLabelText(const TSmoothnessSet& set);

// Fixed-point steps, each rounded back to the grid, halves to even.
TFix FixFromReal(double value);
TFix FixDiv(TFix value, int64_t count);
TFix FixMul(TFix a, TFix b);
TFix FixQuotient(TFix a, TFix b);
TFix FixSqrt(TFix value);

}  // namespace pulvo::compare
