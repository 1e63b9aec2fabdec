// Programming a newest-generation monitor through the SDK (channels, setup data, measurement intervals,
// the setup information that names the patient, re-synchronisation) and its online measurements.
#include <cstdio>

#include "core/codepage.h"
#include "core/state.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "link/link_options.h"
#include "link/memory_monitor.h"
#include "link/monitor_results.h"
#include "process/meas_process.h"
#include "vendal/setup_flags.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

using namespace monresult;

constexpr int32_t kSetupTotal = 100;
// The wait adds to this start: a value of 100 times 0.8 brings the bar to 10 + 80 = 90, and the
// last part follows the refresh.
constexpr int32_t kResyncStart = 10;
constexpr float kResyncScale = 0.8f;
constexpr int32_t kResyncA = 5000, kResyncB = 40000;
constexpr uint16_t kFlagNoVerification = 0x0008;
constexpr uint16_t kAuscultationMode = 0x2000;
constexpr int kOnlineRestartCount = 239;
// The rows before this one are read through the named row functions; from here on each row is an
// additional period of its own.
constexpr int kFirstAdditionalRow = 4;

// Default sample rate of a channel written by the programming, by signal type.
float DefaultSampleRate(uint8_t type) {
  if (type == 1) return 10;
  if (type == 2 || type == 3) return 100;
  if (type >= 4 && type <= 14) return 250;
  if (type == 15 || type == 16) return 10;
  if (type == 17) return 3990;
  return 0;
}

// Start and end are minutes of the day and may run across midnight, so an end below the start is
// valid.
struct TPeriod {
  int start, end, interval;
  bool Empty() const { return start == end || interval == 0; }
};

// The end wraps at midnight: start 1320 with length 480 gives 1800 % 1440 = 360. A length of 0 or
// 1440 makes start and end equal, which counts as empty.
TPeriod PeriodOfRow(const TProgRec& rec, int row) {
  const TScheduleRow& r = rec.rows[static_cast<std::size_t>(row)];
  return {r.start, (r.start + r.length) % 1440, r.interval};
}

}  // namespace

// Converts minutes to the SDK's seconds with an inclusive end, splitting a period across midnight.
// For 1320 to 360 every 30 it adds 79200 to 86399 and 0 to 21599, both with 1800. ReadProgramming
// joins such pairs again, so both must keep the same convention.
void AppendSdkIntervals(int a, int b, int m, bool mayBeEmpty, std::vector<TSdkInterval>& out) {
  if (a < b) {
    out.push_back({60 * a, 60 * b - 1, 60 * m});
  } else if (a > b) {
    out.push_back({60 * a, 86399, 60 * m});
    // A period that ends at midnight has nothing after it.
    if (b > 0) out.push_back({0, 60 * b - 1, 60 * m});
  } else if (!mayBeEmpty) {
    // An entry with interval 0 keeps the place of an unused period, so the periods after it are
    // read back into their own rows.
    out.push_back({60 * a, 60 * b, 0});
  }
}

// The same step fails for different reasons: over a link it is a communication error, on a card
// the code given by the caller. Any other interface cannot be programmed.
uint8_t TVendal::LinkOrCardFailure(uint8_t onCard) const {
  if (vdl::IsOnlineCapable(interfaceCode_)) return kComm;
  if (interfaceCode_ == vdl::kInterfaceCard) return onCard;
  return kBadInterface;
}

