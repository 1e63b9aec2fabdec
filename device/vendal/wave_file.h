// A voice note as a WAV file: PCM, one channel, with the 18-byte format block (its extra size 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfygox {

// The file of a voice note in a folder: the index as six upper-case hexadecimal digits and ".wav".
std::string VoiceWavePath(const std::string& folder, uint32_t index);

// The bytes of the file: each sample as one byte for 8 bits per sample (its low byte), else as two bytes,
// little-endian.
std::vector<uint8_t> BuildWave(uint32_t sampleRate, uint16_t bitsPerSample, const std::vector<int16_t>& samples);

// Builds the file in memory and writes it at once; the folder is made when missing. False when it fails.
bool WriteVoiceWave(const std::string& path, uint32_t sampleRate, uint16_t bitsPerSample,
                    const std::vector<int16_t>& samples);

}  // namespace sfygox
