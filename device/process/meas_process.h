// The raw record of one reading (TMeasProcess): the sampled cuff pressure and, on some monitors, ECG
// and tone channels, with the pressure steps and pulse peaks the monitor found. Stored as object 5002
// in a WAVE chunk; loaded with the repairs that older recordings need; read through accessors that
// give physical values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sfygox {

class TKVFStream;
class TEdMarkList;

inline constexpr int kMaxSteps = 32;
inline constexpr int kMaxPeaks = 512;
inline constexpr int kMaxArrays = 8;
inline constexpr uint16_t kMaxSampleCapacity = 0xFFF8;

// One pressure step (raw units of array 1 for pressure and amplitude).
struct TProcessStep {
  uint16_t start = 0;
  uint16_t finish = 0;
  uint16_t press = 0;
  uint16_t ampl = 0;
  bool operator==(const TProcessStep&) const = default;
};

// Process block (2309 bytes, stored as it is).
struct TProcessBlock {
  static constexpr size_t kSize = 2309;
  std::array<TProcessStep, kMaxSteps> steps{};
  uint8_t stepCount = 0;
  std::array<int16_t, kMaxPeaks> peaks{};  // 1-based list in the Parts; peaks[0] is peak 1
  int16_t peakCount = 0;
  std::array<int16_t, kMaxPeaks> rNotches{};
  int16_t rNotchCount = 0;

  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TProcessBlock&) const = default;
};

// Recording header (6 bytes) and array descriptor (8 bytes); the monitor information block carries
// the same bytes at offsets 87..92 and 85 + 8f.
struct TRecHeader {
  static constexpr size_t kSize = 6;
  uint8_t formatCode = 0;
  uint16_t capacity = 0;    // maximum samples per array
  uint16_t sampleRate = 0;  // samples per second
  uint8_t arrayCount = 0;   // 1..8
  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TRecHeader&) const = default;
};

struct TArrayDesc {
  static constexpr size_t kSize = 8;
  uint8_t type = 0;    // element type 1..8 (5 not used)
  uint8_t source = 0;  // 0 cuff pressure, 1 ECG, 2 tones
  int16_t coef = 0;    // physical full-scale value
  uint8_t start = 0;   // leading samples to skip
  uint8_t reserved = 0;
  int16_t zero = 0;    // added to every physical value
  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TArrayDesc&) const = default;
};

// Element types and sources.
inline constexpr uint8_t kElemU16 = 1, kElemI16 = 2, kElemU8 = 3, kElemI8 = 4, kElemUnused = 5, kElemI32 = 6,
                         kElemF32 = 7, kElemF64 = 8;
inline constexpr uint8_t kSourcePressure = 0, kSourceECG = 1, kSourceTones = 2;
uint8_t ElementSize(uint8_t type);   // bytes of one element; 0 for an unknown type
double ElementDivisor(uint8_t type);  // 0 for the float types and unknown types

// Library settings of the raw-record accessors.
uint8_t DiffMethod();                 // 0, 1 or 2; default 1
bool SetDiffMethodValue(uint8_t m);   // false above 2
uint8_t InterpolationFactor();        // 1 or 2; default 2
bool SetInterpolationFactor(uint8_t f);

class TMeasProcess {
 public:
  static constexpr size_t kFixedStoredSize = 2 + TProcessBlock::kSize + TRecHeader::kSize + 8 * TArrayDesc::kSize + 4;

  TMeasProcess();
  virtual ~TMeasProcess();  // Done: frees the sample buffers and the mark list
  TMeasProcess(const TMeasProcess&) = delete;
  TMeasProcess& operator=(const TMeasProcess&) = delete;

  // Stored form (object 5002): null on a stream error, a capacity above 0xFFF8, an array count
  // outside 1..8 or a data size that cannot belong to the record.
  static std::unique_ptr<TMeasProcess> Load(TKVFStream& s);
  void Store(TKVFStream& s) const;

  // Building a record for the monitor code.
  static std::unique_ptr<TMeasProcess> BuildReadingInfo(std::span<const uint8_t> monInfo, int number);
  void BuildByteMap();
  void AppendByte(uint8_t b);
  void SetTotalSamples(int32_t n) { totalDataBytes = n; }
  void SetSampleDivisor(uint8_t n) { bytesPerFrame = n; }
  void SetNumOfSamples(uint16_t n) { samplesPerArray = n; }
  uint8_t* ArrayData(int a);
  int32_t CapacityBytes() const { return int32_t{bytesPerFrame} * header.capacity; }

  // Accessors; arrays 1..NumOfArrays(), samples 0..NumOfSamples()-1 (the exports test the ranges).
  uint8_t NumOfArrays() const { return header.arrayCount; }
  uint16_t NumOfSamples() const { return samplesPerArray; }
  uint16_t SampleRate() const { return header.sampleRate; }
  float SampleTime(int s) const;
  uint8_t ArraySource(int a) const { return desc[static_cast<size_t>(a - 1)].source; }
  int16_t ArrayCoef(int a) const { return desc[static_cast<size_t>(a - 1)].coef; }
  int CountArraysOfSource(uint8_t source) const;
  int ChannelArray(uint8_t source, int n) const;
  float ArrayScale(int a) const;
  int32_t SampleI(int a, int s) const;
  float SampleR(int a, int s) const;
  float MaxR(int a, int from, int to) const;
  float MinR(int a, int from, int to) const;
  std::string PhysicalUnit(int a) const;  // in the library's text language
  float Deriv1(int a, int s) const;
  float FuncValue(int a, int p, int mode) const;
  virtual bool SamplesFit() const { return samplesPerArray <= header.capacity; }
  // The cleaned step-and-peak copy kept beside an opened process handle.
  TProcessBlock CleanStepCopy() const;
  // Bytes stored for array i (1-based): (total data bytes div bytes per frame) x element size.
  int32_t ArrayByteSize(int i) const;
  // The frames (samples per array before trimming) that the data bytes hold.
  int32_t FrameCount() const;

  // ---- stored fields ----
  int16_t readingNumber = 0;
  TProcessBlock block;
  TRecHeader header;
  std::array<TArrayDesc, kMaxArrays> desc{};
  int32_t totalDataBytes = 0;
  // ---- in memory ----
  std::unique_ptr<TEdMarkList> marks;  // set by the KVF reader
  std::array<std::vector<uint8_t>, kMaxArrays> data;  // sample buffer of each array
  uint8_t bytesPerFrame = 0;
  // Frame byte map {array number, byte index within the element}; one entry per byte of a frame.
  struct TByteMapEntry {
    uint8_t array = 0;
    uint8_t byte = 0;
  };
  std::array<TByteMapEntry, kMaxArrays * 8> byteMap{};
  uint16_t samplesPerArray = 0;

 private:
  int64_t RawAt(int a, int index) const;  // raw element by type, 0 outside the buffer
  double FloatAt(int a, int index) const;
};

// Monitor-information-block offsets used to build a record.
inline constexpr size_t kMonInfoRecHeader = 87;
inline constexpr size_t kMonInfoChannelBase = 85;  // descriptor f at 85 + 8f

}  // namespace sfygox
