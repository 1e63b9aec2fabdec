#include "kvf/kvf_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/file_replace.h"
#include "kvf/resume_text.h"
#include "process/ed_mark_list.h"
#include "process/mark_building.h"
#include "process/meas_process.h"
#include "util/file_attributes.h"
#include "util/medium.h"

namespace sfygox {
namespace {

constexpr size_t kExamSettingsGap2 = 1354;
constexpr size_t kRevInfoReserve = 1724;

void WriteTag(TKVFStream& s, std::string_view tag) { s.Write(tag.data(), tag.size()); }

// Reads an object's registration number and checks it is the expected one; false for no object,
// an unregistered number or a different type.
bool ReadObjectNumber(TKVFStream& s, uint32_t expected) {
  uint32_t n = s.ReadU32();
  return s.Ok() && n == expected && IsRegisteredStreamType(n);
}

}  // namespace

// ---- byte records ----

void TWaveEntry::ReadFrom(std::span<const uint8_t> b) {
  state = GetU8(b, 0);
  waveOffset = GetI32(b, 1);
  waveSize = GetI32(b, 5);
  markOffset = GetI32(b, 9);
}
void TWaveEntry::WriteTo(std::span<uint8_t> b) const {
  PutU8(b, 0, state);
  PutI32(b, 1, waveOffset);
  PutI32(b, 5, waveSize);
  PutI32(b, 9, markOffset);
}

void TChunkDir::ReadFrom(std::span<const uint8_t> b) {
  flag = GetU8(b, 0);
  revInfo = GetI32(b, 1);
  extParams = GetI32(b, 5);
  examSettings = GetI32(b, 9);
  extDir = GetI32(b, 13);
}
void TChunkDir::WriteTo(std::span<uint8_t> b) const {
  PutU8(b, 0, flag);
  PutI32(b, 1, revInfo);
  PutI32(b, 5, extParams);
  PutI32(b, 9, examSettings);
  PutI32(b, 13, extDir);
}

void TExtDir::ReadFrom(std::span<const uint8_t> b) {
  flag = GetU8(b, 0);
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = GetI32(b, 1 + 4 * i);
}
void TExtDir::WriteTo(std::span<uint8_t> b) const {
  PutU8(b, 0, flag);
  for (size_t i = 0; i < slots.size(); ++i) PutI32(b, 1 + 4 * i, slots[i]);
}

// ---- exam settings record ----

namespace {
constexpr uint8_t kParamAvgMean = 4;
constexpr uint8_t kBoundOrder[3] = {4, 3, 1};  // bndH, bndN, bndLL
}  // namespace

void BuildExamSettings(const TExamData& e, std::span<uint8_t> r) {
  std::fill(r.begin(), r.begin() + kExamSettingsSize, uint8_t{0});
  PutU8(r, 0, e.testCorrEnabled);
  for (size_t k = 0; k < kCutoffKinds; ++k) {
    PutI16(r, 1 + 2 * k, e.cutoffLow[k]);
    PutI16(r, 11 + 2 * k, e.cutoffHigh[k]);
  }
  PutU8(r, 21, e.dubletProc);
  PutU8(r, 22, 0);
  size_t at = 23;
  for (uint8_t kind : {1, 2})
    for (uint8_t area : {kAreaDay, kAreaNight, kAreaSpec})
      for (uint8_t bound : kBoundOrder) {
        PutI16(r, at, e.GetParamBound(kParamAvgMean, kind, area, bound));
        at += 2;
      }
  PutI16(r, 59, e.adaptPeriod);
  PutU8(r, 61, e.rawBits);
  PutU8(r, 62, e.ecgChannel);
  PutI32(r, 63, e.analysisStamp);
  PutU8(r, 67, e.aortaLen);
  PutI16(r, 68, static_cast<int16_t>(BPInfoGetRowInterval(e.header, kRowMorning)));
  PutI16(r, 70, BPInfoGetMorningStart(e.header));
  PutI16(r, 72, BPInfoGetMorningEnd(e.header));
}

void ApplyExamSettings(TExamData& e, std::span<const uint8_t> r) {
  e.testCorrEnabled = GetU8(r, 0);
  uint8_t aorta = GetU8(r, 67);
  e.aortaLen = (aorta >= 20 && aorta <= 100) ? aorta : 0;
  BPInfoSetMorningInterval(e.header, static_cast<uint16_t>(GetI16(r, 68)));
  BPInfoSetMorningStart(e.header, GetI16(r, 70));
  BPInfoSetMorningEnd(e.header, GetI16(r, 72));
  for (size_t k = 0; k < kCutoffKinds; ++k) {
    e.cutoffLow[k] = GetI16(r, 1 + 2 * k);
    e.cutoffHigh[k] = GetI16(r, 11 + 2 * k);
  }
  uint8_t dub = GetU8(r, 21);
  e.dubletProc = dub > 1 ? 1 : dub;
  int16_t adapt = GetI16(r, 59);
  e.adaptPeriod = adapt > 4 ? 0 : adapt;
  e.rawBits = GetU8(r, 61);
  uint8_t ecg = GetU8(r, 62);
  e.ecgChannel = ecg >= 3 ? 1 : ecg;
  e.analysisStamp = GetI32(r, 63);
  size_t at = 23;
  for (uint8_t kind : {1, 2})
    for (uint8_t area : {kAreaDay, kAreaNight, kAreaSpec}) {
      // A cell's limits are kept ascending, a limit set past a neighbour moving it along. Set from the
      // lowest up, stored ascending limits come back as stored, and the high limit of an older file that
      // holds it below its normal limit is the one kept.
      for (size_t i = std::size(kBoundOrder); i-- > 0;)
        e.SetParamBound(kParamAvgMean, kind, area, kBoundOrder[i], GetI16(r, at + 2 * i));
      at += 2 * std::size(kBoundOrder);
    }
  e.ClearChanged();
}

// ---- the file object ----

TKVFFile::~TKVFFile() = default;

std::unique_ptr<TKVFFile> TKVFFile::Init(const std::string& path, std::span<const uint8_t> monInfo, TKVFMode mode) {
  std::unique_ptr<TKVFFile> f(new TKVFFile());
  f->path_ = path;
  if (mode == TKVFMode::Create)
    f->Create(monInfo, TKVFStream::OpenFile(path, TStreamOpen::Create));
  else
    f->Open(mode == TKVFMode::ReadOnly);
  return f;
}

std::unique_ptr<TKVFFile> TKVFFile::CreateOn(std::unique_ptr<TKVFStream> stream, const std::string& path,
                                             std::span<const uint8_t> monInfo) {
  std::unique_ptr<TKVFFile> f(new TKVFFile());
  f->path_ = path;
  f->Create(monInfo, std::move(stream));
  return f;
}

uint8_t TKVFFile::Fail(uint8_t code) {
  if (stream_) {
    // A read that ran past the end of a file that is open: the file is shorter than its structure.
    cutShort_ = code == kvfStreamError && stream_->IsFile() && stream_->Status() == kStreamReadError &&
                stream_->ErrnoValue() == 0;
    stream_->ClearError();
  }
  code_ = code;
  return code;
}

void TKVFFile::RememberIdentity() {
  struct stat st {};
  if (!stream_ || !stream_->FileStatus(st)) {
    identity_ = TIdentity{};
    return;
  }
  identity_ = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool TKVFFile::StillTheOneOpened() const {
  struct stat held {}, named {};
  if (!stream_ || !stream_->FileStatus(held) || ::stat(path_.c_str(), &named) != 0) return false;
  return held.st_dev == identity_.dev && held.st_ino == identity_.ino && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino && held.st_size == identity_.size &&
         held.st_mtim.tv_sec == identity_.mtime.tv_sec && held.st_mtim.tv_nsec == identity_.mtime.tv_nsec;
}

uint16_t TKVFFile::Capacity() const { return MonCapacity(monInfo_) == 512 ? 512 : 1024; }

size_t TKVFFile::WaveTableSize() const { return WaveIndexSize(MonCapacity(monInfo_)); }

size_t WaveIndexSize(uint16_t capacityWord) {
  return capacityWord == 512 ? 6656 : capacityWord == 1024 ? 13312 : 0;
}

int64_t TKVFFile::FileSize() const { return stream_ ? stream_->Size() : 0; }

// The exam's place is known once it was written or found behind the ETBL chunk. A record whose patient
// identifier is empty still holds its exam: it must stay readable and updatable.
bool TKVFFile::HasExam() const { return examPos_ > 0; }

void TKVFFile::Create(std::span<const uint8_t> monInfo, std::unique_ptr<TKVFStream> stream) {
  code_ = kvfOk;
  header_ = TProgRec{};
  monInfo_.fill(0);
  std::copy_n(monInfo.begin(), std::min(monInfo.size(), kMonInfoSize), monInfo_.begin());
  PutU16(monInfo_, kMiCapacity, 1024);
  waves_.fill(TWaveEntry{});
  dir_ = TChunkDir{};
  extDir_ = TExtDir{};
  resumePresent_ = measuresExtPresent_ = false;
  endWord_ = 0;
  readOnly_ = false;

  stream_ = std::move(stream);
  stream_->SetFile(this);
  TKVFStream& s = *stream_;
  s.Write(kKVFMagic, 9);
  s.WriteU16(kKVFVersion);
  s.WriteU32(0);
  WriteTag(s, kTagInfo);
  s.WriteU32(kInfoLength);
  infoPos_ = s.Position();
  uint8_t head[kHeaderFieldsSize] = {};
  WriteHeaderFields(header_, head);
  s.Write(head, sizeof head);
  s.Write(monInfo_.data(), monInfo_.size());
  s.WriteU32(endWord_);
  WriteTag(s, kTagEtbl);
  s.WriteU32(static_cast<uint32_t>(WaveTableSize() + 21));
  etblPos_ = s.Position();
  s.WriteZeros(WaveTableSize());
  dirPos_ = s.Position();
  uint8_t d[kChunkDirSize] = {};
  dir_.WriteTo(d);
  s.Write(d, sizeof d);
  s.WriteU32(endWord_);
  examPos_ = 0;
  if (!s.Ok()) Fail(kvfStreamError);
}

void TKVFFile::Open(bool readOnly) {
  code_ = kvfOk;
  readOnly_ = readOnly || KVFOnReadOnlyMedium(path_);
  // Opened for writing, a file loses its read-only attribute, but only once it is held (TKVFStream).
  stream_ = TKVFStream::OpenFile(path_, readOnly_ ? TStreamOpen::ReadOnly : TStreamOpen::ReadWrite);
  stream_->SetFile(this);
  if (!stream_->Ok()) {
    Fail(kvfStreamError);
    return;
  }
  // Holding the file's lock, this object is its only writer: a temporary file beside it that nobody
  // writes was left by a save or pack that never ended.
  if (!readOnly_) RemoveStaleTempFile(path_);
  Parse();
  // A file that is no KVF file (or not a whole one) is not opened: it keeps its attributes.
  if (code_ != kvfOk && code_ != kvfNoRevInfo) stream_->UndoClearedReadOnly();
  RememberIdentity();
}

void TKVFFile::Parse() {
  code_ = kvfOk;
  TKVFStream& s = *stream_;
  if (!s.Seek(0)) {
    Fail(kvfStreamError);
    return;
  }
  auto check = [&](bool ok, uint8_t code) {
    if (!s.Ok()) return Fail(kvfStreamError), false;
    if (!ok) return Fail(code), false;
    return true;
  };

  char magic[9] = {};
  s.Read(magic, sizeof magic);
  if (!check(std::memcmp(magic, kKVFMagic, 9) == 0, kvfNotKVF)) return;
  version_ = s.ReadU16();
  if (!check(version_ == kKVFVersion, kvfBadVersion)) return;
  s.Skip(4);
  bool tag = s.ReadTag(kTagInfo);
  if (!check(tag, kvfNotKVF)) return;
  s.Skip(4);
  infoPos_ = s.Position();

  uint8_t head[kHeaderFieldsSize];
  s.Read(head, sizeof head);
  if (!check(true, 0)) return;
  header_ = TProgRec{};
  ReadHeaderFields(header_, head);

  s.Read(monInfo_.data(), monInfo_.size());
  if (!check(true, 0)) return;
  if (GetU16(monInfo_, kMiVariant) > 3) PutU16(monInfo_, kMiVariant, 0);
  if (!check(MonCapacity(monInfo_) <= 1024, kvfNotKVF)) return;
  endWord_ = s.ReadU32();

  tag = s.ReadTag(kTagEtbl);
  if (!check(tag, kvfNotKVF)) return;
  uint32_t etblLength = s.ReadU32();
  if (!check(etblLength == WaveTableSize() + 21, kvfNotKVF)) return;
  etblPos_ = s.Position();
  std::vector<uint8_t> index(WaveTableSize());
  if (!index.empty()) s.Read(index.data(), index.size());
  if (!check(true, 0)) return;
  waves_.fill(TWaveEntry{});
  for (size_t n = 1; n * kWaveEntrySize <= index.size(); ++n)
    waves_[n].ReadFrom(std::span<const uint8_t>(index).subspan((n - 1) * kWaveEntrySize, kWaveEntrySize));

  dirPos_ = s.Position();
  uint8_t d[kChunkDirSize];
  s.Read(d, sizeof d);
  if (!check(true, 0)) return;
  dir_.ReadFrom(d);
  dir_.flag = 1;
  if (dir_.extDir == dirPos_ + static_cast<int64_t>(kChunkDirSize)) s.Skip(kExtDirSize);
  s.ReadU32();
  if (!check(true, 0)) return;
  examPos_ = s.Size() > s.Position() ? s.Position() : 0;

  if (dir_.extDir > 0) {
    uint8_t x[kExtDirSize];
    s.Seek(dir_.extDir);
    s.Read(x, sizeof x);
    if (!check(true, 0)) return;
    extDir_.ReadFrom(x);
    extDir_.flag = 1;
    resumePresent_ = extDir_.slots[kExtSlotResume] > 0;
    measuresExtPresent_ = extDir_.slots[kExtSlotMeasuresExt] > 0;
  }
}

uint8_t TKVFFile::WriteChunkDir() {
  TKVFStream& s = *stream_;
  uint8_t d[kChunkDirSize];
  dir_.WriteTo(d);
  s.Seek(dirPos_);
  s.Write(d, sizeof d);
  return s.Ok() ? kvfOk : Fail(kvfStreamError);
}

int64_t TKVFFile::ExamEnd() const {
  const int64_t etblEnd = dirPos_ + static_cast<int64_t>(kChunkDirSize) + 4;
  if (examPos_ <= 0) return etblEnd;
  return examPos_ + 4 + static_cast<int64_t>(TExamData::StoredSize(Capacity()));
}

bool TKVFFile::RewritableAt(int64_t offset, int64_t size, std::string_view tag) {
  if (offset < ExamEnd() || offset + size > FileSize() || ChunkAt(offset, offset + size)) return false;
  TKVFStream& s = *stream_;
  const int64_t keep = s.Position();
  const bool tagged = s.Seek(offset) && s.ReadTag(tag);
  s.ClearError();
  s.Seek(keep);
  return tagged;
}

bool TKVFFile::ExtDirRewritable() const {
  const int64_t at = dir_.extDir;
  // Its own place right behind the chunk directory, or a place of its own behind the exam object.
  if (at == dirPos_ + static_cast<int64_t>(kChunkDirSize)) return true;
  const int64_t end = at + static_cast<int64_t>(kExtDirSize);
  return at >= ExamEnd() && end <= FileSize() && !ChunkAt(at, end);
}

uint8_t TKVFFile::WriteDirectories() {
  if (readOnly_) return Fail(kvfStreamError);
  TKVFStream& s = *stream_;
  if (dir_.extDir == 0 || !ExtDirRewritable()) {
    dir_.extDir = static_cast<int32_t>(s.Size());
    if (WriteChunkDir() != kvfOk) return code_;
  }
  uint8_t x[kExtDirSize];
  extDir_.WriteTo(x);
  s.Seek(dir_.extDir);
  s.Write(x, sizeof x);
  return s.Ok() ? kvfOk : Fail(kvfStreamError);
}

uint8_t TKVFFile::WriteExamSettings(TExamData& exam) {
  if (readOnly_) return Fail(kvfStreamError);
  TKVFStream& s = *stream_;
  uint8_t rec[kExamSettingsSize];
  BuildExamSettings(exam, rec);
  uint8_t sub[kExtExamInfoSize] = {};
  std::memcpy(sub, kExtExamInfo, sizeof kExtExamInfo);
  PutU32(sub, 12, kAddInfoSize);
  std::memcpy(sub + 32, exam.addInfo.raw, kAddInfoSize);

  constexpr int64_t kChunkSize = 12 + 4 + kExamSettingsSize + kExamSettingsGap1 + kExtExamInfoSize + kExamSettingsGap2 + 4;
  const bool inPlace = dir_.examSettings > 0 && RewritableAt(dir_.examSettings, kChunkSize, kTagExamSettings);
  s.Seek(inPlace ? dir_.examSettings : s.Size());
  dir_.examSettings = static_cast<int32_t>(s.Position());
  WriteTag(s, kTagExamSettings);
  s.WriteU32(kExamSettingsLength);
  s.Write(rec, sizeof rec);
  s.WriteZeros(kExamSettingsGap1);
  s.Write(sub, sizeof sub);
  s.WriteZeros(kExamSettingsGap2);
  s.WriteU32(endWord_);
  if (!s.Ok()) return Fail(kvfStreamError);
  return WriteChunkDir();
}

uint8_t TKVFFile::WriteMeasuresExt(TExamData& exam) {
  if (readOnly_) return Fail(kvfStreamError);
  TKVFStream& s = *stream_;
  const size_t cap = Capacity();
  std::vector<uint8_t> rows(cap * TExtRow::kSize);
  for (size_t i = 0; i < cap; ++i)
    exam.extRows[i].WriteTo(std::span<uint8_t>(rows).subspan(i * TExtRow::kSize, TExtRow::kSize));
  int32_t& slot = extDir_.slots[kExtSlotMeasuresExt];
  const int64_t size = static_cast<int64_t>(kTagMeasuresExt.size() + 4 + rows.size() + 4);
  s.Seek(slot > 0 && RewritableAt(slot, size, kTagMeasuresExt) ? slot : s.Size());
  int32_t off = static_cast<int32_t>(s.Position());
  WriteTag(s, kTagMeasuresExt);
  s.WriteU32(static_cast<uint32_t>(rows.size() + 4));
  s.Write(rows.data(), rows.size());
  s.WriteU32(endWord_);
  if (!s.Ok()) return Fail(kvfStreamError);
  if (WriteChunkDir() != kvfOk) return code_;
  slot = off;
  measuresExtPresent_ = true;
  return WriteDirectories();
}

bool TKVFFile::ChunkAt(int64_t offset, int64_t end) const {
  auto inside = [&](int64_t p) { return p > offset && p < end; };
  if (inside(dir_.revInfo) || inside(dir_.examSettings) || inside(dir_.extDir) || inside(dir_.extParams)) return true;
  for (int32_t slot : extDir_.slots)
    if (inside(slot)) return true;
  for (const TWaveEntry& e : waves_) {
    if (e.state >= 1 && inside(e.waveOffset)) return true;
    if (e.state == 2 && inside(e.markOffset)) return true;
  }
  return false;
}

uint8_t TKVFFile::WriteExtParams(TExamData& exam) {
  if (!exam.extParams) return kvfOk;
  if (readOnly_) return Fail(kvfStreamError);
  TKVFStream& s = *stream_;
  // The table is rewritten in place only while its whole area is its own; otherwise it is placed
  // anew at the end, written whole, so that it never runs over a chunk that follows it.
  const int64_t size = static_cast<int64_t>(kTagExtParams.size() + 4 + TExtParamTable::StoredSize(Capacity()));
  bool inPlace = dir_.extParams > 0 && RewritableAt(dir_.extParams, size, kTagExtParams);
  s.Seek(inPlace ? dir_.extParams : s.Size());
  dir_.extParams = static_cast<int32_t>(s.Position());
  WriteTag(s, kTagExtParams);
  s.WriteU32(kStreamExtParams);
  exam.extParams->Store(s, !inPlace);
  if (!s.Ok()) return Fail(kvfStreamError);
  return WriteChunkDir();
}

uint8_t TKVFFile::WriteResume(TExamData& exam) {
  if (!exam.resume) return kvfOk;
  TKVFStream& s = *stream_;
  int32_t& slot = extDir_.slots[kExtSlotResume];
  constexpr int64_t kRewrittenSize = 6 + 4 + 4 + TResumeText::kStoredSize + 4;
  if (slot > 0 && RewritableAt(slot, kRewrittenSize, kTagResume)) {
    s.Seek(slot);
    WriteTag(s, kTagResume);
    s.WriteU32(0);
    s.WriteU32(kStreamResumeText);
    exam.resume->Store(s);
    s.WriteU32(endWord_);
    return s.Ok() ? kvfOk : Fail(kvfStreamError);
  }
  s.Seek(s.Size());
  int32_t off = static_cast<int32_t>(s.Position());
  WriteTag(s, kTagResume);
  s.WriteU32(kResumeFirstLength);
  s.WriteU32(kStreamResumeText);
  exam.resume->Store(s);
  s.WriteZeros(kResumeTextSize);
  s.WriteU32(endWord_);
  if (!s.Ok()) return Fail(kvfStreamError);
  slot = off;
  resumePresent_ = true;
  return WriteDirectories();
}

uint8_t TKVFFile::WriteExamBody(TExamData& exam) {
  if (WriteExamSettings(exam) != kvfOk) return code_;
  if (exam.extRowsPresent && WriteMeasuresExt(exam) != kvfOk) return code_;
  if (WriteResume(exam) != kvfOk) return code_;
  if (WriteExtParams(exam) != kvfOk) return code_;
  return kvfOk;
}

uint8_t TKVFFile::WriteExam(TExamData& exam) {
  if (readOnly_) return Fail(kvfStreamError);
  if (examPos_ > 0) return Update(exam);
  TKVFStream& s = *stream_;
  // The reader finds the exam only right after the ETBL chunk.
  const int64_t etblEnd = dirPos_ + static_cast<int64_t>(kChunkDirSize) + 4;
  if (s.Size() != etblEnd) return Fail(kvfNotKVF);
  s.Seek(etblEnd);
  examPos_ = s.Position();
  s.WriteU32(kStreamExamData);
  exam.Store(s);
  header_ = exam.header;
  uint8_t head[kHeaderFieldsSize] = {};
  WriteHeaderFields(header_, head);
  s.Seek(infoPos_);
  s.Write(head, sizeof head);
  if (!s.Ok()) {
    examPos_ = 0;
    return Fail(kvfStreamError);
  }
  if (WriteDirectories() != kvfOk) return code_;
  return WriteExamBody(exam);
}

uint8_t TKVFFile::Update(TExamData& exam) {
  if (readOnly_) return Fail(kvfStreamError);
  if (!HasExam()) return Fail(kvfNoExam);
  TKVFStream& s = *stream_;
  s.Seek(examPos_);
  s.WriteU32(kStreamExamData);
  exam.Store(s);
  header_ = exam.header;
  uint8_t head[kHeaderFieldsSize] = {};
  WriteHeaderFields(header_, head);
  s.Seek(infoPos_);
  s.Write(head, sizeof head);
  if (!s.Ok()) return Fail(kvfStreamError);
  return WriteExamBody(exam);
}

std::unique_ptr<TExamData> TKVFFile::ReadExam() {
  if (!HasExam()) return Fail(kvfNoExam), nullptr;
  TKVFStream& s = *stream_;
  if (!s.Seek(examPos_)) return Fail(kvfStreamError), nullptr;
  std::unique_ptr<TExamData> exam;
  if (ReadObjectNumber(s, kStreamExamData)) exam = TExamData::Load(s);
  if (!exam || !s.Ok()) return Fail(kvfNotKVF), nullptr;
  exam->AttachFile(this);
  const uint16_t cap = Capacity();

  if (dir_.examSettings > 0) {
    uint8_t rec[kExamSettingsSize];
    uint8_t sub[kExtExamInfoSize];
    bool ok = s.Seek(dir_.examSettings) && s.ReadTag(kTagExamSettings) && s.Skip(4) && s.Read(rec, sizeof rec) &&
              s.Skip(kExamSettingsGap1) && s.Read(sub, sizeof sub);
    if (ok) {
      exam->addInfo.Clear();
      if (std::memcmp(sub, kExtExamInfo, sizeof kExtExamInfo) == 0) {
        uint32_t len = std::min<uint32_t>(GetU32(sub, 12), kAddInfoSize);
        std::memcpy(exam->addInfo.raw, sub + 32, len);
      }
      ApplyExamSettings(*exam, rec);
    } else {
      exam->MarkChanged();
      s.ClearError();
    }
  }
  if (!exam->hasECG) exam->ecgChannel = 0;

  if (extDir_.slots[kExtSlotMeasuresExt] > 0) {
    std::vector<uint8_t> rows(size_t{cap} * TExtRow::kSize);
    bool ok = s.Seek(extDir_.slots[kExtSlotMeasuresExt]) && s.ReadTag(kTagMeasuresExt) && s.Skip(4) &&
              s.Read(rows.data(), rows.size());
    if (ok) {
      for (size_t i = 0; i < cap; ++i) {
        TExtRow& x = exam->extRows[i];
        x.ReadFrom(std::span<const uint8_t>(rows).subspan(i * TExtRow::kSize, TExtRow::kSize));
        if (x.cause == kCauseNotUsed0) x.cause = kCauseEventExternal;
        if (x.cause == kCauseNotUsed1) x.cause = kCauseEventExternalAfterRst;
      }
      exam->extRowsPresent = true;
    } else if (!exam->extRowsPresent) {
      exam->MarkChanged();
      s.ClearError();
    }
  }

  if (HasWaves() && exam->analysisStamp == AnalysisVersionStamp()) {
    exam->extParams.reset();
    if (dir_.extParams > 0) {
      if (s.Seek(dir_.extParams) && s.ReadTag(kTagExtParams) && ReadObjectNumber(s, kStreamExtParams))
        exam->extParams = TExtParamTable::Load(s);
      if (!exam->extParams) s.ClearError();
    }
  }

  if (!resumePresent_) {
    exam->resume = std::make_unique<TResumeText>();
  } else {
    if (!s.Seek(extDir_.slots[kExtSlotResume])) return Fail(kvfStreamError), nullptr;
    std::unique_ptr<TResumeText> r;
    if (s.ReadTag(kTagResume) && s.Skip(4) && ReadObjectNumber(s, kStreamResumeText)) r = TResumeText::Load(s);
    if (!r) {
      r = std::make_unique<TResumeText>();
      exam->MarkChanged();
      s.ClearError();
    }
    exam->resume = std::move(r);
  }
  code_ = kvfOk;
  return exam;
}

// ---- raw records ----

bool TKVFFile::EntryInFile(const TWaveEntry& e) const {
  const int64_t etblEnd = dirPos_ + static_cast<int64_t>(kChunkDirSize) + 4;
  return e.waveOffset >= etblEnd && e.waveSize >= 0 && int64_t{e.waveOffset} + e.waveSize <= FileSize();
}

uint8_t TKVFFile::WriteEntry(int n) {
  TKVFStream& s = *stream_;
  uint8_t b[kWaveEntrySize];
  waves_[static_cast<size_t>(n)].WriteTo(b);
  s.Seek(etblPos_ + static_cast<int64_t>(n - 1) * kWaveEntrySize);
  s.Write(b, sizeof b);
  return s.Ok() ? kvfOk : Fail(kvfStreamError);
}

uint8_t TKVFFile::StoreWave(const TMeasProcess& p) {
  const int n = p.readingNumber;
  const int entries = static_cast<int>(WaveTableSize() / kWaveEntrySize);
  // A number outside the index would alias another reading's entry through the masks.
  if (n < 1 || n > entries) return Fail(kvfBadNumber);
  TWaveEntry& e = waves_[static_cast<size_t>(n)];
  if (e.state == 1 || e.state == 2) return Fail(kvfWaveStored);
  if (!p.SamplesFit()) return Fail(kvfNotKVF);
  if (readOnly_) return Fail(kvfStreamError);
  TKVFStream& s = *stream_;
  s.Seek(s.Size());
  const int64_t off = s.Position();
  WriteTag(s, kTagWave);
  s.WriteU32(0);
  s.WriteU32(kStreamMeasProcess);
  p.Store(s);
  s.WriteU32(endWord_);
  if (!s.Ok()) return Fail(kvfStreamError);
  e = TWaveEntry{1, static_cast<int32_t>(off), static_cast<int32_t>(s.Position() - off), 0};
  if (WriteEntry(n) != kvfOk) return code_;
  code_ = kvfOk;
  return kvfOk;
}

bool TKVFFile::WaveStored(int number) const {
  const int n = number & 1023;
  const int entries = static_cast<int>(WaveTableSize() / kWaveEntrySize);
  if (!HasWaves() || n == 0 || n > entries) return false;
  uint8_t st = waves_[static_cast<size_t>(n)].state;
  return st == 1 || st == 2;
}

std::unique_ptr<TMeasProcess> TKVFFile::LoadWave(int number) {
  const int n = number & 1023;
  const int entries = static_cast<int>(WaveTableSize() / kWaveEntrySize);
  if (n == 0 || n > entries || waves_[static_cast<size_t>(n)].state == 0) return Fail(kvfNoWave), nullptr;
  const TWaveEntry& e = waves_[static_cast<size_t>(n)];
  if (!EntryInFile(e)) return Fail(kvfNotKVF), nullptr;
  TKVFStream& s = *stream_;
  s.Seek(e.waveOffset);
  if (!s.ReadTag(kTagWave)) return Fail(s.Ok() ? kvfNotKVF : kvfStreamError), nullptr;
  s.Skip(4);
  std::unique_ptr<TMeasProcess> p;
  if (ReadObjectNumber(s, kStreamMeasProcess)) p = TMeasProcess::Load(s);
  if (!p || !s.Ok()) return Fail(kvfStreamError), nullptr;
  // The record is filed under its own reading number: one that names another entry (or none) is not
  // this reading's record, and a pack or save would store it under a number the index cannot hold.
  if (p->readingNumber < 1 || (p->readingNumber & 1023) != n) return Fail(kvfNotKVF), nullptr;

  if (e.state == 2) {
    std::unique_ptr<TEdMarkList> list;
    if (e.markOffset > 0 && e.markOffset < FileSize() && s.Seek(e.markOffset) && s.ReadTag(kTagMark) && s.Skip(4) &&
        ReadObjectNumber(s, kStreamEdMarkList))
      list = TEdMarkList::Load(s);
    s.ClearError();
    // Marks computed by another analysis are computed again.
    uint8_t channel;
    int32_t stamp;
    if (list && (!list->GetPttMark(channel, stamp) || stamp != AnalysisVersionStamp())) list.reset();
    p->marks = std::move(list);
  }
  // A record stored without marks (or with marks of another analysis) gets them built from its steps and
  // peaks here, when it is read: the open of a file reads no raw record, so this costs nothing there. The
  // list is only written into the file by a calculation that stores marks.
  if (!p->marks) p->marks = CreateMarksFromProcess(*p);
  if (!p->marks) p->marks = std::make_unique<TEdMarkList>();  // neither steps nor peaks: an empty list
  p->marks->process = p.get();
  code_ = kvfOk;
  return p;
}

uint8_t TKVFFile::StoreMarks(TMeasProcess& p) {
  const int n = p.readingNumber;
  const int entries = static_cast<int>(WaveTableSize() / kWaveEntrySize);
  if (n < 1 || n > entries) return Fail(kvfBadNumber);
  TWaveEntry& e = waves_[static_cast<size_t>(n)];
  if (e.state == 0) return Fail(kvfNoWave);
  if (!EntryInFile(e)) return Fail(kvfNotKVF);
  if (readOnly_) return Fail(kvfStreamError);
  if (!MarksStorable(p.marks.get())) return kvfOk;
  return StoreMarkList(n, *p.marks);
}

uint8_t TKVFFile::StoreMarkList(int n, const TEdMarkList& marks) {
  TWaveEntry& e = waves_[static_cast<size_t>(n)];
  const TEdMarkList* list = &marks;
  // A file waiting for its repair is written only by the save that keeps its old state.
  if (repairPending_) return kvfOk;
  TKVFStream& s = *stream_;

  // A list is rewritten in place only over one of the same stored size in a place of its own; otherwise
  // it is appended.
  bool inPlace = false;
  const int64_t size = static_cast<int64_t>(kTagMark.size() + 4 + 4 + list->StoredSize() + 4);
  if (e.state == 2 && e.markOffset > 0 && RewritableAt(e.markOffset, size, kTagMark)) {
    inPlace = s.Seek(e.markOffset + 8) && s.ReadU32() == kStreamEdMarkList && s.ReadU16() == list->SlotCount() &&
              s.Ok();
    s.ClearError();
  }
  s.Seek(inPlace ? e.markOffset : s.Size());
  const int64_t off = s.Position();
  WriteTag(s, kTagMark);
  s.WriteU32(0);
  s.WriteU32(kStreamEdMarkList);
  list->Store(s);
  s.WriteU32(endWord_);
  if (!s.Ok()) return Fail(kvfStreamError);
  if (!inPlace) {
    e.state = 2;
    e.markOffset = static_cast<int32_t>(off);
    if (WriteEntry(n) != kvfOk) return code_;
  }
  code_ = kvfOk;
  return kvfOk;
}

bool TKVFFile::MarksStorable(const TEdMarkList* list) {
  return list != nullptr && list->SlotCount() == kMarkSlots && list->count >= 1 && list->count <= kMarkSlots;
}

void TKVFFile::ForgetPendingMarks() { pendingMarks_.clear(); }

uint8_t TKVFFile::StorePendingMarksInto(TKVFFile& copy) {
  const int entries = static_cast<int>(copy.WaveTableSize() / kWaveEntrySize);
  for (const auto& [n, list] : pendingMarks_) {
    if (n < 1 || n > entries) continue;
    const TWaveEntry& e = copy.waves_[static_cast<size_t>(n)];
    if (e.state == 0 || !copy.EntryInFile(e)) continue;
    if (copy.StoreMarkList(n, *list) != kvfOk) return copy.code_;
  }
  return kvfOk;
}

uint8_t TKVFFile::StoreMarksReplacing(std::vector<std::unique_ptr<TMeasProcess>>& records) {
  // A read-only file keeps what is computed for it in memory.
  if (readOnly_) return kvfOk;
  if (std::none_of(records.begin(), records.end(), [](const auto& p) { return p && MarksStorable(p->marks.get()); }))
    return kvfOk;
  // The lists of this calculation replace those of an earlier one that still wait; until they are in the
  // file they wait with this object for the next save.
  pendingMarks_.clear();
  for (const auto& p : records) {
    if (!p || !MarksStorable(p->marks.get())) continue;
    p->marks->process = nullptr;
    pendingMarks_.emplace_back(p->readingNumber, std::move(p->marks));
  }
  // A file waiting for its repair is written only by the save that keeps its old state.
  if (repairPending_) return kvfOk;
  if (!StillTheOneOpened()) return Fail(kvfStreamError);
  TFileReplacement replacement(path_);
  if (replacement.Refusal() != kvfOk) return Fail(replacement.Refusal());
  std::unique_ptr<TKVFFile> copy = CopyInto(replacement.CreateWorkFile(), replacement.TempPath());
  if (!copy) return Fail(kvfStreamError);
  if (StorePendingMarksInto(*copy) != kvfOk) return Fail(copy->Code());
  const uint8_t committed = replacement.Commit();
  if (!replacement.Replaced()) return Fail(committed != kvfOk ? committed : kvfStreamError);
  copy->SetPath(path_);
  *this = std::move(*copy);
  stream_->SetFile(this);
  RememberIdentity();
  if (committed != kvfOk) return Fail(committed);  // in place, but the folder may not keep it
  code_ = kvfOk;
  return kvfOk;
}

std::vector<int> TKVFFile::UnsoundMarkEntries() {
  std::vector<int> unsound;
  if (!HasWaves()) return unsound;
  TKVFStream& s = *stream_;
  const int entries = static_cast<int>(WaveTableSize() / kWaveEntrySize);
  const int last = std::clamp<int>(header_.trials, 0, entries);
  struct TChunk {
    uint32_t offset;
    int64_t size;
    int entry;
    bool operator<(const TChunk& o) const { return offset < o.offset; }
  };
  std::vector<TChunk> chunks;
  // A list is checked as reading it would check it, from what its chunk holds before and after its marks:
  // the tag, the object number and a full slot count, then the count and the evaluated flag at the end.
  // Its marks are read when its raw record is.
  constexpr size_t kHead = 4 + 4 + 4 + 2;
  constexpr size_t kTail = 2 + 1;
  constexpr size_t kListSize = TEdMarkList::StoredSizeOf(kMarkSlots);
  constexpr int64_t kChunkSize = 4 + 4 + 4 + static_cast<int64_t>(kListSize);
  for (int n = 1; n <= last; ++n) {
    const TWaveEntry& e = waves_[static_cast<size_t>(n)];
    if (e.state != 2) continue;
    uint8_t head[kHead];
    uint8_t tail[kTail];
    const bool sound = e.markOffset > 0 && s.Seek(e.markOffset) && s.Read(head, sizeof head) &&
                       std::memcmp(head, kTagMark.data(), kTagMark.size()) == 0 &&
                       GetU32(head, 8) == kStreamEdMarkList && GetU16(head, 12) == kMarkSlots &&
                       s.Seek(int64_t{e.markOffset} + kChunkSize - static_cast<int64_t>(kTail)) &&
                       s.Read(tail, sizeof tail) && TEdMarkList::CountValid(GetU16(tail, 0));
    if (!sound) {
      s.ClearError();
      unsound.push_back(n);
      continue;
    }
    chunks.push_back({static_cast<uint32_t>(e.markOffset), kChunkSize, n});
  }
  std::sort(chunks.begin(), chunks.end());
  // Of two chunks that overlap, neither can be trusted.
  for (size_t i = 1; i < chunks.size(); ++i) {
    if (int64_t{chunks[i - 1].offset} + chunks[i - 1].size > int64_t{chunks[i].offset}) {
      unsound.push_back(chunks[i - 1].entry);
      unsound.push_back(chunks[i].entry);
    }
  }
  std::sort(unsound.begin(), unsound.end());
  unsound.erase(std::unique(unsound.begin(), unsound.end()), unsound.end());
  return unsound;
}

bool TKVFFile::CheckMarks() { return UnsoundMarkEntries().empty(); }

void TKVFFile::HoldRepair() {
  const std::vector<int> unsound = UnsoundMarkEntries();
  if (unsound.empty()) return;
  // Those readings keep their raw records; their marks are computed again when they are opened.
  for (int n : unsound) {
    TWaveEntry& e = waves_[static_cast<size_t>(n)];
    e.state = 1;
    e.markOffset = 0;
  }
  repairPending_ = true;
}

std::unique_ptr<TKVFFile> TKVFFile::CopyInto(std::unique_ptr<TKVFStream> stream, const std::string& path) {
  if (!CopyIntoStream(*stream_, *stream)) return nullptr;
  std::unique_ptr<TKVFFile> f(new TKVFFile());
  f->path_ = path;
  f->stream_ = std::move(stream);
  f->stream_->SetFile(f.get());
  f->Parse();
  if (f->code_ != kvfOk) return nullptr;
  // Bring the copy's index and directories to what this object holds; usually nothing differs.
  f->header_ = header_;
  f->resumePresent_ = resumePresent_;
  f->measuresExtPresent_ = measuresExtPresent_;
  const int entries = static_cast<int>(WaveTableSize() / kWaveEntrySize);
  for (int n = 1; n <= entries; ++n) {
    if (f->waves_[static_cast<size_t>(n)] == waves_[static_cast<size_t>(n)]) continue;
    f->waves_[static_cast<size_t>(n)] = waves_[static_cast<size_t>(n)];
    if (f->WriteEntry(n) != kvfOk) return nullptr;
  }
  auto sameDir = [](const TChunkDir& a, const TChunkDir& b) {
    return a.revInfo == b.revInfo && a.extParams == b.extParams && a.examSettings == b.examSettings &&
           a.extDir == b.extDir;
  };
  if (!sameDir(f->dir_, dir_)) {
    f->dir_ = dir_;
    if (f->WriteChunkDir() != kvfOk) return nullptr;
  }
  if (f->extDir_.slots != extDir_.slots) {
    f->extDir_.slots = extDir_.slots;
    if (f->WriteDirectories() != kvfOk) return nullptr;
  }
  f->code_ = kvfOk;
  return f;
}

// ---- revision record ----

uint8_t TKVFFile::WriteRevInfo(const TRevInfo& rec) {
  if (readOnly_) return Fail(kvfStreamError);
  TKVFStream& s = *stream_;
  s.Seek(s.Size());
  int32_t off = static_cast<int32_t>(s.Position());
  WriteTag(s, kTagRevInfo);
  s.WriteU32(kRevInfoLength);
  s.Write(rec.data(), rec.size());
  s.WriteZeros(kRevInfoReserve);
  s.WriteU32(endWord_);
  if (!s.Ok()) return Fail(kvfStreamError);
  dir_.revInfo = off;
  if (WriteChunkDir() != kvfOk) return code_;
  code_ = kvfOk;
  return kvfOk;
}

std::unique_ptr<TRevInfo> TKVFFile::ReadRevInfo() {
  if (dir_.revInfo == 0) return Fail(kvfNoRevInfo), nullptr;
  TKVFStream& s = *stream_;
  auto rec = std::make_unique<TRevInfo>();
  if (!(s.Seek(dir_.revInfo) && s.Skip(kTagRevInfo.size() + 4) && s.Read(rec->data(), rec->size())))
    return Fail(kvfStreamError), nullptr;
  code_ = kvfOk;
  return rec;
}

// ---- free functions ----

bool KVFOnReadOnlyMedium(const std::string& path) {
  // A read-only medium (a CD or DVD, a read-only mount) is opened read-only and never packed.
  return !IsNotOnCDROM(path);
}

std::string KVFTempName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".tmp";
}

std::string KVFTempFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  RemoveStaleTempFile(path);
  return folder;
}

