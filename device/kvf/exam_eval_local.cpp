// Stand-in for the evaluation's part of an exam until the analysis part is merged: it keeps only
// the whole-exam bounds of the mean-value parameter that the settings chunk stores, with their
// catalogue defaults. The analysis part replaces this file (TExamEvalState, CreateEvalState,
// InvalidateEvaluation, SplitIntoDays, GetParamBound, SetParamBound) with the real value tables.
#include <map>
#include <tuple>

#include "kvf/exam_data.h"

namespace sfygox {

struct TExamEvalState {
  std::map<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>, int16_t> bounds;
};

namespace {

constexpr uint8_t kParamAvgMean = 4;
constexpr uint8_t kBndLL = 1, kBndN = 3, kBndH = 4;

// Default bounds of the mean-value parameter for SYS and DIA by day, night and special period.
int16_t DefaultBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound) {
  if (param != kParamAvgMean || (kind != 1 && kind != 2) || area < kAreaDay || area > kAreaSpec) return -1;
  static constexpr int16_t kSys[3][3] = {{100, 135, 140}, {85, 120, 125}, {100, 135, 140}};
  static constexpr int16_t kDia[3][3] = {{60, 85, 90}, {48, 70, 75}, {60, 85, 90}};
  const auto& t = kind == 1 ? kSys : kDia;
  int j = bound == kBndLL ? 0 : bound == kBndN ? 1 : bound == kBndH ? 2 : -1;
  return j < 0 ? int16_t{-1} : t[area - 1][j];
}

}  // namespace

void TExamData::CreateEvalState() { evalState = std::make_shared<TExamEvalState>(); }

void TExamData::InvalidateEvaluation() {
  evaluated = false;
  hourAvgValid = false;
}

void TExamData::SplitIntoDays() { dayCount = 0; }

int16_t TExamData::GetParamBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound) const {
  if (evalState) {
    auto it = evalState->bounds.find({param, kind, area, bound});
    if (it != evalState->bounds.end()) return it->second;
  }
  return DefaultBound(param, kind, area, bound);
}

void TExamData::SetParamBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound, int16_t value) {
  if (DefaultBound(param, kind, area, bound) < 0 || GetParamBound(param, kind, area, bound) == value) return;
  if (!evalState) CreateEvalState();
  evalState->bounds[{param, kind, area, bound}] = value;
  InvalidateEvaluation();
  MarkChanged();
}

}  // namespace sfygox
