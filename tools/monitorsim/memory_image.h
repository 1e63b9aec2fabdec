// The memory of a simulated monitor: a monitoring record laid out as each model keeps it - the
// information block (model byte, memory geometry, directory capacity, recording layout and channels), the
// 256-byte programming block, the reading directory (a word directory and 8-byte entries for model 0;
// 32-byte entries in a bank chosen by the start day, inverted on odd days, for models 2 to 5) and the raw
// records with their trailers.
//
// The layouts are written here from the monitors' own description, apart from the library's readers: a
// library that reads these images back right has read the monitors right.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "reading_codes.h"

namespace monitorsim {

inline constexpr std::size_t kPageBytes = 2048;
inline constexpr std::size_t kProgrammingBytes = 256;
inline constexpr uint32_t kRawStartModel0 = 4096;
inline constexpr uint32_t kRawStartBanked = 135680;

// Where a model keeps its programming block.
constexpr uint32_t ProgrammingAddress(uint8_t model) { return model == 0 ? 512 : 4096; }

// ---- Raw records ----

// One recording channel as the information block describes it.
struct SimChannel {
  uint8_t type = 1;    // 1 uint16, 2 int16, 3 uint8, 4 int8, 6 int32, 7 float, 8 double
  uint8_t source = 0;  // 0 cuff pressure, 1 ECG, 2 tones
  int16_t coef = 300;  // full scale
  uint8_t start = 0;
  uint8_t reserved = 0;
  int16_t zero = 0;
};
// Bytes one sample of a channel type takes.
uint8_t ElementBytes(uint8_t type);

struct SimRawLayout {
  uint16_t capacity = 4096;  // samples per channel at most
  uint16_t sampleRate = 100;
  std::vector<SimChannel> channels = std::vector<SimChannel>(1);  // a cuff-pressure channel
  uint32_t FrameBytes() const;
};

struct SimStep {
  uint16_t start = 0, finish = 0, press = 0, ampl = 0;
  bool operator==(const SimStep&) const = default;
};

// A reading's raw record: each channel's samples (frame after frame, element bytes little-endian), the
// pressure steps, the pulse peaks and the second index list.
struct SimRaw {
  std::vector<std::vector<uint8_t>> channels;
  std::vector<SimStep> steps;
  std::vector<int16_t> peaks;
  std::vector<int16_t> seconds;
  uint32_t frames = 0;
};

// ---- Programming ----

// A schedule row of models 4 and 5: start minute, length in minutes, interval.
struct SimRow {
  uint16_t start = 0;
  uint16_t length = 0;
  uint16_t interval = 0;
  bool operator==(const SimRow&) const = default;
};

// The programming as the block holds it (times in the block's own units).
struct SimProgramming {
  std::string patId;    // at most 8 characters
  std::string patName;  // at most 16 characters, code page 866
  uint8_t age = 45;
  uint8_t day = 12, month = 3;
  uint16_t year = 2024;
  uint8_t startHour = 9, startMinute = 30;
  // Day start, day end, special start, special end: hours, and minutes for models 3 to 5 (models 0 and 2
  // keep whole hours).
  std::array<uint8_t, 4> limitHours{7, 23, 12, 14};
  std::array<uint8_t, 4> limitMinutes{0, 0, 0, 0};
  uint8_t dayInterval = 15, nightInterval = 30, specInterval = 10;
  uint8_t modeBits = 0x2D;  // byte 50
  uint8_t threshold = 20;
  bool child = false;
  uint8_t modeCode = 1;              // 0 none, 1 the first code, 2 the second
  int bankDay1 = -1, bankDay2 = -1;  // the start-day copies; -1: the start day
  std::array<SimRow, 16> rows{};     // models 4 and 5
};

// Writes the block of a model; reads one back (false for a block that holds no programming).
std::array<uint8_t, kProgrammingBytes> EncodeProgramming(const SimProgramming& p, uint8_t model);
bool DecodeProgramming(std::span<const uint8_t> block, uint8_t model, SimProgramming& out);

// ---- Readings ----

// One reading as the monitor reports it (pressures with their offsets added back).
struct SimReading {
  int minutes = 0;  // since midnight of the start day
  uint8_t seconds = 0;
  int sys = 0, mbp = 0, dia = 0, hr = 0;
  uint8_t errorCode = 0;  // the monitor's code, 0 none
  SimCause cause = SimCause::kPlanned;
  int causeCode = -1;     // models 3 to 5: the cause byte as sent, -1 the cause's own code
  // Models 3 to 5.
  uint16_t vbat = 2900;
  uint8_t tsrBefore = 60, activityBefore = 0, changesBefore = 0, tempBefore = 0xFF;  // Tsr halved
  std::array<uint8_t, 4> anglesBefore{15, 15, 15, 15};
  uint8_t tsrAfter = 60, activityAfter = 0, changesAfter = 0;
  std::array<uint8_t, 4> anglesAfter{15, 15, 15, 15};
  uint8_t optionCase = 0;
  uint16_t sensorSerial = 0;
  uint8_t sysA = 0, diaA = 0;  // auscultatory values as stored (systolic minus the offset)
  bool noPosition = false;     // models 2 to 5: the entry's end position is left erased (0xFFFF as stored)
  // The raw record, as far as it lies in memory; null when the reading has none (or none a reader can find).
  std::shared_ptr<SimRaw> raw;
  uint32_t rawStart = 0, rawEnd = 0;  // where it lies in the memory image

