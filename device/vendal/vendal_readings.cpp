// The SDK's blood-pressure results as the exam's readings and extended records.
#include <sfygox/sfygox_enums.h>

#include <algorithm>

#include "analysis/error_table.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "link/monitor_results.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

using namespace monresult;

// The kinds are compared as whole values, not tested as bits.
constexpr uint16_t kKindEvent = 1, kKindRepeat = 2, kKindPlanned = 4;
constexpr uint8_t kFlagAfterReset = 0x20, kFlagResetAdaptive = 0x40;
constexpr uint16_t kAuscultationMode = 0x2000;
constexpr uint8_t kTemperatureUnknown = 255;

// The event causes by the first event flag set, in this order.
struct TEventFlag {
  uint8_t flag;
  uint8_t cause;
};
// The order decides when several flags are set: 0x06 gives mcEventOrto because 0x02 is tested
// before 0x04.
constexpr std::array<TEventFlag, 5> kEventFlags{{
    {0x01, mcEventExternal},
    {0x02, mcEventOrto},
    {0x04, mcEventBtnVerif},
    {0x08, mcEventButton},
    {0x10, mcEventExternal},
}};

struct TCauseMap {
  uint8_t from;
  uint8_t to;
};
constexpr std::array<TCauseMap, 5> kAfterReset{{
    {mcPlanned, mcPlannedAfterRst},
    {mcEventExternal, mcEventExternalAfterRst},
    {mcEventOrto, mcEventOrtoAfterRst},
    {mcEventBtnVerif, mcEventBtnVerifAfterRst},
    {mcEventButton, mcEventButtonAfterRst},
}};
// The second entry takes a cause that kAfterReset has already changed, so this table must be
// applied after that one.
constexpr std::array<TCauseMap, 2> kResetAdaptive{{
    {mcEventExternal, mcEventExternalResetAdaptive},
    {mcEventExternalAfterRst, mcEventExternalResetAdaptiveAfterRst},
}};

// A cause without an entry comes back unchanged, so mcRepeat and mcUnknown pass through both
// tables.
template <std::size_t N>
uint8_t Mapped(const std::array<TCauseMap, N>& table, uint8_t cause) {
  for (const TCauseMap& m : table)
    if (m.from == cause) return m.to;
  return cause;
}

uint8_t Low(uint8_t b) { return b & 0x0F; }
uint8_t High(uint8_t b) { return b >> 4; }

}  // namespace

// The kind gives the base cause, which the two reset flags then refine. Kind 1 with flags 0x61
// goes from mcEventExternal to mcEventExternalAfterRst and on to
// mcEventExternalResetAdaptiveAfterRst. An event without an event flag, or an unlisted kind, stays
// mcUnknown.
uint8_t VendalMeasCause(uint16_t kind, uint8_t flags) {
  uint8_t cause = mcUnknown;
  if (kind == kKindPlanned) {
    cause = mcPlanned;
  } else if (kind == kKindRepeat) {
    cause = mcRepeat;
  } else if (kind == kKindEvent) {
    for (const TEventFlag& f : kEventFlags)
      if ((flags & f.flag) != 0) {
        cause = f.cause;
        break;
      }
  }
  if ((flags & kFlagAfterReset) != 0) cause = Mapped(kAfterReset, cause);
  if ((flags & kFlagResetAdaptive) != 0) cause = Mapped(kResetAdaptive, cause);
  return cause;
}

// The index counts from 0. The buffer is zeroed first because callers reuse it, and values of the
// previous result must not remain when the SDK writes nothing.
bool TVendal::ReadResult(int index, std::array<uint8_t, vdl::kResultSize>& out) const {
  out.fill(0);
  return Vdl().GetBPMeasurementResults(index, out.data()) != 0;
}

// Counts results up to the first one later than the monitoring span after the first result,
// limited by kMaxVendalResults. Counting stops there, so nothing behind a late result is included,
// whatever its time.
int16_t TVendal::CountReadings() {
  const int32_t n = std::min<int32_t>(Vdl().GetBPMeasurementsCount(), kMaxVendalResults);
  if (n <= 0) return 0;
  std::array<uint8_t, vdl::kResultSize> r{};
  ReadResult(0, r);
  const int64_t first = GetU32(r, vdl::kRsTime);
  int16_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    ReadResult(i, r);
    // The start offset is in milliseconds and is divided as a floating-point number, so a fraction
    // of a second past the limit already ends the count.
    const double at = static_cast<double>(GetU32(r, vdl::kRsTime)) + GetU32(r, vdl::kRsStart) / 1000.0;
    if (static_cast<double>(first + kMonitoringSpanSeconds) < at) break;
    ++count;
  }
  return count;
}

