// Online work with an open monitor and the short monitor operations that run on the caller's thread: the
// online open and read workers, a measurement started, watched and stopped, the last online reading, the
// extended information, the signature, the pressure calibration and the clock test.
#include <algorithm>
#include <memory>

#include "core/bpinfo.h"
#include "core/codepage.h"
#include "core/exam_records.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "core/state.h"
#include "kvf/exam_rows.h"
#include "kvf/kvf_stream.h"
#include "link/info_block.h"
#include "link/link_backend.h"
#include "link/link_io.h"
#include "link/memory_monitor.h"
#include "link/monitor_open.h"
#include "link/monitor_session.h"
#include "link/operation.h"
#include "link/programming_records.h"
#include "link/signature_record.h"
#include "link/table_link.h"
#include "process/meas_process.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

namespace lr = link_result;

constexpr int16_t kReadingRecordType = 1;
// FillOnlineReading gives 5 to a reading with error 0 and 1 to any other.
constexpr uint8_t kQualityError = 1;
constexpr uint8_t kQualityReliable = 5;

bool16 Refuse(uint8_t code) { return Fail(code, SFX_FALSE); }

// The monitor when it is open in one of the kinds, else null.
TMonitorDevice* MonitorOpenAs(std::initializer_list<uint8_t> kinds) {
  // Callers check for a running worker first, because a worker may replace or destroy this object.
  TMonitorDevice* m = Session().monitor.get();
  if (m == nullptr) return nullptr;
  return std::find(kinds.begin(), kinds.end(), m->OpenKind()) != kinds.end() ? m : nullptr;
}

constexpr std::initializer_list<uint8_t> kAnyOpenKind{kOpenReading, kOpenProgramming, kOpenOnline};

// A monitor whose information came from an older generation's 226-byte block.
bool FromInfoBlock(const TMonitorDevice& m) { return m.InfoRecord()[inforec::kSource] == kOlderGenerationSource; }
// A link over the classic protocol has linkUp without tableDriven and does not count here.
bool TableLinkUp() { return Link().linkUp && Link().tableDriven; }

// The outcome of a direct operation: the monitor's last result becomes the state (a communication error
// on a line that was lost meanwhile says that the cable is not connected); true when it is 0.
bool16 Outcome(const TMonitorDevice& m) {
  // Pairs with the BeginLineWatch in DirectOperationMonitor. The watch can change only the
  // reported state; success is judged by the monitor's own last result.
  SetWizardState(StateAfterLineWatch(m.LastResult()));
  return ToBool16(m.LastResult() == SFX_OK);
}

// Busy first, then a monitor open in one of the kinds. A direct operation that may go on watches its line.
TMonitorDevice* DirectOperationMonitor(std::initializer_list<uint8_t> kinds, uint8_t& refusal) {
  // Null is returned exactly when refusal is not SFX_OK, so callers test the pointer and pass
  // refusal on. The session is not looked at while a worker runs.
  refusal = IsWorkerRunning() ? SFX_BUSY : SFX_OK;
  if (refusal != SFX_OK) return nullptr;
  TMonitorDevice* m = MonitorOpenAs(kinds);
  if (m == nullptr) refusal = SFX_NO_MONITOR;
  else BeginLineWatch();
  return m;
}

// Copies by storing the record to a memory stream and loading it again, so the result shares
// nothing with the session and outlives the next online read.
std::unique_ptr<TMeasProcess> CopyOf(const TMeasProcess& p) {
  TKVFStream out;
  p.Store(out);
  TKVFStream in(out.Memory());
  return TMeasProcess::Load(in);
}

// The caller's record from the last online reading.
void FillOnlineReading(const TOnlineReading& r, SfxMeasRecLib& rec) {
  const TReadingRow& row = r.row;
  const TExtRow& ext = r.ext;
  rec._MeasNum = row.number;
  rec._Time = row.time;
  rec._SECU = row.seconds;
  rec._Reserved1 = rec._Reserved2 = 0;
  rec._Reserved3[0] = rec._Reserved3[1] = 0;
  TextToCaller(rec._Comment, "", 0);
  rec._MeasRecType = kReadingRecordType;
  rec._ERR = row.error;
  FillMeasRecErrorTexts(row.error, rec);
  // Starts as a failed reading with zero values, and only error 0 fills in the measured ones. A
  // reading with error 3 thus reaches the caller with quality 1 and all pressures 0, while its
  // motion values are still filled below.
  rec._Quality = kQualityError;
  rec._SYS = rec._MBP = rec._DIA = rec._HRT = rec._SYS_A = rec._DIA_A = 0;
  if (row.error == 0) {
    rec._Quality = kQualityReliable;
    rec._SYS = row.sys;
    rec._MBP = row.mbp;
    rec._DIA = row.dia;
    rec._HRT = row.hr;
    rec._SYS_A = ext.sysA;
    rec._DIA_A = ext.diaA;
  }
  FillMeasRecMotionValues(ext, rec);
  rec._MAP_OptionCase = 0;
  rec._MAP_SN = 0;
  rec._IsWave = SFX_FALSE;
  rec._WrongValues = 0;
  TextToCaller(rec._EditStatus, "", 0);
  rec._EvtType = rec._Duration = rec._SndIndex = 0;
}

}  // namespace

