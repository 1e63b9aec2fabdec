#include "analysis/edit_status.h"

#include <array>

namespace sfygox {
namespace {

constexpr std::array<TEditStatusDef, kEditStatusCount> kStatuses{{
    {"", false, {"Reading included", SFX_RU("Измерение участвует в анализе")}},
    {"EE", true, {"Excluded: device error", SFX_RU("Не участвует в анализе: приборная ошибка")}},
    {"AE", true, {"Excluded: auto-rejection", SFX_RU("Исключено из анализа: автовыбраковка")}},
    {"ME", false, {"Excluded by operator", SFX_RU("Исключено из анализа: ручная выбраковка")}},
    {"AP", true, {"Excluded: habituation period", SFX_RU("Исключено из анализа: период привыкания")}},
    {"FT", false, {"Excluded: exercise stress test", SFX_RU("Исключено из анализа: функциональная проба")}},
    {"PT", false, {"Excluded: stress test with drug", SFX_RU("Исключено из анализа: лекарственная проба")}},
    {"DB", true, {"Excluded: double", SFX_RU("Исключено из анализа: дублет")}},
}};

}  // namespace

const TEditStatusDef& EditStatusDef(int status) {
  return kStatuses[status >= 0 && status < kEditStatusCount ? status : esManualEdit];
}

}  // namespace sfygox
