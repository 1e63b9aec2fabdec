/* The outside pulse-transit analysis library "libptt.so" as the device library calls it: three entry points
 * with the C calling convention, looked up by name. The library is not part of this system; a substitute
 * that fills the result entries and cycle fields listed here satisfies the device library.
 *
 * Result blocks (84 bytes each, little-endian): block 1 starts with the reading number (int16) and 4 reserved
 * bytes, block 2 with 6 reserved bytes; then 13 entries of 6 bytes {value float32, valid flag int16}.
 * Cycle records (55 bytes each, up to 400): byte 2 the step number; int16 sample indexes at offsets 10
 * (pulse maximum), 12 and 14 (steepest rise and fall), 16 (pulse start), 20 (incisura), 22 (maximum, when
 * set) and 24 (second maximum).
 * Step table: 32 entries of 12 bytes {start int16, finish int16, pressure float32, amplitude float32}. */
#ifndef PULVO_PTT_INTERFACE_H
#define PULVO_PTT_INTERFACE_H

#include <stdint.h>

#define PTT_LIBRARY_NAME "libptt.so"
#define PTT_RESPIRATION_NAME "Respiration"
#define PTT_CARDIOCYCLES_NAME "Cardiocycles_Ex"
#define PTT_STRCRC_NAME "StrCRC_C"

#define PTT_BLOCK_SIZE 84
#define PTT_BLOCK_ENTRIES 13
#define PTT_ENTRY_OFFSET 6
#define PTT_ENTRY_SIZE 6
#define PTT_CYCLE_SIZE 55
#define PTT_MAX_CYCLES 400
#define PTT_STEP_SIZE 12
#define PTT_MAX_STEPS 32
#define PTT_WAVE_POINTS 16382
#define PTT_WORK_LONG 240
#define PTT_WORK_SHORT 120

#ifdef __cplusplus
extern "C" {
#endif

/* R peaks of the ECG channels and the respiration flag. Negative result: failure. */
typedef int16_t (*PttRespirationFn)(const float* ecg1, const float* ecg2, int32_t samples, int16_t* channel,
                                    int16_t* rPeaks, int16_t* rPeakCount, int32_t* result1, int32_t* result2,
                                    void* work1, void* work2, void* work3, void* work4, int16_t* result3,
                                    int16_t* result4, int16_t* respirationFlag, float sampleRate);

/* Cardiac cycles of the pressure record, the supra-systolic waveforms and the extended values.
 * pointCount: in the samples of one cycle, out the waveform points written (at most PTT_WAVE_POINTS).
 * Result: the number of cycle records written (at most PTT_MAX_CYCLES), negative on failure. */
typedef int16_t (*PttCardiocyclesFn)(const float* pressure, int32_t samples, float* armWave, float* aortaWave,
                                     int16_t* pointCount, const void* stepTable, int32_t stepCount,
                                     const int16_t* rPeaks, int32_t rPeakCount, const int16_t* pulsePeaks,
                                     int32_t pulsePeakCount, void* cycles, float sampleRate, void* block1,
                                     void* block2, int32_t respiration);

/* Continues the analysis version stamp (a CRC-32 register) with the library's own revision, in place. */
typedef void (*PttStrCrcFn)(uint32_t* crc);

#ifdef __cplusplus
}
#endif

#endif
