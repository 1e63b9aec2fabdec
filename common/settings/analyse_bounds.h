// The bound limits among the analysis settings: each is the limit of one bound of the library's
// parameter catalogue (parameter, value kind, time area, bound 1 to 4) and is kept in [ANALYSE] under
// the key the catalogue names that bound by: "Bnd_", parameter, value kind, time area and bound
// (LL, L, N or H), joined by "_".
#pragma once

#include <sfygox/sfygox_enums.h>
#include "settings/settings_records.h"

#include <cstdint>

namespace pulvo {

struct AnalyseBound {
  const char* key;
  TParamId param;
  TValue kind;
  TTimeArea area;
  uint8_t bound;
  int16_t TAnalyseSettings::*field;
};

inline constexpr AnalyseBound kAnalyseBounds[] = {
    // Hypertension limits of the mean values (bound H); the first six go into every new exam file.
    {"Bnd_AvgMean_SYS_DAY_H", piAvgMean, viSYS, taDAY, bndH, &TAnalyseSettings::HBnd_iSYS_Max_Day},
    {"Bnd_AvgMean_SYS_NIGHT_H", piAvgMean, viSYS, taNight, bndH, &TAnalyseSettings::HBnd_iSYS_Max_Night},
    {"Bnd_AvgMean_SYS_SPEC_H", piAvgMean, viSYS, taSpec, bndH, &TAnalyseSettings::HBnd_iSYS_Max_Spec},
    {"Bnd_AvgMean_DIA_DAY_H", piAvgMean, viDIA, taDAY, bndH, &TAnalyseSettings::HBnd_iDIA_Max_Day},
    {"Bnd_AvgMean_DIA_NIGHT_H", piAvgMean, viDIA, taNight, bndH, &TAnalyseSettings::HBnd_iDIA_Max_Night},
    {"Bnd_AvgMean_DIA_SPEC_H", piAvgMean, viDIA, taSpec, bndH, &TAnalyseSettings::HBnd_iDIA_Max_Spec},
    // Hypotension limits (bound LL); these six go into every new exam file too.
    {"Bnd_AvgMean_SYS_DAY_LL", piAvgMean, viSYS, taDAY, bndLL, &TAnalyseSettings::HBnd_iSYS_Min_Day},
    {"Bnd_AvgMean_SYS_NIGHT_LL", piAvgMean, viSYS, taNight, bndLL, &TAnalyseSettings::HBnd_iSYS_Min_Night},
    {"Bnd_AvgMean_SYS_SPEC_LL", piAvgMean, viSYS, taSpec, bndLL, &TAnalyseSettings::HBnd_iSYS_Min_Spec},
    {"Bnd_AvgMean_DIA_DAY_LL", piAvgMean, viDIA, taDAY, bndLL, &TAnalyseSettings::HBnd_iDIA_Min_Day},
    {"Bnd_AvgMean_DIA_NIGHT_LL", piAvgMean, viDIA, taNight, bndLL, &TAnalyseSettings::HBnd_iDIA_Min_Night},
    {"Bnd_AvgMean_DIA_SPEC_LL", piAvgMean, viDIA, taSpec, bndLL, &TAnalyseSettings::HBnd_iDIA_Min_Spec},
    // Limits that stay settings of the program.
    {"Bnd_AvgMean_PP_ALL24_N", piAvgMean, viPP, taALL24, bndN, &TAnalyseSettings::HBnd_iPP_Max},
    {"Bnd_AvgStd_SYS_DAY_N", piAvgStd, viSYS, taDAY, bndN, &TAnalyseSettings::HBnd_AvgStd_iSYS_DAY},
    {"Bnd_AvgStd_SYS_NIGHT_N", piAvgStd, viSYS, taNight, bndN, &TAnalyseSettings::HBnd_AvgStd_iSYS_Night},
    {"Bnd_AvgStd_DIA_DAY_N", piAvgStd, viDIA, taDAY, bndN, &TAnalyseSettings::HBnd_AvgStd_iDIA_DAY},
    {"Bnd_AvgStd_DIA_NIGHT_N", piAvgStd, viDIA, taNight, bndN, &TAnalyseSettings::HBnd_AvgStd_iDIA_Night},
    {"Bnd_HyperTI_SYS_DAY_N", piHyperTI, viSYS, taDAY, bndN, &TAnalyseSettings::HBnd_HyperTI_iSYS_DAY},
    {"Bnd_HyperTI_SYS_NIGHT_N", piHyperTI, viSYS, taNight, bndN, &TAnalyseSettings::HBnd_HyperTI_iSYS_Night},
    {"Bnd_HyperTI_DIA_DAY_N", piHyperTI, viDIA, taDAY, bndN, &TAnalyseSettings::HBnd_HyperTI_iDIA_DAY},
    {"Bnd_HyperTI_DIA_NIGHT_N", piHyperTI, viDIA, taNight, bndN, &TAnalyseSettings::HBnd_HyperTI_iDIA_Night},
    {"Bnd_HyperMI_SYS_DAY_N", piHyperMI, viSYS, taDAY, bndN, &TAnalyseSettings::HBnd_HyperMI_iSYS_DAY},
    {"Bnd_HyperMI_SYS_NIGHT_N", piHyperMI, viSYS, taNight, bndN, &TAnalyseSettings::HBnd_HyperMI_iSYS_Night},
    {"Bnd_HyperMI_DIA_DAY_N", piHyperMI, viDIA, taDAY, bndN, &TAnalyseSettings::HBnd_HyperMI_iDIA_DAY},
    {"Bnd_HyperMI_DIA_NIGHT_N", piHyperMI, viDIA, taNight, bndN, &TAnalyseSettings::HBnd_HyperMI_iDIA_Night},
    {"Bnd_Kab1_SYS_ALL24_N", piKab1, viSYS, taALL24, bndN, &TAnalyseSettings::HBnd_MornRaise_iSYS},
    {"Bnd_Kab1_DIA_ALL24_N", piKab1, viDIA, taALL24, bndN, &TAnalyseSettings::HBnd_MornRaise_iDIA},
    {"Bnd_Kab2_SYS_ALL24_N", piKab2, viSYS, taALL24, bndN, &TAnalyseSettings::HBnd_MornRate_iSYS},
    {"Bnd_Kab2_DIA_ALL24_N", piKab2, viDIA, taALL24, bndN, &TAnalyseSettings::HBnd_MornRate_iDIA},
};
static_assert(sizeof kAnalyseBounds / sizeof kAnalyseBounds[0] == 29, "29 bound keys");

// The first six rows are the hypertension limits, the next six the hypotension limits.
inline constexpr int kHypertensionBoundsFirst = 0;
inline constexpr int kHypotensionBoundsFirst = 6;
inline constexpr int kFileBoundCount = 12;

}  // namespace pulvo
