/*
 * Fills the tables that give an import type its file extension and a mark type its colour and
 * sign. Both are indexed directly by the enumeration's ordinal, so the rows must stay in
 * enumeration order and a new ordinal needs a row at its own place.
 */
#include "records/boundary_tables.h"

namespace pulvo {

const std::array<std::string_view, SFX_IMPORTTYPE_COUNT> ImportFileExts = {".rpt", ".xla", ".awp",
                                                                           ".bpr", ".sig"};

namespace {

constexpr uint32_t kBlack = RgbColor(0, 0, 0);
constexpr uint32_t kFuchsia = RgbColor(255, 0, 255);
constexpr uint32_t kLime = RgbColor(0, 255, 0);
constexpr uint32_t kMaroon = RgbColor(128, 0, 0);
// Blue sits in the high byte, so this is 0x800000, while kMaroon, with the same 128 in red, is
// 0x000080.
constexpr uint32_t kNavy = RgbColor(0, 0, 128);
constexpr uint32_t kPurple = RgbColor(128, 0, 128);
constexpr uint32_t kOlive = RgbColor(128, 128, 0);
constexpr uint32_t kTeal = RgbColor(0, 128, 128);

}  // namespace

// A row left out at the end still compiles and becomes colour 0 with an empty sign.
const std::array<TMarkDef, SFX_MARKTYPE_COUNT> MarkDefs = {{
    {kBlack, "?"},     // mtIndefined
    {kFuchsia, "es"},  // mtEmptStepStart
    {kFuchsia, "ef"},  // mtEmptStepFinish
    {kLime, "ss"},     // mtStepStart
    {kLime, "sf"},     // mtStepFinish
    {kBlack, ""},      // mtStepPress
    {kBlack, ""},      // mtStepAmpl
    {kBlack, ""},      // mtAvgStepAmpl
    {kMaroon, "*"},    // mtInstRaiseMax
    {kFuchsia, "Mx"},  // mtPeakMax
    {kMaroon, "a1"},   // mtPeakRaiseMax
    {kNavy, "b"},      // mtPeakRaiseMin
    {kPurple, "X"},    // mtPeakStart
    {kBlack, ""},      // mtPeakEnd
    {kOlive, "?"},     // mtArtPeak
    {kBlack, ""},      // mtProperty
    {kPurple, "m2"},   // mtPeakMax2
    {kTeal, "Ic"},     // mtIncisura
}};

}  // namespace pulvo
