// The simulator's own monitoring records: a day or two of readings as a monitor of a model would have
// taken them, with the raw records of its successful readings. Five patients, each a different case: a
// pressure channel alone, with a tones channel (auscultatory values), with an ECG channel, a child, and two
// days. Their readings run through every error code group, unknown codes among them, every cause a model can
// write (and a cause byte no cause has), values that need model 5's high bits and entries whose position
// was never written.
#pragma once

#include <cstdint>

#include "memory_image.h"

namespace monitorsim {

inline constexpr int kRecordCount = 5;

// Record n (0..4) as a monitor of the model reports it; hours > 0 shortens or lengthens it.
SimRecording GenerateRecording(int record, uint8_t model, int hours = 0);

// A reading measured online: values around a typical patient's, its raw record when the layout has channels.
SimReading GenerateOnlineReading(const SimRawLayout& layout, uint8_t model, int minutes, uint32_t seed);

}  // namespace monitorsim