std::string KVFDamagedName(const std::string& path, int copy) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  if (copy > 1) name += "-" + std::to_string(copy);
  return folder + name + ".damaged";
}

uint8_t PackKVFFileByPath(const std::string& path) {
  auto src = TKVFFile::Init(path, {}, TKVFMode::Open);
  if (src->Code() != kvfOk) return src->Code();
  auto exam = src->ReadExam();
  if (!exam) return src->Code();

  TFileReplacement replacement(path);
  if (replacement.Refusal() != kvfOk) return replacement.Refusal();
  auto dst = TKVFFile::CreateOn(replacement.CreateWorkFile(), replacement.TempPath(), src->MonInfo());
  // Any failure leaves the original untouched; the caller learns the source's code, else 32.
  auto abandon = [&]() { return src->Code() != kvfOk ? src->Code() : kvfStreamError; };
  if (dst->Code() != kvfOk) return abandon();

  exam->extParams.reset();
  if (dst->WriteExam(*exam) != kvfOk) return abandon();
  exam->AttachFile(dst.get());
  if (auto rev = src->ReadRevInfo()) {
    if (dst->WriteRevInfo(*rev) != kvfOk) return abandon();
  }
  src->SetCode(kvfOk);
  for (int i = 1; i <= exam->RowCount(); ++i) {
    // Any row whose number has a raw record keeps it, whatever its kind.
    int number = exam->Row(i).number;
    if (!src->WaveStored(number)) continue;
    auto p = src->LoadWave(number);
    if (!p) {
      if (src->Code() == kvfNotKVF || src->Code() == kvfStreamError) {
        src->SetCode(kvfOk);  // that reading's raw record is left behind
        continue;
      }
      return abandon();
    }
    if (dst->WaveStored(p->readingNumber)) continue;  // one record per entry
    p->marks.reset();
    if (dst->StoreWave(*p) != kvfOk) return abandon();
  }
  // The packed file replaces the original in one step; until then the original is untouched.
  exam.reset();
  const uint8_t code = replacement.Commit();
  if (code != kvfOk) return replacement.Replaced() ? kvfStreamError : abandon();
  return kvfOk;
}