// Writes the record in *prog_ to the monitor. Before each group of steps lastResult_ is set to the
// error that group would have, so a plain return reports it; a new step must keep that pattern.
void TVendal::Setup(TProgress* progress) {
  if (progress != nullptr) progress->SetTotal(kSetupTotal);
  if (!IsVdlBound()) {
    lastResult_ = kSdkMissing;
    return;
  }
  lastResult_ = LinkOrCardFailure(kFileRead);
  if (lastResult_ == kBadInterface) return;
  const vdl::Entries& sdk = Vdl();
  std::array<uint8_t, vdl::kSignatureSize> sig{};
  std::array<uint8_t, vdl::kSetupSize> setup{};
  if (sdk.GetSignature(sig.data()) == 0 || sdk.GetSetupData(setup.data()) == 0) return;
  const TProgRec& rec = *prog_;

  // The channels to record: the pressure signal always, the others as the monitor and the mode have them.
  lastResult_ = kNoPressure;
  // Without a pressure signal nothing has been changed yet, so the monitor keeps its old
  // programming.
  if (sdk.IsSignalAvailable(vdl::kSignalPressure) == 0) return;
  std::vector<uint8_t> types{vdl::kSignalPressure};
  if (sig[vdl::kSgAuscultation] != 0 && (rec.modeFlags & kAuscultationMode) != 0) types.push_back(vdl::kSignalTones);
  if (sig[vdl::kSgMotion] != 0) {
    types.push_back(vdl::kSignalMotionX);
    types.push_back(vdl::kSignalMotionY);
  }
  types.push_back(vdl::kSignalVoice);
  std::vector<std::array<uint8_t, vdl::kChannelSize>> channels;
  for (const uint8_t t : types) {
    if (sdk.IsSignalAvailable(t) == 0) continue;
    std::array<uint8_t, vdl::kChannelSize> setting{};
    setting[0] = t;
    PutF32(setting, 1, DefaultSampleRate(t));
    // The full scale stays what the monitor's channel of that type had.
    const int32_t existing = sdk.GetChannelsCount();
    for (int32_t c = 0; c < existing; ++c) {
      std::array<uint8_t, vdl::kChannelSize> old{};
      if (sdk.GetChannelInfo(c, old.data()) != 0 && old[0] == t) {
        PutI16(setting, 5, GetI16(old, 5));
        break;
      }
    }
    channels.push_back(setting);
  }
  // From here on the steps write, so a failure on a card is reported as kFile instead of
  // kFileRead.
  lastResult_ = LinkOrCardFailure(kFile);
  if (sdk.SetChannelsCount(static_cast<int32_t>(channels.size())) == 0) return;
  for (std::size_t i = 0; i < channels.size(); ++i)
    if (sdk.SetChannelInfo(static_cast<int32_t>(i), channels[i].data()) == 0) return;

  // A nonzero start is also what ReadProgramming later takes as the sign that the monitor is
  // programmed.
  PutU32(setup, vdl::kSuStart, static_cast<uint32_t>(UnixOfStart(rec.startDate, rec.startTime)));
  FlagsToSetup(rec.modeFlags, Options().forceClinMode, setup);
  setup[12] = rec.threshold;
  PutU16(setup, vdl::kSuWord13, (rec.modeFlags & kFlagNoVerification) != 0 ? 142 : 242);
  PutU32(setup, vdl::kSuLong23, 525600000u);
  if (progress != nullptr) progress->SetDone(progress->Total() / 2);

  // The schedule: the whole day, then the periods and the additional intervals.
  std::vector<TPeriod> additional;
  // The additional periods are gathered before the others are written, because whether an unused
  // special or morning period needs a placeholder depends on them.
  for (int row = kFirstAdditionalRow; row < kScheduleRows; ++row) {
    const TPeriod p = PeriodOfRow(rec, row);
    if (!p.Empty()) additional.push_back(p);
  }
  const TPeriod special{rec.specStart, rec.specEnd, BPInfoGetRowInterval(rec, kRowSpecial)};
  const TPeriod morning{BPInfoGetMorningStart(rec), BPInfoGetMorningEnd(rec), BPInfoGetRowInterval(rec, kRowMorning)};
  std::vector<TSdkInterval> intervals;
  // The night spacing covers all 24 hours as the base, 0 to 86399, and must be first: the read-out
  // treats interval 0 as the whole day.
  AppendSdkIntervals(0, 1440, BPInfoGetRowInterval(rec, kRowNight), false, intervals);
  AppendSdkIntervals(rec.dayStart, rec.dayEnd, BPInfoGetRowInterval(rec, kRowDay), false, intervals);
  // The special period may be left out only if neither a morning period nor an additional one
  // follows it; otherwise those would move up a row on reading.
  AppendSdkIntervals(special.start, special.end, special.interval, morning.start == morning.end && additional.empty(),
                     intervals);
  AppendSdkIntervals(morning.start, morning.end, morning.interval, additional.empty(), intervals);
  for (const TPeriod& p : additional) AppendSdkIntervals(p.start, p.end, p.interval, true, intervals);
  if (sdk.SetMeasurementIntervalsCount(static_cast<int32_t>(intervals.size())) == 0) return;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    std::array<uint8_t, vdl::kIntervalSize> iv{};
    PutI32(iv, 0, intervals[i].start);
    PutI32(iv, 4, intervals[i].end);
    PutI32(iv, 8, intervals[i].interval);
    if (sdk.SetMeasurementInterval(static_cast<int32_t>(i), iv.data()) == 0) return;
  }

  // The setup data signed with the patient: a later read-out knows them as written by this system.
  if (sdk.RecalcSetupData(setup.data()) == 0) return;
  char check[10];
  std::snprintf(check, sizeof check, "$%08X", GetU32(setup, vdl::kSuCheck));
  const std::string id = StrToCaller(rec.patId.Text(), MapCallerTexts());
  const std::string name = StrToCaller(rec.patName.Text(), MapCallerTexts());
  const std::string age = std::to_string(rec.age);
  // The calls run from left to right and stop at the first failure, so the setup data are handed
  // over only after all the patient entries were accepted.
  if (sdk.SetSetupInfo("PULVO", "SetupDataCRC32", check) == 0 || sdk.SetSetupInfo("PULVO", "ExamID", id.c_str()) == 0 ||
      sdk.SetSetupInfo("PULVO", "PatName", name.c_str()) == 0 || sdk.SetSetupInfo("PULVO", "Age", age.c_str()) == 0 ||
      sdk.SetSetupData(setup.data()) == 0)
    return;

  if (progress != nullptr) progress->SetDone(kResyncStart);
  int32_t result = sdk.StartResync(handle_, kResyncA, kResyncB);
  if (result == vdl::kOk) {
    result = WaitVdl(handle_, progress, kResyncScale);
    // A successful transfer is confirmed by reading the monitor back, which also renews *prog_ and
    // the tables. If that fails, the changed result keeps the final lines from setting kOk over
    // the error.
    if (result == vdl::kOk && !Refresh()) {
      lastResult_ = LinkOrCardFailure(kFileRead);
      result = vdl::kUpdateFailed;
    }
  }
  if (progress != nullptr) progress->SetDone(progress->Total());
  // For any other result the error set earlier stands.
  if (result == vdl::kOk) lastResult_ = kOk;
  else if (result == vdl::kResultUserBreak) lastResult_ = kBreak;
}

