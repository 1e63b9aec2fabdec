// Cards of the stand-in SDK's format for the tests: a monitoring of a few planned readings with a pressure
// channel sampled around each, peak marks and pressure steps, a start channel and a voice channel, signed
// setup data naming the patient. Every value is chosen here, as a monitor would record it; the tests change
// what a case needs.
#pragma once

#include <algorithm>
#include <string>

#include "card_format.h"

namespace vdlstandin {

// The card format's check value of setup data: CRC-32 of its first 27 bytes.
inline uint32_t SetupCheck(const std::array<uint8_t, 31>& setup) {
  uint32_t c = 0xFFFFFFFFu;
  for (int i = 0; i < 27; ++i) {
    c ^= setup[static_cast<std::size_t>(i)];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

inline void Sign(Card& c) {
  Set32(&c.setup[27], SetupCheck(c.setup));
  char text[12];
  std::snprintf(text, sizeof text, "$%08X", Get32(&c.setup[27]));
  c.info["PULVO"]["SetupDataCRC32"] = text;
}

struct CardPlan {
  int readings = 4;
  int everyMinutes = 15;
  uint32_t start = 1709539200;  // 2024-03-04 08:00:00 as the monitor's clock counts it
  int32_t firstMs = 60000;      // the first reading one minute after the start
  int32_t spanMs = 40000;       // each reading's span
  int32_t sessionLeadMs = 2000; // the pressure session begins this long before a reading
  std::string serialText = "VND 00A1B2C3";
  std::string nameText = "Vendal 2.15.7";
  std::string patientId = "P000042";
  std::string patientName = "IVANOV";
  std::string age = "57";
  bool voice = true;
};

inline std::array<uint8_t, 64> Result(uint16_t kind, uint32_t time, int32_t from, int32_t to, uint8_t flags) {
  std::array<uint8_t, 64> r{};
  Set16(&r[0], kind);
  Set32(&r[2], time);
  Set32(&r[6], static_cast<uint32_t>(from));
  Set32(&r[10], static_cast<uint32_t>(to));
  r[14] = 120 - 48;
  r[16] = 93 - 48;
  r[18] = 80;
  r[20] = 66;
  Set16(&r[28], 2950);
  r[30] = flags;
  Set16(&r[36], 0x1234);
  return r;
}

inline std::array<uint8_t, 10> Mark(int32_t time, uint8_t type, uint8_t channel) {
  std::array<uint8_t, 10> m{};
  Set32(&m[0], static_cast<uint32_t>(time));
  m[4] = type;
  m[6] = channel;
  return m;
}

inline std::array<uint8_t, 12> Step(int32_t from, int32_t to, uint16_t a, uint16_t b) {
  std::array<uint8_t, 12> s{};
  Set32(&s[0], static_cast<uint32_t>(from));
  Set32(&s[4], static_cast<uint32_t>(to));
  Set16(&s[8], a);
  Set16(&s[10], b);
  return s;
}

// Channel numbers of a built card.
inline constexpr int kStartChannel = 0, kPressureChannel = 1, kVoiceChannel = 2;

inline Card BuildCard(const CardPlan& plan = {}) {
  Card c;
  c.signature[0] = 8;
  std::memcpy(&c.signature[2], plan.serialText.c_str(), std::min<std::size_t>(plan.serialText.size(), 15));
  std::memcpy(&c.signature[18], plan.nameText.c_str(), std::min<std::size_t>(plan.nameText.size(), 17));
  Set16(&c.signature[36], 1);
  c.signature[42] = 3;
  c.signature[43] = 0x21;
  c.signature[44] = 0x43;

  Set32(&c.setup[0], plan.start);
  c.setup[4] = 1;  // readings verified
  c.setup[5] = 1;
  c.setup[6] = 0;
  c.setup[11] = 0;
  c.setup[12] = 10;
  c.intervals = {{0, 86399, 1800}, {25200, 82799, 900}};
  c.info["PULVO"]["PatName"] = plan.patientName;
  c.info["PULVO"]["ExamID"] = plan.patientId;
  c.info["PULVO"]["Age"] = plan.age;
  Sign(c);

  c.available[1] = c.available[2] = 1;
  c.available[17] = plan.voice ? 1 : 0;
  Set32(&c.status[0], 0x01020304);
  Set16(&c.status[4], 1);
  Set16(&c.status[6], 130);

  Channel start;
  start.type = 1;
  start.rate = 10;
  start.sessions.push_back({0, std::vector<int16_t>(10, 1)});
  Channel pressure;
  pressure.type = 2;
  pressure.rate = 100;
  pressure.fullScale = 4096;
  pressure.maximum = 300;
  pressure.minimum = 0;
  for (int i = 0; i < plan.readings; ++i) {
    const int32_t from = plan.firstMs + i * plan.everyMinutes * 60000;
    c.results.push_back(Result(4, plan.start, from, from + plan.spanMs, 0));
    Session s;
    s.start = from - plan.sessionLeadMs;
    const int32_t samples = (plan.spanMs + 2 * plan.sessionLeadMs) / 10;
    for (int32_t k = 0; k < samples; ++k) s.samples.push_back(static_cast<int16_t>(1000 + i * 100 + k % 100));
    pressure.sessions.push_back(std::move(s));
    for (int p = 0; p < 3; ++p) c.marks.push_back(Mark(from + 10000 + 1000 * p, 1, 0));
    c.steps.push_back(Step(from + 5000, from + 8000, 160, 12));
    c.steps.push_back(Step(from + 8000, from + 11000, 150, 30));
  }
  c.channels = {start, pressure};
  if (plan.voice) {
    Channel voice;
    voice.type = 17;
    voice.rate = 3990;
    voice.fullScale = 4096;
    Session before{-5000, {}};
    // Half a second before the third reading: the same second as the reading after it.
    Session during{plan.firstMs + 30 * 60000 - 500, {}};
    for (int k = 0; k < 800; ++k) {
      before.samples.push_back(static_cast<int16_t>(2048));
      during.samples.push_back(static_cast<int16_t>(k * 5 % 4096));
    }
    voice.sessions = {before, during};
    c.channels.push_back(voice);
  }
  return c;
}

}  // namespace vdlstandin
