// The statistics tables of the pressures with the pulse-wave values and of the central aortic pressure
// values. One routine of each pair fills the table of the examination window's analysis page, its
// counterpart that of a report page; they differ only in some row labels (the report spells the
// pulse-wave values out, "Augmentation Index (AIx), %") and in one trailing empty summary row.
//
// Stateless; values of the whole recording (day 0) from BPParamManager(). A value kind the exam does not
// hold and an invalid value show "-" in the statistics and summary tables and " ---" in the central
// pressure table. Every routine answers true.
//
// Statistics table (5 columns; column 0 400 pixels wide): header "Value", "Min.", "Mean", "Max.",
// "Variability"; one row per value kind SYS, DIA, MBP, PP, HR, RWTT, PWVao, AIx, dP/dt, with a row of the
// values normalised to SYS 100 / HR 60 after RWTT and PWVao and one normalised to HR 75 after AIx (mean
// and variability only). With only one or two readings in the time area, only the Mean column is
// filled.
// Summary table (3 columns 400, 150, 250; only for the 24 hours, other time areas leave it untouched):
// mean PP, mean AIx at HR 75, the ambulatory arterial stiffness index, mean PWVao; value with unit, then
// conclusion and bound.
// Central pressure table (5 columns, 13 rows; HeightHint 18 pixels a row plus 1): aortic SYS, DIA, MBP,
// PP, then AIxao, PPA, ED and SEVR each followed by its row normalised to HR 75 (mean and variability
// only). Filled only when some reading of the time area has a valid aortic systolic pressure.
#pragma once

#include "exam/text_grid.h"
#include "util/text_marker.h"

#include <cstdint>
#include <sfygox/sfygox_enums.h>

namespace pulvo {

// The headings of the value columns of both tables (English source texts), after the statistics table's
// "Value".
inline constexpr const char* kValueStatHeadings[] = {N_("Min."), N_("Mean"), N_("Max."), N_("Variability")};

bool FillPulseWaveStatTable(int32_t h, TTextGrid& statGrid, TTextGrid& summaryGrid, TTimeArea area);
bool FillReportStatTable(int32_t h, TTextGrid& statGrid, TTextGrid& summaryGrid, TTimeArea area);
bool FillCentralPressureTable(int32_t h, TTextGrid& grid, TTimeArea area);
bool FillReportCentralPressureTable(int32_t h, TTextGrid& grid, TTimeArea area);

}  // namespace pulvo