// ---- online work ----

void TVendal::RunMeasCycle(uint8_t reason) {
  EmptyTables();
  const int32_t r = Vdl().StartReasonBloodPressureMeasurement(handle_, reason);
  if (r == vdl::kOk) {
    measuring_ = true;
    lastResult_ = kOk;
  } else {
    lastResult_ = r == vdl::kMeasurementRefused ? kRefused : kComm;
  }
}

bool TVendal::MeasCycleInProgress() {
  // The SDK reports the same running state for other operations, so measuring_ tells whether it
  // belongs to a measurement.
  if (Vdl().GetMonitorState(handle_) == vdl::kStateRunning && measuring_) return true;
  measuring_ = false;
  return false;
}

// Asks for the stop only; measuring_ is cleared by the next MeasCycleInProgress that finds the SDK
// idle.
void TVendal::StopMeasCycle() { lastResult_ = Vdl().StopBloodPressureMeasurement(handle_) == vdl::kOk ? kOk : kComm; }

// Cancels the planned measurements, whereas StopMeasCycle ends the one under way.
void TVendal::StopMonitoring() { lastResult_ = Vdl().DoCmdCancelPlanMeas(handle_) == vdl::kOk ? kOk : kComm; }

// Fetches the newest reading if one has arrived since the last call. False covers both nothing new
// and a failure, and lastResult_ tells them apart. If several arrived between two calls, only the
// last is handed out.
bool TVendal::ReadOnlineData(TOnlineReading& out, TProgress*, std::unique_ptr<TMeasProcess>& wave) {
  if (openKind_ != kOpenOnline) return false;
  wave.reset();
  // This renews the trial count in *prog_, from which ReadExam takes the number of rows; without
  // it a new reading would not be seen.
  if (ReadProgramming(*prog_) != kVendalRead) {
    lastResult_ = kComm;
    return false;
  }
  std::unique_ptr<TExamData> exam = ReadExam(nullptr);
  if (!exam) return false;
  bool ready = false;
  if (lastResult_ == kOk) {
    const int n = exam->rowCount;
    // The kind is checked because ReadReadings passes over a result it cannot read;
    // lastOnlineCount_ then stays, and the next call tries that reading again.
    if (n > lastOnlineCount_ && exam->Row(n).kind == kRowReading) {
      out.row = exam->Row(n);
      out.ext = exam->ExtRow(n);
      lastOnlineCount_ = static_cast<int16_t>(n);
      if (info_[kMiHasWaves] != 0 && HasWave(out.row.number)) wave = ReadWave(out.row.number);
      ready = true;
    }
    // This happens from the 240th reading on. The new reading has already been copied to out, so
    // emptying the monitor does not lose it.
    if (n > kOnlineRestartCount && autoRestart_) {
      // A monitor that fills during online work is programmed afresh, which empties it.
      InitDefaultBPInfo(*prog_);
      Setup(nullptr);
      // The count starts again at 0; with the old value the next readings would not exceed it and
      // would go unreported.
      if (lastResult_ == kOk || lastResult_ == kBlocked) lastOnlineCount_ = 0;
    }
  }
  return ready;
}

}  // namespace sfygox