std::unique_ptr<TKVFFile> OpenKVFFileObject(const std::string& path, uint8_t& code, bool readOnly, bool* cutShort) {
  auto f = TKVFFile::Init(path, {}, readOnly ? TKVFMode::ReadOnly : TKVFMode::Open);
  code = f->Code();
  if (cutShort != nullptr) *cutShort = f->CutShort();
  if (code != kvfOk) return nullptr;
  // Opened read-only the repair stays in memory, where the caller learns of it all the same.
  f->HoldRepair();
  return f;
}

namespace {

// Keeps the file as it is now beside it under the first free name of KVFDamagedName.
bool KeepDamagedCopy(TKVFFile& file) {
  constexpr int kMaxCopies = 99;
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string name = KVFDamagedName(file.Path(), n);
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    TFileReplacement copy(name);
    // The copy stays locked until it has its name, as every file being written is.
    const std::unique_ptr<TKVFStream> written = copy.CreateWorkFile();
    if (!CopyIntoStream(file.Stream(), *written)) return false;
    const uint8_t code = copy.Commit(TReplace::KeepOld);
    if (code == kvfOk) return true;
    if (code != 33) return false;
  }
  return false;
}

}  // namespace

std::unique_ptr<TKVFFile> SaveKVFFile(TKVFFile& file, TExamData& exam, uint8_t& code) {
  const bool wasChanged = exam.IsChanged();
  auto failed = [&](uint8_t c) {
    code = c != kvfOk ? c : kvfStreamError;
    if (wasChanged) exam.MarkChanged();
    return nullptr;
  };
  code = kvfOk;
  if (file.ReadOnly()) return failed(kvfStreamError);
  if (!file.HasExam()) return failed(kvfNoExam);
  // What this object holds (its index, its exam's rows) belongs to the file as it was opened.
  if (!file.StillTheOneOpened()) return failed(kvfStreamError);
  TFileReplacement replacement(file.Path());
  if (replacement.Refusal() != kvfOk) return failed(replacement.Refusal());
  if (file.RepairPending() && !KeepDamagedCopy(file)) return failed(kvfStreamError);
  std::unique_ptr<TKVFFile> copy = file.CopyInto(replacement.CreateWorkFile(), replacement.TempPath());
  if (!copy) return failed(kvfStreamError);
  // The mark lists of a calculation that could not store them go in with the exam.
  if (file.StorePendingMarksInto(*copy) != kvfOk) return failed(copy->Code());
  if (copy->Update(exam) != kvfOk) return failed(copy->Code());
  const uint8_t committed = replacement.Commit();
  if (!replacement.Replaced()) return failed(committed);
  copy->SetPath(file.Path());
  copy->RememberIdentity();
  file.ForgetPendingMarks();
  // The exam now belongs to the new file (which holds the same raw records).
  exam.file = copy.get();
  if (committed != kvfOk) failed(committed);  // in place, but the folder may not keep it: save again
  return copy;
}

}  // namespace sfygox
