// How the trends page places its charts and finds the reading under a click, as plain computations.
#pragma once

#include <QRect>
#include <array>
#include <span>

namespace pulvo {

inline constexpr int kTrendSlotCount = 14;

// Where one trend chart slot goes in the charts panel.
struct TSlotPlace {
  bool Shown = false;
  QRect Rect;              // in the panel
  bool TimeLabels = false; // the slot shows the clock times of its time axis
};

// The visible slots stacked in slot order in a panel of width x height pixels: the SYS/DIA chart takes
// two thirds when it shares the panel with one other chart (the activity chart above it), otherwise the
// height is shared evenly. Every chart shows its time labels when allTimeLabels is set, else only the
// lowest one does.
std::array<TSlotPlace, kTrendSlotCount> StackTrendSlots(const std::array<bool, kTrendSlotCount>& visible,
                                                        int width, int height, bool allTimeLabels);

// The least height of a charts panel whose every visible slot keeps at least slotHeight, as
// StackTrendSlots shares it out (the SYS/DIA chart's two thirds beside one other chart included).
int TrendPanelMinHeight(const std::array<bool, kTrendSlotCount>& visible, int slotHeight);

// The entry (0-based) whose time is nearest the clicked time x, the earlier one on a tie. With the
// entries in time order it is found between its neighbours; otherwise by looking at every entry. -1
// when there is none.
int NearestEntry(std::span<const double> times, double x, bool timeOrdered);

}  // namespace pulvo