// The number of readings comes from the programming record, so ReadProgramming must have run
// before. The progress argument is not used.
std::unique_ptr<TExamData> TVendal::ReadExam(TProgress*) {
  std::unique_ptr<TExamData> exam = NewExam();
  ReadReadings(*exam);
  // The windows decide the samples per array of the information record, which a new file takes over.
  BuildWindows();
  return exam;
}

uint8_t TVendal::ReadReadings(TExamData& exam) {
  // The count is held within the rows the exam has, and a negative one becomes 0.
  const int count = std::clamp<int>(prog_->trials, 0, kExamRows);
  exam.rowCount = static_cast<int16_t>(count);
  exam.extRowsPresent = true;
  // Motion data count when the X channel is configured and the device has the feature, or
  // regardless of channels when the second signature byte is set.
  const bool motion = (present_[vdl::kSignalMotionX] && signature_[vdl::kSgMotion] != 0) ||
                      signature_[vdl::kSgMotionAlways] != 0;
  // Both the device, through Identify, and the exam's mode must have auscultation.
  const bool auscultation = ident_[11] != 0 && (exam.header.modeFlags & kAuscultationMode) != 0;
  std::array<uint8_t, vdl::kResultSize> r{};
  for (int i = 1; i <= count; ++i) {
    // A result that cannot be read leaves its row as NewExam made it; the row still counts in
    // rowCount, so numbers and positions stay in step.
    if (!ReadResult(i - 1, r)) continue;
    TReadingRow& row = exam.Row(i);
    // The time of day with the start offset in whole seconds: 36125 s and 4500 ms give 36129,
    // stored as minute 602 and second 9.
    const int64_t seconds = int64_t{GetU32(r, vdl::kRsTime)} % 86400 + GetU32(r, vdl::kRsStart) / 1000;
    row.number = static_cast<int16_t>(i);
    row.time = static_cast<int16_t>(seconds / 60);
    row.seconds = static_cast<uint8_t>(seconds % 60);
    row.kind = kRowReading;
    // Systolic and mean values get their correction here; the diastolic value is taken over as it
    // is.
    row.sys = static_cast<int16_t>(r[vdl::kRsSys] + SysOffset());
    row.mbp = static_cast<int16_t>(r[vdl::kRsMean] + MeanOffset());
    row.dia = r[vdl::kRsDia];
    row.hr = r[vdl::kRsPulse];
    row.error = MeasErrorIdx(GetU16(r, vdl::kRsError));

    TExtRow& ext = exam.ExtRow(i);
    ext.noExtData = 0;
    ext.cause = VendalMeasCause(GetU16(r, vdl::kRsKind), r[vdl::kRsFlags]);
    ext.vbat = GetI16(r, vdl::kRsBattery);
    if (motion) {
      // The stored value is doubled, both here and for the value after the measurement.
      ext.mapBeforeTsr1 = static_cast<int16_t>(GetU16(r, vdl::kRsTsrBefore) * 2);
      ext.mapBeforeActivity = r[vdl::kRsActivityBefore];
      // Each byte packs two angles with the lower half first: 0x21 yields 1 and then 2.
      const uint8_t before[4] = {Low(r[vdl::kRsXYBefore]), High(r[vdl::kRsXYBefore]), Low(r[vdl::kRsZBefore]),
                                 High(r[vdl::kRsZBefore])};
      std::copy(std::begin(before), std::end(before), ext.anglesBefore);
      ext.posChangesBefore = r[vdl::kRsChangesBefore];
      const uint16_t temp = GetU16(r, vdl::kRsTempBefore);
      // The unknown mark 255 becomes -1, so it cannot pass for a temperature.
      ext.tempBefore = temp == kTemperatureUnknown ? int16_t{-1} : static_cast<int16_t>(temp);
      ext.mapAfterTsr2 = static_cast<int16_t>(GetU16(r, vdl::kRsTsrAfter) * 2);
      ext.mapAfterActivity = r[vdl::kRsActivityAfter];
      const uint8_t after[4] = {Low(r[vdl::kRsXYAfter]), High(r[vdl::kRsXYAfter]), Low(r[vdl::kRsZAfter]),
                                High(r[vdl::kRsZAfter])};
      std::copy(std::begin(after), std::end(after), ext.anglesAfter);
      ext.posChangesAfter = r[vdl::kRsChangesAfter];
      ext.optionCase = 5;
      ext.sensorSerial = GetU16(r, vdl::kRsSerial);
    } else {
      // -1 marks a record without motion data; its motion fields are not written here.
      ext.optionCase = -1;
    }
    // A failed measurement gets zeros even when the SDK supplied auscultation values.
    if (auscultation && row.error == 0) {
      ext.sysA = static_cast<uint8_t>(GetU16(r, vdl::kRsAuscSys) + ThirdOffset());
      ext.diaA = r[vdl::kRsAuscDia];
    } else {
      ext.sysA = 0;
      ext.diaA = 0;
    }
  }
  return 1;
}

}  // namespace sfygox
