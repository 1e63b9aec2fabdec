// The memory of a simulated monitor: a monitoring record laid out as each model keeps it - the
// information block (model byte, memory geometry, directory capacity, recording layout), the 256-byte
// programming block, the reading directory (a word directory and 8-byte entries for model 0; 32-byte
// entries in a bank chosen by the start day, inverted on odd days, for models 2 to 5) and the raw records
// with their trailers. The records come from the sample generator, so they look like real recordings.
//
// The layouts are written here from the monitors' own description, apart from the library's readers: a
// library that reads these images back right has read the monitors right.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sample_gen.h"

namespace monitorsim {

inline constexpr std::size_t kPageBytes = 2048;

// A schedule row of models 4 and 5: start minute, length in minutes, interval.
struct SimRow {
  uint16_t start = 0;
  uint16_t length = 0;
  uint16_t interval = 0;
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
  uint8_t modeCode = 1;  // 0 none, 1 the first code, 2 the second
  int bankDay1 = -1, bankDay2 = -1;  // the start-day copies; -1: the start day
  std::array<SimRow, 16> rows{};     // models 4 and 5
};

// One reading as the monitor reports it (pressures with their offsets added back).
struct SimReading {
  int minutes = 0;  // since midnight of the start day
  uint8_t seconds = 0;
  int sys = 0, mbp = 0, dia = 0, hr = 0;
  uint8_t errorCode = 0;   // the monitor's code, 0 none
  uint8_t errorIndex = 0;  // the error (TErrIdx) the code stands for
  uint8_t cause = 1;      // TMeasCause
  // Models 3 to 5.
  uint16_t vbat = 2900;
  uint8_t tsrBefore = 60, activityBefore = 0, changesBefore = 0, tempBefore = 0xFF;  // Tsr halved
  std::array<uint8_t, 4> anglesBefore{15, 15, 15, 15};
  uint8_t tsrAfter = 60, activityAfter = 0, changesAfter = 0;
  std::array<uint8_t, 4> anglesAfter{15, 15, 15, 15};
  uint8_t optionCase = 0;
  uint16_t sensorSerial = 0;
  uint8_t sysA = 0, diaA = 0;  // auscultatory values as stored (systolic minus the offset)
  // The raw record, as far as it lies in memory; null when the reading has none.
  std::shared_ptr<sfygox::TMeasProcess> raw;
  uint32_t rawStart = 0, rawEnd = 0;  // where it lies in the memory image
};

struct SimRecording {
  SimProgramming prog;
  std::vector<SimReading> readings;
  sfygox::TMonInfo recordInfo{};  // the information record of the recording's channels
};

struct ImageOptions {
  uint8_t model = 3;
  uint8_t geometry = 5;           // memory units of 2^k bytes, 1024 x 2^(k - 5) pages
  uint16_t capacity = 1023;       // directory entries (models 2 to 5)
  uint8_t identByte = 0x5A;       // block byte 11
  uint8_t optionByte = 1;         // block byte 16 (record byte 17)
  bool storesWaves = true;
  bool programmed = true;
};

struct MemoryImage {
  std::array<uint8_t, 226> info{};
  std::vector<uint8_t> memory;
  // The readings as laid out: a raw record that did not fit into the memory was left out.
  std::vector<SimReading> readings;
};

// The record of a sample profile as a monitor of a model would report it: readings only (the monitor
// keeps no events), values clipped to what the model's entries can hold, causes of the monitor, raw
// records of the successful readings.
SimRecording RecordingFromProfile(const pulvo::samplegen::TProfile& profile, uint8_t model);

// The memory and information block of a model holding the recording.
MemoryImage BuildMemoryImage(const SimRecording& recording, const ImageOptions& options);

// Helpers the tests share with the builder.
uint32_t EntryDirectoryAddress(uint8_t model, uint8_t bankDay, uint32_t i);
inline constexpr uint32_t kRawStartModel0 = 4096;
inline constexpr uint32_t kRawStartBanked = 135680;

}  // namespace monitorsim
