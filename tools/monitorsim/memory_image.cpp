/*
 * Lays a recording out as the bytes of a monitor's memory and information block, and turns
 * programming settings into their block and back. BuildMemoryImage starts from erased memory,
 * places the block and hands the readings one by one to AppendReading, which writes the raw record
 * first and then the entry that holds its end position. An ImageCursor carries the entry count,
 * the next raw position and the bank day from one reading to the next, and CursorAfterProgramming
 * has to set it before the first. Model 0 keeps plain tables at fixed addresses; the other models
 * keep 32-byte entries in a bank chosen by the day.
 */
#include "memory_image.h"

#include <algorithm>

namespace monitorsim {
namespace {

constexpr uint32_t kReadingTableModel0 = 2048;
constexpr std::size_t kEntryBytes = 32;
constexpr std::size_t kModel0EntryBytes = 8;
constexpr std::size_t kModel0MaxReadings = 255;
constexpr uint8_t kChildByteOn = 142, kChildByteOff = 242;
constexpr uint8_t kChildMarkerOn = 0x5A, kChildMarkerOff = 0xA5;
constexpr std::array<uint8_t, 4> kFirstModeCode{0x5A, 0xA5, 0x5A, 0xA5};
constexpr std::array<uint8_t, 4> kSecondModeCode{0xA5, 0xA5, 0xA5, 0xA5};

uint8_t Bcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }

void Put16(std::span<uint8_t> m, std::size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Get16(std::span<const uint8_t> m, std::size_t at) { return static_cast<uint16_t>(m[at] | m[at + 1] << 8); }

// A value of two digits: units first, then tens, a byte each.
void PutDigits(std::span<uint8_t> m, std::size_t at, int v) {
  m[at] = static_cast<uint8_t>(v % 10);
  m[at + 1] = static_cast<uint8_t>(v / 10);
}
uint8_t GetDigits(std::span<const uint8_t> m, std::size_t at) { return static_cast<uint8_t>(m[at] + 10 * m[at + 1]); }

std::string Text(std::span<const uint8_t> m, std::size_t at, std::size_t width) {
  std::string s;
  for (std::size_t i = 0; i < width && m[at + i] != 0; ++i) s.push_back(static_cast<char>(m[at + i]));
  return s;
}

bool Banked(uint8_t model) { return model != 0; }
uint8_t ModeCodeByte(uint8_t model) { return model == 0 ? 0 : model == 2 ? 255 : 254; }
int PressureOffset(uint8_t model) { return model == 5 ? 0 : 48; }

// The raw record as it lies in monitor memory: the samples frame by frame, filler to a whole unit and one
// more unit, the step table, the peak indexes and the second index list, and the trailer of their three byte
// counts. The samples are cut by less than a unit (never below what the steps and peaks refer to) so that
// the record fills whole units; the record keeps what was laid out.
std::vector<uint8_t> LayOutRaw(SimRaw& raw, const SimRawLayout& layout, uint32_t unit) {
  const uint32_t frameBytes = layout.FrameBytes();
  const uint32_t header = 6 + 8u * static_cast<uint32_t>(raw.steps.size()) + 2u * static_cast<uint32_t>(raw.peaks.size()) +
                          2u * static_cast<uint32_t>(raw.seconds.size());
  // The number of frames that must survive the cut: one more than the highest sample a step or
  // peak points at. A negative peak counts as sample 0.
  uint32_t needed = 0;
  for (const SimStep& s : raw.steps) needed = std::max<uint32_t>(needed, s.finish + 1u);
  for (int16_t p : raw.peaks) needed = std::max<uint32_t>(needed, static_cast<uint32_t>(std::max<int16_t>(p, 0)) + 1u);
  // Drops frames until samples and tables together fill whole units. With 2-byte frames, 30 bytes
  // of tables, a unit of 32 and 1000 frames, it stops at 993, as 993 * 2 + 30 = 2016 = 63 * 32.
  // Remainders repeat within a unit's number of frames, so a longer search would find nothing new.
  uint32_t frames = raw.frames;
  while (frames > needed && raw.frames - frames < unit && (frames * frameBytes + header) % unit != 0) --frames;
  // No fitting count was found, so all frames stay and filler makes up the difference: 1000 frames
  // of 4 bytes with 30 bytes of tables leave a remainder of 30, and pad becomes 2.
  if ((frames * frameBytes + header) % unit != 0) frames = raw.frames;
  const uint32_t pad = (unit - (frames * frameBytes + header) % unit) % unit;
  raw.frames = frames;
  // Brings each channel to the final frame count, so the interleaving below stays within its
  // bytes; a shorter channel is extended with zeros.
  for (std::size_t c = 0; c < raw.channels.size(); ++c)
    raw.channels[c].resize(static_cast<std::size_t>(frames) * ElementBytes(layout.channels[c].type));

  std::vector<uint8_t> out;
  out.reserve(frames * frameBytes + pad + unit + header);
  for (uint32_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < raw.channels.size(); ++c) {
      const uint8_t size = ElementBytes(layout.channels[c].type);
      for (uint8_t k = 0; k < size; ++k) out.push_back(raw.channels[c][f * size + k]);
    }
  }
  out.insert(out.end(), pad + unit, 0x00);
  auto put16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (const SimStep& s : raw.steps) {
    put16(s.start);
    put16(s.finish);
    put16(s.press);
    put16(s.ampl);
  }
  for (int16_t p : raw.peaks) put16(static_cast<uint16_t>(p));
  for (int16_t p : raw.seconds) put16(static_cast<uint16_t>(p));
  // The trailer counts bytes, not elements: 2 steps and 3 peaks give 16 and 6. As it comes last,
  // the tables can be found backwards from the record's end.
  put16(static_cast<uint16_t>(8 * raw.steps.size()));
  put16(static_cast<uint16_t>(2 * raw.peaks.size()));
  put16(static_cast<uint16_t>(2 * raw.seconds.size()));
  return out;
}

// The four values of an entry: the low bytes, and bits 8 and 9 of each (read by model 5 only).
void EncodeValues(const SimReading& r, uint8_t model, std::span<uint8_t> low, uint8_t& high) {
  // Below model 5 the first two values are stored less 48, so a sys of 300 becomes 252 and fits a
  // byte. Model 5 stores 300 = 0x12C as low byte 0x2C and puts the remaining 1 into bits 0 and 1
  // of high.
  const int offset = PressureOffset(model);
  const int v[4] = {r.sys - offset, r.mbp - offset, r.dia, r.hr};
  high = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    low[i] = static_cast<uint8_t>(v[i] & 0xFF);
    high |= static_cast<uint8_t>(((v[i] >> 8) & 3) << (2 * i));
  }
}

