/* A small, deterministic stand-in for the outside pulse-transit analysis library, built for the tests only
 * and placed beside the test programs (never beside the library that programs use). It fills exactly the
 * result entries and cycle fields the device library reads, from its inputs, so that tests can predict them. */
#include <stdint.h>
#include <string.h>

#include "process/ptt_interface.h"

#define EXPORT __attribute__((visibility("default")))

static const char kRevision[] = "PTT stand-in 1.0";

static void put_i16(uint8_t* b, int off, int16_t v) {
  b[off] = (uint8_t)(v & 0xFF);
  b[off + 1] = (uint8_t)((uint16_t)v >> 8);
}

static int16_t get_i16(const uint8_t* b, int off) { return (int16_t)(b[off] | (b[off + 1] << 8)); }

static float get_entry(const uint8_t* block, int entry) {
  float v;
  memcpy(&v, block + PTT_ENTRY_OFFSET + entry * PTT_ENTRY_SIZE, 4);
  return v;
}

static void set_entry(uint8_t* block, int entry, float v) {
  memcpy(block + PTT_ENTRY_OFFSET + entry * PTT_ENTRY_SIZE, &v, 4);
  put_i16(block, PTT_ENTRY_OFFSET + entry * PTT_ENTRY_SIZE + 4, 1);
}

/* R peaks every 60 samples from sample 30 while they fit; the flag says a respiration curve was found when
 * the first ECG array is given. */
EXPORT int16_t Respiration(const float* ecg1, const float* ecg2, int32_t samples, int16_t* channel, int16_t* rPeaks,
                           int16_t* rPeakCount, int32_t* result1, int32_t* result2, void* work1, void* work2,
                           void* work3, void* work4, int16_t* result3, int16_t* result4, int16_t* respirationFlag,
                           float sampleRate) {
  (void)ecg2, (void)channel, (void)work1, (void)work2, (void)work3, (void)work4, (void)sampleRate;
  int16_t n = 0;
  for (int32_t s = 30; s < samples && n < *rPeakCount; s += 60) rPeaks[n++] = (int16_t)s;
  *rPeakCount = n;
  *result1 = 0;
  *result2 = 0;
  *result3 = 0;
  *result4 = 0;
  *respirationFlag = ecg1 != 0 ? 1 : 0;
  return 0;
}

/* One cycle per pulse peak p (the step of the step table that holds it): maximum at p, rise at p-2 and
 * p+2, start at p-4, incisura at p+6, second maximum at p+8. The waveforms are the first samples of the
 * pressure (arm) and 0.9 times them (aorta). Block 1 entries 7, 8, 9, 11, 12 and block 2 entries 1, 2, 3,
 * 4, 9, 12 are set from the reading's values in entries 0..4. */
EXPORT int16_t Cardiocycles_Ex(const float* pressure, int32_t samples, float* armWave, float* aortaWave,
                               int16_t* pointCount, const void* stepTable, int32_t stepCount, const int16_t* rPeaks,
                               int32_t rPeakCount, const int16_t* pulsePeaks, int32_t pulsePeakCount, void* cycles,
                               float sampleRate, void* block1, void* block2, int32_t respiration) {
  (void)rPeaks, (void)rPeakCount, (void)sampleRate, (void)respiration;
  uint8_t* b1 = (uint8_t*)block1;
  uint8_t* b2 = (uint8_t*)block2;
  const uint8_t* steps = (const uint8_t*)stepTable;
  uint8_t* rec = (uint8_t*)cycles;

  int16_t points = *pointCount;
  if (points > samples) points = (int16_t)samples;
  if (points > PTT_WAVE_POINTS) points = PTT_WAVE_POINTS;
  if (points < 0) points = 0;
  for (int i = 0; i < points; ++i) {
    armWave[i] = pressure[i];
    aortaWave[i] = 0.9f * pressure[i];
  }
  *pointCount = points;

  const float sys = get_entry(b1, 0), dia = get_entry(b1, 1), mbp = get_entry(b1, 2);
  set_entry(b1, 7, 120.0f);        /* RWTT */
  set_entry(b1, 8, 25.4f);         /* AIx */
  set_entry(b1, 9, 10.0f * sys);   /* dP/dt */
  set_entry(b1, 11, 30.0f);        /* Ssys */
  set_entry(b1, 12, 310.5f);       /* ED: a half rounds to the even neighbour */
  set_entry(b2, 1, sys - 10.0f);   /* SYSao */
  set_entry(b2, 2, dia + 1.0f);    /* DIAao */
  set_entry(b2, 3, mbp);           /* MBPao */
  set_entry(b2, 4, sys - dia - 11.0f); /* PPao */
  set_entry(b2, 9, 20.0f);         /* AIxao */
  set_entry(b2, 12, 40.0f);        /* SEVR source */

  int16_t count = 0;
  for (int32_t i = 0; i < pulsePeakCount && count < PTT_MAX_CYCLES; ++i) {
    const int16_t p = pulsePeaks[i];
    if (p < 5 || p + 9 >= samples) continue;
    uint8_t* c = rec + count * PTT_CYCLE_SIZE;
    uint8_t step = 0;
    for (int32_t k = 0; k < stepCount; ++k) {
      if (get_i16(steps, k * PTT_STEP_SIZE) <= p && p <= get_i16(steps, k * PTT_STEP_SIZE + 2)) step = (uint8_t)(k + 1);
    }
    c[2] = step;
    put_i16(c, 10, p);
    put_i16(c, 12, (int16_t)(p - 2));
    put_i16(c, 14, (int16_t)(p + 2));
    put_i16(c, 16, (int16_t)(p - 4));
    put_i16(c, 20, (int16_t)(p + 6));
    put_i16(c, 24, (int16_t)(p + 8));
    ++count;
  }
  return count;
}

/* Continues the reflected CRC-32 register (polynomial 0xEDB88320) over the stand-in's revision text. */
EXPORT void StrCRC_C(uint32_t* crc) {
  uint32_t c = *crc;
  for (const char* s = kRevision; *s; ++s) {
    c ^= (uint8_t)*s;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  *crc = c;
}
