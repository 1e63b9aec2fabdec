/*
 * Supplies the behaviour a monitor model falls back on when it does not override an operation.
 * Unsupported commands mostly leave a refusal in lastResult_, while queries answer false, null or
 * a default value. It also builds the exam that a download starts from, and keeps two text slots
 * in rev_. The link state is shared outside the object, and destruction resets it.
 */
#include "link/monitor_device.h"

#include <algorithm>

#include "kvf/exam_data.h"
#include "kvf/voice_notes.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_results.h"
#include "link/programming_checks.h"
#include "process/meas_process.h"
#include "transport/port_device.h"

namespace sfygox {
namespace {

constexpr int kOffsetDefault = 48;
constexpr uint8_t kRefused = monresult::kRefused;

}  // namespace

// The programming record is kept by pointer, so it must outlive the device, and later changes to
// it show up in NewExam.
TMonitorDevice::TMonitorDevice(TProgRec& prog, uint8_t openKind) : requestedKind_(openKind), prog_(&prog) {}

// Closes the port and then clears the shared link flags, so the next device does not take the link
// for one that is still up.
TMonitorDevice::~TMonitorDevice() {
  CloseCurrentPort();
  Link().linkUp = false;
  Link().tableDriven = false;
  openKind_ = kOpenNone;
}

void TMonitorDevice::Setup(TProgress*) {}
void TMonitorDevice::RunMeasCycle(uint8_t) { lastResult_ = kRefused; }
bool TMonitorDevice::MeasCycleInProgress() { return false; }
void TMonitorDevice::StopMeasCycle() { lastResult_ = kRefused; }
void TMonitorDevice::StopMonitoring() { lastResult_ = kRefused; }
bool TMonitorDevice::CanRunOnline() { return false; }
bool TMonitorDevice::ReadOnlineData(TOnlineReading&, TProgress*, std::unique_ptr<TMeasProcess>&) { return false; }
std::unique_ptr<TExamData> TMonitorDevice::ReadExam(TProgress*) { return nullptr; }

std::unique_ptr<TExamData> TMonitorDevice::NewExam() const {
  // The constructor flag is the inverse of the option: masking switched on passes false.
  auto exam = std::make_unique<TExamData>(!Options().maskUnusedBits);
  exam->header = *prog_;
  const uint8_t age = prog_->age;
  // Both limits are inclusive. An age outside them stays in the copied header but is not entered
  // in the patient data.
  if (age >= kMinPatientAge && age <= kMaxPatientAge) exam->patient.Set(TPatField::Age, std::to_string(age));
  return exam;
}
bool TMonitorDevice::HasWave(int) { return false; }
std::unique_ptr<TMeasProcess> TMonitorDevice::ReadWave(int) {
  lastResult_ = kRefused;
  return nullptr;
}
int TMonitorDevice::SysOffset() const { return kOffsetDefault; }
int TMonitorDevice::MeanOffset() const { return kOffsetDefault; }
int TMonitorDevice::ThirdOffset() const { return kOffsetDefault; }
void TMonitorDevice::DumpMemory(const std::string&) { lastResult_ = kRefused; }

uint8_t TMonitorDevice::DeleteWaveFiles(const std::string& path) {
  // The qualified name reaches the free function; unqualified, the member would call itself.
  return static_cast<uint8_t>(sfygox::DeleteWaveFiles(path));
}

bool TMonitorDevice::ExamAssigned(TExamData* exam) { return exam != nullptr; }
void TMonitorDevice::RunClockTest() { lastResult_ = kRefused; }
void TMonitorDevice::Update() {}
TScheduleBounds TMonitorDevice::GetScheduleBounds() const { return TScheduleBounds{}; }
bool TMonitorDevice::SetCachePath(const std::string&, bool) { return true; }
bool TMonitorDevice::SaveSoundFiles(TProgress*, const std::string&, bool) { return true; }

// Slots count from 1: slot 1 starts at byte 0 and slot 2 at kRevHalf. The number is not checked
// here.
void TMonitorDevice::ClearTextSlot(int k) {
  const std::size_t at = static_cast<std::size_t>(k - 1) * kRevHalf;
  std::fill_n(rev_.begin() + static_cast<std::ptrdiff_t>(at), kRevHalf, uint8_t{0});
}

// A slot holds its number, the text length, then the text: "Ann" in slot 2 gives 2, 3, 'A', 'n',
// 'n'. Clearing first keeps the tail of a longer old text from remaining.
void TMonitorDevice::SetTextSlot(int k, const std::string& text) {
  ClearTextSlot(k);
  const std::size_t at = static_cast<std::size_t>(k - 1) * kRevHalf;
  rev_[at] = static_cast<uint8_t>(k);
  // Longer text is cut to the slot width, and the stored length is that of the cut text.
  const std::size_t n = std::min(text.size(), kTextSlotWidth);
  rev_[at + 1] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, rev_.begin() + static_cast<std::ptrdiff_t>(at + 2));
}

}  // namespace sfygox