std::array<uint8_t, kEntryBytes> BankedEntry(const SimReading& r, uint8_t model, uint16_t end) {
  std::array<uint8_t, kEntryBytes> e{};
  const CauseBytes cause = r.CauseAsSent(model);
  uint8_t high = 0;
  EncodeValues(r, model, std::span(e).subspan(3, 4), high);
  // The seconds keep to the low six bits so that the cause flags can share the byte. The time
  // follows in BCD, minutes first: r.minutes = 845 is 14:05 and gives 0x05, 0x14.
  e[0] = static_cast<uint8_t>((r.seconds & 0x3F) | cause.flags);
  e[1] = Bcd(r.minutes % 60);
  e[2] = Bcd(r.minutes / 60);
  e[7] = r.errorCode;
  Put16(e, 8, end);
  if (model >= 3) {
    Put16(e, 10, r.vbat);
    e[12] = cause.code;
    e[13] = model == 5 ? high : 0;
    e[14] = r.tsrBefore;
    e[15] = r.activityBefore;
    // Two angles share a byte, four bits each; a first angle above 15 would spill into its
    // neighbour.
    e[16] = static_cast<uint8_t>(r.anglesBefore[0] | r.anglesBefore[1] << 4);
    e[17] = static_cast<uint8_t>(r.anglesBefore[2] | r.anglesBefore[3] << 4);
    e[18] = r.changesBefore;
    e[19] = r.tempBefore;
    e[20] = r.tsrAfter;
    e[21] = r.activityAfter;
    e[22] = static_cast<uint8_t>(r.anglesAfter[0] | r.anglesAfter[1] << 4);
    e[23] = static_cast<uint8_t>(r.anglesAfter[2] | r.anglesAfter[3] << 4);
    e[24] = r.changesAfter;
    e[25] = r.optionCase;
    Put16(e, 26, r.sensorSerial);
    e[28] = r.sysA;
    e[29] = r.diaA;
  }
  return e;
}

}  // namespace

