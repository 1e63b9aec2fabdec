#include "kvf/arc_details.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "kvf/exam_rows.h"
#include "kvf/kvf_file.h"
#include "kvf/kvf_stream.h"
#include "process/mon_info.h"

namespace sfygox {
namespace {

// The first read takes the file's head, its wave index, its directory and, in a file as this library
// writes it, the exam's header with its first two hundred rows or so: one read for most records.
constexpr std::size_t kFirstBlock = 24 * 1024;

// Places in the file head (the open reads them in this order).
constexpr int64_t kVersionAt = 9;
constexpr int64_t kInfoTagAt = kFileHeadSize;
constexpr int64_t kHeaderAt = kInfoTagAt + 8;
constexpr int64_t kMonInfoAt = kHeaderAt + kHeaderFieldsSize;
constexpr int64_t kEtblTagAt = kMonInfoAt + kMonInfoSize + 4;
constexpr int64_t kWaveIndexAt = kEtblTagAt + 8;

// Places in the exam object (after its registration number): format word, header fields, patient block,
// rows.
constexpr int64_t kExamHeaderAt = 4 + 2;
constexpr int64_t kExamRowsAt = kExamHeaderAt + kHeaderFieldsSize + TPatientBlock::kSize;

// Places in the EXAMSETTINGS chunk.
constexpr int64_t kSettingsSubAt = 12 + 4 + kExamSettingsSize + kExamSettingsGap1;

bool ReadExactly(int fd, uint8_t* out, std::size_t n, int64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

bool Holds(const uint8_t* p, std::string_view tag) { return p && std::memcmp(p, tag.data(), tag.size()) == 0; }

}  // namespace

const uint8_t* TKVFDetailsReader::At(int64_t offset, std::size_t length, std::vector<uint8_t>& into) {
  if (offset < 0 || offset + static_cast<int64_t>(length) > size_) return nullptr;
  const auto headLength = static_cast<int64_t>(head_.size());
  if (offset + static_cast<int64_t>(length) <= headLength) return head_.data() + offset;
  into.resize(length);
  // What the first block holds of the range is taken from it; only the rest is read.
  std::size_t have = 0;
  if (offset < headLength) {
    have = static_cast<std::size_t>(headLength - offset);
    std::memcpy(into.data(), head_.data() + offset, have);
  }
  if (!ReadExactly(fd_, into.data() + have, length - have, offset + static_cast<int64_t>(have))) return nullptr;
  return into.data();
}

bool TKVFDetailsReader::Read(int fd, int64_t size, TKVFDetails& out) {
  fd_ = fd;
  size_ = size;
  head_.resize(static_cast<std::size_t>(std::clamp<int64_t>(size, 0, kFirstBlock)));
  if (!ReadExactly(fd, head_.data(), head_.size(), 0)) return false;

  // The structure checks of the open.
  if (!Holds(At(0, 9, other_), std::string_view(kKVFMagic, 9))) return false;
  const uint8_t* p = At(kVersionAt, 2, other_);
  if (!p || GetU16(std::span(p, 2), 0) != kKVFVersion) return false;
  if (!Holds(At(kInfoTagAt, kTagInfo.size(), other_), kTagInfo)) return false;
  if (!At(kHeaderAt, kHeaderFieldsSize, other_)) return false;
  p = At(kMonInfoAt, kMonInfoSize + 4, other_);
  if (!p) return false;
  TMonInfo monInfo;
  std::memcpy(monInfo.data(), p, kMonInfoSize);
  if (MonCapacity(monInfo) > 1024) return false;
  if (!Holds(At(kEtblTagAt, kTagEtbl.size(), other_), kTagEtbl)) return false;
  p = At(kEtblTagAt + 4, 4, other_);
  const std::size_t indexSize = WaveIndexSize(MonCapacity(monInfo));
  if (!p || GetU32(std::span(p, 4), 0) != indexSize + 21) return false;
  const int64_t dirAt = kWaveIndexAt + static_cast<int64_t>(indexSize);
  if (!At(kWaveIndexAt, indexSize, other_)) return false;
  p = At(dirAt, kChunkDirSize, other_);
  if (!p) return false;
  TChunkDir dir;
  dir.ReadFrom(std::span(p, kChunkDirSize));
  int64_t at = dirAt + static_cast<int64_t>(kChunkDirSize);
  if (dir.extDir == at) at += static_cast<int64_t>(kExtDirSize);
  if (!At(at, 4, other_)) return false;
  at += 4;
  const int64_t examAt = size > at ? at : 0;
  if (dir.extDir > 0 && !At(dir.extDir, kExtDirSize, other_)) return false;

  // The exam as its load reads it: an exam object, its header, patient block and every row the file has
  // room for; a stored row count the file cannot hold fails the load.
  if (examAt == 0) return false;
  p = At(examAt, 4, other_);
  if (!p || GetU32(std::span(p, 4), 0) != kStreamExamData) return false;
  const uint16_t capacity = MonCapacity(monInfo) == 512 ? 512 : 1024;
  const int64_t rowsAt = examAt + kExamRowsAt;
  if (rowsAt + static_cast<int64_t>(capacity) * static_cast<int64_t>(TReadingRow::kSize) > size) return false;
  p = At(examAt + kExamHeaderAt, kHeaderFieldsSize, other_);
  if (!p) return false;
  out.header = TProgRec{};
  ReadHeaderFields(out.header, std::span(p, kHeaderFieldsSize));
  const int stored = out.header.trials;
  if (stored < 0 || stored > capacity) return false;
  const uint8_t* rows = At(rowsAt, static_cast<std::size_t>(stored) * TReadingRow::kSize, rows_);
  if (!rows && stored > 0) return false;
  auto field = [&](int i, std::size_t offset) {
    return rows + static_cast<std::size_t>(i - 1) * TReadingRow::kSize + offset;
  };
  auto timeOf = [&](int i) { return int{GetI16(std::span(field(i, 2), 2), 0)}; };
  auto numberOf = [&](int i) { return int{GetI16(std::span(field(i, 0), 2), 0)}; };
  auto isReading = [&](int i) { return *field(i, 31) == kRowReading; };
  const int kept = KeptRowCount(RowWrapInterval(out.header), stored, timeOf);
  out.header.trials = 0;
  for (int i = 1; i <= kept; ++i)
    if (isReading(i)) ++out.header.trials;

  // Raw records: a reading whose wave index entry says one is stored.
  out.hasWaves = false;
  if (monInfo[kMiHasWaves] != 0) {
    const int entries = static_cast<int>(indexSize / kWaveEntrySize);
    for (int i = 1; i <= kept && !out.hasWaves; ++i) {
      if (!isReading(i)) continue;
      const int n = numberOf(i) & 1023;
      if (n == 0 || n > entries) continue;
      p = At(kWaveIndexAt + static_cast<int64_t>(n - 1) * static_cast<int64_t>(kWaveEntrySize), 1, other_);
      out.hasWaves = p && (*p == 1 || *p == 2);
    }
  }
  out.hasECG = out.hasWaves && MonHasChannelKind(monInfo, kChannelKindECG);
  out.monType = monInfo[kMiFamily];

  int row = LastRowOfNumber(1, kept, numberOf);
  for (int i = 1; i <= kept && row == 0; ++i)
    if (isReading(i)) row = i;
  out.firstMinutes = row != 0 ? std::optional<int>(timeOf(row)) : std::nullopt;

  // The additional information text, when the settings chunk reads whole.
  out.addInfo.clear();
  if (dir.examSettings > 0) {
    const int64_t settingsAt = dir.examSettings;
    if (Holds(At(settingsAt, kTagExamSettings.size(), other_), kTagExamSettings)) {
      p = At(settingsAt + kSettingsSubAt, kExtExamInfoSize, other_);
      if (p && std::memcmp(p, kExtExamInfo, sizeof kExtExamInfo) == 0) {
        TShortString<kAddInfoSize - 1> text;
        const std::size_t length = std::min<std::size_t>(GetU32(std::span(p, 16), 12), kAddInfoSize);
        std::memcpy(text.raw, p + kExtExamInfoTextAt, length);
        out.addInfo = text.Text();
      }
    }
  }
  return true;
}

}  // namespace sfygox
