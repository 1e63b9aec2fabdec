// Smoothing of readings taken close together: a reading less than 3 minutes after the one before is
// averaged with it, and three readings within less than 5 minutes are averaged together, so a repeated
// reading weighs as one.
#pragma once

#include <cstdint>
#include <span>

namespace sfygox {

// Integer values (the time-ordered lists): averages truncate toward zero.
void SmoothCloseReadings(std::span<const int16_t> minutes, std::span<int16_t> values);

// Real values (the hourly values of the further value kinds).
void SmoothCloseReadingsReal(std::span<const int> minutes, std::span<float> values);

}  // namespace sfygox
