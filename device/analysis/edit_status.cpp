/*
 * Maps an edit status to its code and its description by direct indexing, with one shared fallback
 * for numbers outside the table.
 */
#include "analysis/edit_status.h"

#include <array>

namespace sfygox {
namespace {

// Rows must stand in the order of the es constants, because the status itself is the index.
constexpr std::array<TEditStatusDef, kEditStatusCount> kStatuses{{
    {false, {"Reading included", SFX_RU("Измерение участвует в анализе")}},
    {true, {"Excluded: device error", SFX_RU("Не участвует в анализе: приборная ошибка")}},
    {true, {"Excluded: auto-rejection", SFX_RU("Исключено из анализа: автовыбраковка")}},
    {false, {"Excluded by operator", SFX_RU("Исключено из анализа: ручная выбраковка")}},
    {true, {"Excluded: habituation period", SFX_RU("Исключено из анализа: период привыкания")}},
    {false, {"Excluded: exercise stress test", SFX_RU("Исключено из анализа: функциональная проба")}},
    {false, {"Excluded: stress test with drug", SFX_RU("Исключено из анализа: лекарственная проба")}},
    {true, {"Excluded: double", SFX_RU("Исключено из анализа: дублет")}},
}};

}  // namespace

const char* EditStatusCode(int status) {
  // A status such as -1 or 8 gets the code of esManualEdit, so an unknown number reads as an
  // excluded reading and not as an included one.
  return kEditStatusCodes[status >= 0 && status < kEditStatusCount ? status : esManualEdit];
}

const TEditStatusDef& EditStatusDef(int status) {
  return kStatuses[status >= 0 && status < kEditStatusCount ? status : esManualEdit];
}

}  // namespace sfygox