uint8_t ElementBytes(uint8_t type) {
  switch (type) {
    case 1:
    case 2: return 2;
    case 3:
    case 4: return 1;
    case 6:
    case 7: return 4;
    case 8: return 8;
    default: return 0;  // type 5 takes no bytes in a monitor's record
  }
}

uint32_t SimRawLayout::FrameBytes() const {
  uint32_t n = 0;
  for (const SimChannel& c : channels) n += ElementBytes(c.type);
  return n;
}

CauseBytes SimReading::CauseAsSent(uint8_t model) const {
  CauseBytes b = EncodeCause(model, cause);
  // An explicit code replaces the encoded one from model 3 on; the flags still come from the
  // cause.
  if (model >= 3 && causeCode >= 0) b.code = static_cast<uint8_t>(causeCode);
  return b;
}

std::array<uint8_t, kProgrammingBytes> EncodeProgramming(const SimProgramming& p, uint8_t model) {
  std::array<uint8_t, kProgrammingBytes> b{};
  b.fill(0xFF);
  // The text fields are zeroed so that a short text ends at a zero byte. A text that fills its
  // field has no terminator, and Text then stops at the field's width.
  std::fill_n(b.begin(), 24, uint8_t{0x00});
  std::copy_n(p.patId.begin(), std::min<std::size_t>(p.patId.size(), 8), b.begin());
  std::copy_n(p.patName.begin(), std::min<std::size_t>(p.patName.size(), 16), b.begin() + 8);
  b[24] = p.age;
  b[28] = p.day;
  b[29] = p.month;
  Put16(b, 30, p.year);
  PutDigits(b, 32, p.startMinute);
  PutDigits(b, 34, p.startHour);
  for (std::size_t i = 0; i < 4; ++i) {
    PutDigits(b, 36 + 2 * i, p.limitHours[i]);
    // The rows written further down start at the same offset 60, so from model 4 on they overwrite
    // these minutes; DecodeProgramming therefore reads the minutes for model 3 only.
    if (model >= 3) PutDigits(b, 60 + 2 * i, p.limitMinutes[i]);
  }
  PutDigits(b, 44, p.dayInterval);
  PutDigits(b, 46, p.nightInterval);
  PutDigits(b, 48, p.specInterval);
  b[50] = p.modeBits;
  b[51] = p.threshold;
  b[52] = p.child ? kChildByteOn : kChildByteOff;
  b[53] = p.child ? kChildMarkerOn : kChildMarkerOff;
  if (p.modeCode != 0) std::copy_n((p.modeCode == 1 ? kFirstModeCode : kSecondModeCode).begin(), 4, b.begin() + 54);
  // A negative bank day means the programming day itself. Decoding returns the day that was
  // stored: day 14 with bankDay1 = -1 comes back with bankDay1 = 14.
  b[58] = static_cast<uint8_t>(p.bankDay1 >= 0 ? p.bankDay1 : p.day);
  b[59] = static_cast<uint8_t>(p.bankDay2 >= 0 ? p.bankDay2 : p.day);
  if (model >= 4) {
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      Put16(b, 60 + 6 * r, p.rows[r].start);
      Put16(b, 62 + 6 * r, p.rows[r].length);
      Put16(b, 64 + 6 * r, p.rows[r].interval);
    }
  }
  return b;
}

bool DecodeProgramming(std::span<const uint8_t> b, uint8_t model, SimProgramming& p) {
  if (b.size() < kProgrammingBytes) return false;
  // Below model 4 the fields end at byte 67, so only the first 68 bytes decide whether the block
  // is erased. An erased or short block leaves p untouched.
  const std::size_t checked = model >= 4 ? kProgrammingBytes : 68;
  if (std::all_of(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(checked), [](uint8_t v) { return v == 0xFF; }))
    return false;
  p = SimProgramming{};
  p.patId = Text(b, 0, 8);
  p.patName = Text(b, 8, 16);
  p.age = b[24];
  p.day = b[28];
  p.month = b[29];
  p.year = Get16(b, 30);
  p.startMinute = GetDigits(b, 32);
  p.startHour = GetDigits(b, 34);
  for (std::size_t i = 0; i < 4; ++i) {
    p.limitHours[i] = GetDigits(b, 36 + 2 * i);
    p.limitMinutes[i] = model == 3 ? GetDigits(b, 60 + 2 * i) : 0;
  }
  p.dayInterval = GetDigits(b, 44);
  p.nightInterval = GetDigits(b, 46);
  p.specInterval = GetDigits(b, 48);
  p.modeBits = b[50];
  p.threshold = b[51];
  p.child = b[53] == kChildMarkerOn;
  const std::array<uint8_t, 4> code{b[54], b[55], b[56], b[57]};
  // Any other four bytes, erased ones included, read as mode code 0, which is why the encoder
  // leaves them at 0xFF for that code.
  p.modeCode = code == kFirstModeCode ? 1 : code == kSecondModeCode ? 2 : 0;
  p.bankDay1 = b[58];
  p.bankDay2 = b[59];
  if (model >= 4) {
    for (std::size_t r = 0; r < p.rows.size(); ++r)
      p.rows[r] = {Get16(b, 60 + 6 * r), Get16(b, 62 + 6 * r), Get16(b, 64 + 6 * r)};
  }
  return true;
}

