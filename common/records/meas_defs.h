// What the programs show of a reading: the columns of the readings table, the trend panels, the
// value kinds of the regressions report, and which picture stands for a body position or a cause.
// Captions are English source texts; the user interface translates them where it shows them.
#pragma once

#include <sfygox/sfygox.h>

#include <array>
#include <string_view>

namespace pulvo {

// One column of the readings table, 0 to 27.
using TColIndex = int;
inline constexpr int kColumnCount = 28;
extern const std::array<std::string_view, kColumnCount> ColumnNames;
// The setting that shows or hides each column.
extern const std::array<std::string_view, kColumnCount> ColumnInterfaceKeys;

// One trend panel, 0 to 13.
using TBPChartIdx = int;
inline constexpr int kChartPanelCount = 14;
extern const std::array<std::string_view, kChartPanelCount> ChartPanelNames;
// The setting that shows or hides each panel.
extern const std::array<std::string_view, kChartPanelCount> ChartInterfaceKeys;
// The value kind a trend panel draws; viALL for an index outside 0..13.
TValue ChartIdxToValue(TBPChartIdx index);

// The value kinds of the regressions report, in grid order.
inline constexpr int kCorrValueCount = 19;
extern const std::array<TValue, kCorrValueCount> CorrValues;
// Position 0..18 of a value kind in CorrValues, -1 when it is not there.
int CorrValueIndex(TValue value);

// The 27 pictures of positions and causes, by index; each list adds "16" or "32" to the name.
inline constexpr int kResultIconCount = 27;
extern const std::array<std::string_view, kResultIconCount> ResultIconNames;
// Picture of a body position code: codes 0-5 and 7-11 give themselves, 6 and 13 give 6 (lying on
// the back), any other code -1 (no picture).
int BodyPositionIndex(int positionCode);
// Picture index of a cause: -2 for mcUnknown, -1 for the unused causes (and codes out of range).
int MeasCauseIconIndex(TMeasCause cause);
// The picture a cause is drawn with, -1 when none (every index below 1).
int MeasCausePicture(TMeasCause cause);

// The quality mark of a reading: "#" not a reading or a device error, "?" questionable, empty
// when reliable. A class outside the table counts as an error.
std::string_view QualityMark(TMeasQuality quality);

}  // namespace pulvo
