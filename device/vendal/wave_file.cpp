/*
 * Lays out a voice recording as a WAV file in memory and stores it under a name made from its
 * index. WriteVoiceWave has BuildWave assemble the header and samples, makes the folder if needed
 * and hands the bytes over in one atomic write. The numbers are put out byte by byte, lowest
 * first, so the result does not depend on the machine's byte order.
 */
#include "vendal/wave_file.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "kvf/byte_order.h"
#include "util/atomic_replace.h"

namespace sfygox {
namespace {

constexpr uint32_t kFormatBlockSize = 18;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;

void Put(std::vector<uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::string VoiceWavePath(const std::string& folder, uint32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "%06X.wav", index);
  const std::string base = folder.empty() ? std::string(".") : folder;
  return (base.back() == '/' ? base : base + '/') + name;
}

std::vector<uint8_t> BuildWave(uint32_t sampleRate, uint16_t bitsPerSample, const std::vector<int16_t>& samples) {
  const uint16_t bytesPerSample = bitsPerSample <= 8 ? 1 : 2;
  const uint16_t block = static_cast<uint16_t>(kChannels * bytesPerSample);
  const auto dataBytes = static_cast<uint32_t>(samples.size() * bytesPerSample);
  std::vector<uint8_t> out;
  out.reserve(46 + dataBytes);
  Put(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 8 + 18 for the format block and 8
  // for the data header make 38, against 46 for the whole header reserved above.
  Put32(out, 38 + dataBytes);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put32(out, kFormatBlockSize);
  Put16(out, kFormatPcm);
  Put16(out, kChannels);
  Put32(out, sampleRate);
  Put32(out, sampleRate * block);
  Put16(out, block);
  Put16(out, bitsPerSample);
  Put16(out, 0);
  Put(out, "data");
  Put32(out, dataBytes);
  for (const int16_t s : samples) {
    if (bytesPerSample == 1) out.push_back(static_cast<uint8_t>(s));
    else Put16(out, static_cast<uint16_t>(s));
  }
  return out;
}

bool WriteVoiceWave(const std::string& path, uint32_t sampleRate, uint16_t bitsPerSample,
                    const std::vector<int16_t>& samples) {
  const std::vector<uint8_t> bytes = BuildWave(sampleRate, bitsPerSample, samples);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // The error code only keeps this call from throwing; the write below decides the result.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace sfygox