uint32_t EntryDirectoryAddress(uint8_t model, uint8_t bankDay, uint32_t i) {
  // Two neighbouring days share a bank: 14 and 15 both give bank 7, which for model 2 begins at 7
  // * 8192 + 4608 = 61952.
  const uint32_t bank = (bankDay >> 1) & 15;
  if (model == 2) return bank * 8192 + 4608 + i;
  // A long directory runs on into the following banks, and past bank 15 it wraps to the first:
  // bank 15 with i = 8192 gives (122880 + 8192) % 131072 + 4608 = 4608.
  return ((bank * 8192 + i) % 131072) + 4608;
}

bool AppendReading(std::vector<uint8_t>& m, ImageCursor& cur, SimReading r, SimReading& laidOut) {
  const bool banked = Banked(cur.model);
  // Banked models stop one entry short of the capacity, which leaves an erased slot behind the
  // last entry. Model 0 stops at 255, whose positions with the starting one fill 512 bytes. A
  // refusal comes before any write, so memory, cursor and laidOut stay as they were.
  if (banked ? cur.count + 1 >= cur.capacity : cur.count >= kModel0MaxReadings) return false;
  const uint32_t unit = 1u << cur.geometry;
  // Model 0 keeps one more position than readings: the first marks where the raw area begins, so
  // each record lies between two neighbouring words.
  if (!banked && cur.count == 0) Put16(m, 0, static_cast<uint16_t>(cur.position / unit));

  // The memory a reader can address, at most 4 MB of it.
  const uint64_t memoryEnd = std::min<uint64_t>(m.size(), uint64_t{65536} * unit - 1);
  // LayOutRaw walks the record's channels and the layout's in parallel, so their numbers have to
  // agree.
  if (r.raw && cur.storesWaves && r.raw->channels.size() == cur.layout.channels.size()) {
    // The raw record is shared with the caller's recording; the cut is made on a copy so that the
    // original keeps its length.
    SimRaw copy = *r.raw;
    const std::vector<uint8_t> bytes = LayOutRaw(copy, cur.layout, unit);
    if (cur.position + bytes.size() <= memoryEnd) {
      std::copy(bytes.begin(), bytes.end(), m.begin() + static_cast<std::ptrdiff_t>(cur.position));
      r.raw = std::make_shared<SimRaw>(std::move(copy));
      r.rawStart = static_cast<uint32_t>(cur.position);
      cur.position += bytes.size();
      r.rawEnd = static_cast<uint32_t>(cur.position);
    } else {
      r.raw.reset();  // the memory is full: the reading keeps no raw record
    }
  } else {
    r.raw.reset();
  }
  // A reading without a raw record repeats the previous end position, so the span between the two
  // is empty.
  const auto end = static_cast<uint16_t>(cur.position / unit);

  if (!banked) {
    const std::size_t at = kReadingTableModel0 + kModel0EntryBytes * cur.count;
    uint8_t high = 0;
    m[at] = static_cast<uint8_t>(r.seconds & 0x3F);
    m[at + 1] = Bcd(r.minutes % 60);
    m[at + 2] = Bcd(r.minutes / 60);
    EncodeValues(r, cur.model, std::span(m).subspan(at + 3, 4), high);
    m[at + 7] = r.errorCode;
    Put16(m, 2 * (cur.count + 1), end);
  } else {
    // The bank is the same for an even day and the odd one after it; the odd day's entries are
    // stored with all bits inverted.
    const bool inverted = (cur.bankDay & 1) != 0;
    std::array<uint8_t, kEntryBytes> e = BankedEntry(r, cur.model, end);
    if (r.noPosition) {
      // Erased as stored: 0xFF 0xFF, which an odd bank day's inversion turns into 0x0000.
      e[8] = e[9] = inverted ? 0x00 : 0xFF;
    }
    for (std::size_t b = 0; b < kEntryBytes; ++b) {
      const uint32_t addr = EntryDirectoryAddress(cur.model, cur.bankDay, static_cast<uint32_t>(cur.count * kEntryBytes + b));
      m[addr] = inverted ? static_cast<uint8_t>(~e[b]) : e[b];
    }
    // A raw record is found between the end positions of this entry and the one before; an erased position
    // on either side hides it.
    if (r.noPosition || cur.lastPositionLost) r.raw.reset();
    cur.lastPositionLost = r.noPosition;
  }
  ++cur.count;
  // The caller gets the reading as a reader of the memory would find it: with the shortened raw
  // record, or none if it did not fit or its position was erased.
  laidOut = std::move(r);
  return true;
}

