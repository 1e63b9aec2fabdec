// Recordings of the sample generator handed to the monitor simulator in its own terms: the readings, their
// raw records and the monitor's recording layout, as a monitor of a model would report them. The simulator
// itself knows nothing of the library; this bridge is the tests' own.
#pragma once

#include <cstdint>

#include "memory_image.h"
#include "process/meas_process.h"
#include "sample_gen.h"

namespace sfygox {

// The readings only (the monitor keeps no events), values clipped to what the model's entries can hold,
// error codes as the monitor reports them, causes of the monitor, raw records of the successful readings.
monitorsim::SimRecording SampleRecording(const pulvo::samplegen::TProfile& profile, uint8_t model);

// The process block a reader should build from a simulated raw record: its steps, peaks and second indexes.
TProcessBlock ExpectedBlock(const monitorsim::SimRaw& raw);

}  // namespace sfygox