bool16 LinkMonitorBackend::BeginInitBPOnline(int16_t initialise) {
  const bool init = initialise != 0;
  // No check is passed, because this call needs no open monitor. The flag is captured by value,
  // since the work runs on the worker after this function may have returned.
  const bool started = BeginOperation(std::nullopt, nullptr, [init](TProgress& progress) -> uint8_t {
    SetWizardState(SFX_SEARCHING);
    // The old monitor goes first, as its destruction closes the port that the new open may need.
    CloseCurrentMonitor();
    uint8_t state = SFX_MONITOR_NOT_FOUND;
    std::unique_ptr<TMonitorDevice> monitor = CreateOnlineMonitorDevice(CurrentProgRec(), state, &progress, init);
    // A monitor whose open ended with a non-zero state is adopted too, so a failed state does not
    // by itself mean that the session is empty.
    if (monitor) AdoptMonitor(std::move(monitor));
    return state;
  });
  return ToBool16(started);
}

bool16 LinkMonitorBackend::ReadBPDataOnline() {
  // BeginOperation refuses a busy worker as well, but only after the next line would have cleared
  // the ready mark of the read still running.
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  // Dropped before the launch, so that GetLastBPData cannot hand out the previous reading as the
  // new one. It stays dropped if the check below refuses.
  SetOnlineDataReady(0);
  auto check = []() -> uint8_t { return MonitorOpenAs({kOpenOnline}) != nullptr ? 0 : SFX_NO_MONITOR; };
  const bool started = BeginOperation(std::nullopt, check, [](TProgress& progress) -> uint8_t {
    TMonitorSession& s = Session();
    if (!s.monitor) return SFX_NO_MONITOR;
    // Whether a reading arrived and how the operation ended are kept apart: the first goes into
    // the ready mark, the second becomes the final state.
    const bool ready = s.monitor->ReadOnlineData(s.lastOnline, &progress, s.lastOnlineWave);
    SetOnlineDataReady(ready ? 1 : 0);
    return s.monitor->LastResult();
  });
  return ToBool16(started);
}

bool16 LinkMonitorBackend::GetLastBPData(SfxMeasRecLib* rec) {
  if (!CheckMeasRecLib(rec)) return Refuse(SFX_NULL_ARGUMENT);  // the other buffers are written when given
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  if (ReadOnlineDataReady() == 0) return SFX_FALSE;  // nothing fetched yet: the state is left
  FillOnlineReading(Session().lastOnline, *rec);
  // Each reading is handed out once; a second call returns false until another online read
  // succeeds.
  SetOnlineDataReady(0);
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}

uint8_t LinkMonitorBackend::OnlineRecordState() {
  // The raw record itself stays in the session after the monitor is closed, so the open kind has
  // to be tested separately.
  if (MonitorOpenAs({kOpenOnline}) == nullptr) return SFX_NO_MONITOR;
  return Session().lastOnlineWave ? uint8_t{SFX_OK} : uint8_t{SFX_NO_RAW_RECORD};
}

std::unique_ptr<TMeasProcess> LinkMonitorBackend::CopyOnlineRecord() {
  const TMonitorSession& s = Session();
  return s.lastOnlineWave ? CopyOf(*s.lastOnlineWave) : nullptr;
}

bool16 LinkMonitorBackend::RunBPMeasCycle(uint8_t reason) {
  uint8_t refusal = 0;
  TMonitorDevice* m = DirectOperationMonitor(kAnyOpenKind, refusal);
  if (m == nullptr) return Refuse(refusal);
  // Discards a break left over from earlier, which could otherwise end this operation as soon as
  // it begins.
  TakeUserBreakFlag();
  m->RunMeasCycle(reason);
  return Outcome(*m);
}

bool16 LinkMonitorBackend::BPMeasCycleInProgress() {
  uint8_t refusal = 0;
  TMonitorDevice* m = DirectOperationMonitor(kAnyOpenKind, refusal);
  if (m == nullptr) return Refuse(refusal);
  // A monitor that cannot work online has no cycle to report, so the answer is a plain no with
  // state OK and nothing is sent.
  if (!m->CanRunOnline()) {
    SetWizardState(SFX_OK);
    return SFX_FALSE;
  }
  if (!FromInfoBlock(*m) || !(TableLinkUp() || Link().vendalUp)) return Refuse(SFX_UNKNOWN_FIRMWARE);
  const bool running = m->MeasCycleInProgress();
  SetWizardState(StateAfterLineWatch(m->LastResult()));
  // False can mean either that no cycle is running or that the question failed; only the state set
  // above tells them apart.
  return ToBool16(running);
}