ImageCursor CursorAfterProgramming(const ImageCursor& before, std::span<const uint8_t> block) {
  ImageCursor c = before;
  c.count = 0;
  c.lastPositionLost = false;
  c.position = Banked(c.model) ? kRawStartBanked : kRawStartModel0;
  // Only the cursor starts over; memory is not erased here. A block too short to hold byte 58
  // keeps the earlier bank day.
  if (block.size() > 58) c.bankDay = block[58];
  return c;
}

MemoryImage BuildMemoryImage(const SimRecording& rec, const ImageOptions& opt) {
  MemoryImage img;
  const uint8_t model = opt.model;
  // The memory of the geometry, at most 4 MB (a monitor whose geometry is larger is not read that far).
  const std::size_t pages = std::min<std::size_t>(std::size_t{1024} << std::clamp(opt.geometry - 5, 0, 11), 2048);
  img.memory.assign(pages * kPageBytes, 0xFF);

  // The information block.
  auto& info = img.info;
  const SimDevice& dev = rec.device;
  info[0] = opt.geometry;
  info[1] = dev.modeFlags;
  info[11] = opt.identByte;
  info[12] = opt.storesWaves ? 1 : 0;
  info[13] = ModeCodeByte(model);
  Put16(info, 14, opt.capacity);
  info[16] = opt.optionByte;
  // The recording layout: format (the model byte), capacity, sample rate, channel count, then one 8-byte
  // description per channel.
  info[86] = model;
  Put16(info, 87, dev.layout.capacity);
  Put16(info, 89, dev.layout.sampleRate);
  info[91] = static_cast<uint8_t>(dev.layout.channels.size());
  // Eight descriptions end at byte 155, clear of the fields from 160 on; the count in byte 91 is
  // not limited in the same way.
  for (std::size_t f = 0; f < dev.layout.channels.size() && f < 8; ++f) {
    const SimChannel& c = dev.layout.channels[f];
    const std::size_t at = 92 + 8 * f;
    info[at] = c.type;
    info[at + 1] = c.source;
    Put16(info, at + 2, static_cast<uint16_t>(c.coef));
    info[at + 4] = c.start;
    info[at + 5] = c.reserved;
    Put16(info, at + 6, static_cast<uint16_t>(c.zero));
  }
  Put16(info, 160, dev.variant);
  Put16(info, 162, dev.optionA);
  Put16(info, 164, dev.optionB);

  // The block is encoded even when it is not to be stored, because its byte 58 sets the bank day
  // of the directory.
  const std::array<uint8_t, kProgrammingBytes> block = EncodeProgramming(rec.prog, model);
  if (opt.programmed) std::copy(block.begin(), block.end(), img.memory.begin() + ProgrammingAddress(model));

  ImageCursor& cur = img.cursor;
  cur.valid = true;
  cur.model = model;
  cur.geometry = opt.geometry;
  cur.capacity = opt.capacity;
  cur.storesWaves = opt.storesWaves;
  cur.layout = dev.layout;
  // The model has to be in the cursor by now, as it decides where the raw area starts.
  cur = CursorAfterProgramming(cur, block);
  for (const SimReading& r : rec.readings) {
    SimReading laidOut;
    // A full directory ends the layout, so img.readings can hold fewer readings than the
    // recording; memory too full for a raw record does not end it.
    if (!AppendReading(img.memory, cur, r, laidOut)) break;
    img.readings.push_back(std::move(laidOut));
  }
  // Entries after the last stay erased, 0xFF as stored, which reads as empty on odd days too.
  return img;
}

}  // namespace monitorsim
