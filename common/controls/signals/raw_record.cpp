/*
 * Holds one process handle at a time and turns the library's mark records into TRawMark values. A
 * handle of -1 stands for an object that holds nothing; Mark and MarkOnStep test for it before
 * asking the library, and MarkOnStep ends in Mark, so both go through Decode.
 */
#include "controls/signals/raw_record.h"

#include <cstring>

namespace pulvo {

TRawRecord TRawRecord::Open(int32_t fileHandle, int row) { return TRawRecord(::OpenMeasProcess(fileHandle, row)); }

TRawRecord TRawRecord::OpenCurrent() { return TRawRecord(::OpenCurrentMeasProcess()); }

TRawRecord::~TRawRecord() { Free(); }

TRawRecord& TRawRecord::operator=(TRawRecord&& other) noexcept {
  if (this != &other) {
    // The handle held so far goes first, since overwriting FProcess would lose it; the source then
    // gets -1, so that its destructor does not free the handle a second time.
    Free();
    FProcess = other.FProcess;
    other.FProcess = -1;
  }
  return *this;
}

void TRawRecord::Free() {
  if (FProcess != -1) ::FreeMeasProcess(FProcess);
  FProcess = -1;
}

TRawMark TRawRecord::Decode(const SfxEdMarkRecord& rec) {
  TRawMark mark;
  mark.Kind = rec.Kind;
  const uint8_t* b = rec.Payload;
  switch (rec.Kind) {
    case mtStepPress:
    case mtStepAmpl:
    case mtAvgStepAmpl: {
      // The value of the step kinds leads the payload, little-endian.
      const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      std::memcpy(&mark.Value, &bits, sizeof bits);
      break;
    }
    case mtIndefined:
    case mtProperty: break;
    default: {
      // The sample index is a signed 16-bit number, low byte first: bytes 0x2C 0x01 give 300.
      mark.Sample = static_cast<int16_t>(uint16_t(b[0]) | uint16_t(b[1]) << 8);
      const uint32_t bits = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
      std::memcpy(&mark.Value, &bits, sizeof bits);
      break;
    }
  }
  return mark;
}

std::optional<TRawMark> TRawRecord::Mark(int n) const {
  if (!IsOpen()) return std::nullopt;
  SfxEdMarkRecord rec{};
  if (::GetEdMark(FProcess, static_cast<int16_t>(n), &rec) == SFX_FALSE) return std::nullopt;
  return Decode(rec);
}

std::optional<TRawMark> TRawRecord::MarkOnStep(int kind, int n, int step) const {
  if (!IsOpen()) return std::nullopt;
  const int index = ::GetEdMarkIndexOnStep(FProcess, kind, static_cast<int16_t>(n), step);
  // The list counts from 1, so 0 or less names no mark.
  if (index <= 0) return std::nullopt;
  return Mark(index);
}

}  // namespace pulvo