bool16 LinkMonitorBackend::StopMeasCycle() {
  uint8_t refusal = 0;
  // A monitor opened for programming is not accepted here and is answered as if none were open,
  // unlike in RunBPMeasCycle.
  TMonitorDevice* m = DirectOperationMonitor({kOpenReading, kOpenOnline}, refusal);
  if (m == nullptr) return Refuse(refusal);
  TakeUserBreakFlag();
  m->StopMeasCycle();
  return Outcome(*m);
}

bool16 LinkMonitorBackend::StopMonitoring() {
  uint8_t refusal = 0;
  TMonitorDevice* m = DirectOperationMonitor(kAnyOpenKind, refusal);
  if (m == nullptr) return Refuse(refusal);
  TakeUserBreakFlag();
  m->StopMonitoring();
  return Outcome(*m);
}

bool16 LinkMonitorBackend::CanRunOnline() {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  // Any open kind will do, and no line watch is begun, because the outcome does not depend on a
  // last result.
  TMonitorDevice* m = Session().monitor.get();
  if (m == nullptr) return Refuse(SFX_NO_MONITOR);
  SetWizardState(SFX_OK);
  return ToBool16(m->CanRunOnline());
}

bool16 LinkMonitorBackend::RunClockTest() {
  uint8_t refusal = 0;
  TMonitorDevice* m = DirectOperationMonitor(kAnyOpenKind, refusal);
  if (m == nullptr) return Refuse(refusal);
  TakeUserBreakFlag();
  m->RunClockTest();
  return Outcome(*m);
}

bool16 LinkMonitorBackend::GetExtBPInfo(SfxExtBPInfo* rec) {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  const TMonitorDevice* m = Session().monitor.get();
  if (m == nullptr) return Refuse(SFX_NO_MONITOR);
  if (!CheckExtBPInfo(rec)) return Refuse(SFX_NULL_ARGUMENT);
  // Filled from the records the object already holds, with null standing for a missing revision
  // record.
  FillExtBPInfo(m->InfoRecord().data(), m->HasRevision() ? m->RevisionRecord().data() : nullptr, *rec);
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}

bool16 LinkMonitorBackend::ReadSignature(SfxSignatureRecord* rec) {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  // DirectOperationMonitor is not used here, because it would begin the line watch before the
  // argument and the information source are checked.
  TMonitorDevice* m = MonitorOpenAs(kAnyOpenKind);
  if (m == nullptr) return Refuse(SFX_NO_MONITOR);
  if (rec == nullptr) return Refuse(SFX_NULL_ARGUMENT);
  TakeUserBreakFlag();
  if (!FromInfoBlock(*m)) return Refuse(SFX_UNKNOWN_FIRMWARE);
  BeginLineWatch();
  TInfoBlock block{};
  // The newest generation reads its signature through the SDK; the older ones send their block again.
  if (auto* newest = dynamic_cast<TVendal*>(m)) {
    if (!newest->ReadSignatureBlock(block)) return Refuse(SFX_COMMUNICATION_ERROR);
  } else if (auto* memory = dynamic_cast<TMemoryMonitor*>(m)) {
    // Only this path passes its error through the line watch, which can turn it into a cable that
    // is not connected. A failed SDK read above is reported as a plain communication error.
    if (memory->ReadInfoBlockAgain(block) != lr::kDone) return Refuse(StateAfterLineWatch(SFX_COMMUNICATION_ERROR));
  } else {
    return Refuse(SFX_UNKNOWN_FIRMWARE);
  }
  FillSignatureRecord(block, *rec);
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}

bool16 LinkMonitorBackend::CalibrateMAP(SfxCalibrationRecord* rec) {
  if (IsWorkerRunning()) return Refuse(SFX_BUSY);
  TMonitorDevice* m = MonitorOpenAs(kAnyOpenKind);
  if (m == nullptr) return Refuse(SFX_NO_MONITOR);
  if (rec == nullptr) return Refuse(SFX_NULL_ARGUMENT);
  TakeUserBreakFlag();
  // The calibration table is read over the table-driven link only, so a monitor reached by the
  // classic protocol is refused before anything is sent.
  if (!FromInfoBlock(*m) || !TableLinkUp()) return Refuse(SFX_UNKNOWN_FIRMWARE);
  BeginLineWatch();
  std::array<uint8_t, 16> words{};
  const uint8_t r = ReadCalibrationTable(words);
  // A refusal is an answer from the monitor, so it is reported as a hardware failure and kept
  // apart from a line that failed.
  if (r == lr::kRefused) return Refuse(SFX_HARDWARE_FAILURE);
  if (r != lr::kDone) return Refuse(StateAfterLineWatch(SFX_COMMUNICATION_ERROR));
  // Sixteen bytes make eight words, low byte first: 0x34 followed by 0x12 gives 0x1234. The shift
  // binds tighter than the or, so only the second byte is moved up.
  for (std::size_t i = 0; i < 8; ++i) rec->Words[i] = static_cast<uint16_t>(words[2 * i] | words[2 * i + 1] << 8);
  SetWizardState(SFX_OK);
  return SFX_TRUE;
}

}  // namespace sfygox