  // What a reader makes of the reading.
  uint8_t ErrorIndex() const { return ErrorIndexOfCode(errorCode); }
  std::string Comment() const { return CommentOfCode(errorCode); }
  CauseBytes CauseAsSent(uint8_t model) const;
};

// The monitor's description of itself in the information block, beyond its model and memory.
struct SimDevice {
  uint8_t modeFlags = 0x20;  // block byte 1
  uint16_t variant = 1;      // the monitor's own model names
  uint16_t optionA = 0;
  uint16_t optionB = 0;
  SimRawLayout layout;
};

struct SimRecording {
  SimProgramming prog;
  std::vector<SimReading> readings;
  SimDevice device;
};

struct ImageOptions {
  uint8_t model = 3;
  uint8_t geometry = 5;      // memory units of 2^k bytes, 1024 x 2^(k - 5) pages
  uint16_t capacity = 1023;  // directory entries (models 2 to 5)
  uint8_t identByte = 0x5A;  // block byte 11
  uint8_t optionByte = 1;    // block byte 16 (record byte 17)
  bool storesWaves = true;
  bool programmed = true;
};

// Where the next reading goes: kept with an image so that a monitor can add readings as it measures.
struct ImageCursor {
  bool valid = false;
  uint8_t model = 3;
  uint8_t geometry = 5;
  uint16_t capacity = 1023;
  uint8_t bankDay = 1;
  bool storesWaves = true;
  SimRawLayout layout;
  std::size_t count = 0;      // readings in the directory
  uint64_t position = 0;      // byte address of the next raw record
  bool lastPositionLost = false;  // the last entry's end position was left erased
};

struct MemoryImage {
  std::array<uint8_t, 226> info{};
  std::vector<uint8_t> memory;
  // The readings as laid out: a raw record that did not fit into the memory, or whose bounds a reader
  // cannot find, is left out.
  std::vector<SimReading> readings;
  ImageCursor cursor;
};

// The memory and information block of a model holding the recording.
MemoryImage BuildMemoryImage(const SimRecording& recording, const ImageOptions& options);

// Adds one reading to a memory as the monitor does when it has measured: its raw record and its directory
// entry. Answers the reading as laid out; false when the directory is full.
bool AppendReading(std::vector<uint8_t>& memory, ImageCursor& cursor, SimReading reading, SimReading& laidOut);

// A cursor for a memory that a programming write has just cleared: the directory empty, the bank chosen
// by the new block's start day.
ImageCursor CursorAfterProgramming(const ImageCursor& before, std::span<const uint8_t> block);

uint32_t EntryDirectoryAddress(uint8_t model, uint8_t bankDay, uint32_t i);

}  // namespace monitorsim
