/*
 * Converts reading rows and extended rows between their fields and fixed byte offsets, and reads
 * and writes patient texts inside one raw block. Each reader and its writer must use the same
 * offsets, or exams already stored would load with shifted values.
 */
#include "kvf/exam_rows.h"

namespace sfygox {

void TReadingRow::ReadFrom(std::span<const uint8_t> b) {
  number = GetI16(b, 0);
  time = GetI16(b, 2);
  seconds = GetU8(b, 4);
  // The text takes a length byte and 25 characters, bytes 5 to 30, which is why kind sits at 31.
  // TExamData::Load checks the length afterwards.
  comment.ReadFrom(b, 5);
  kind = GetU8(b, 31);
  sys = GetI16(b, 32);
  mbp = GetI16(b, 34);
  dia = GetI16(b, 36);
  hr = GetI16(b, 38);
  error = GetU8(b, 40);
  editCode.ReadFrom(b, 41);
  flag = GetU8(b, 44);
}

void TReadingRow::WriteTo(std::span<uint8_t> b) const {
  PutI16(b, 0, number);
  PutI16(b, 2, time);
  PutU8(b, 4, seconds);
  comment.WriteTo(b, 5);
  PutU8(b, 31, kind);
  PutI16(b, 32, sys);
  PutI16(b, 34, mbp);
  PutI16(b, 36, dia);
  PutI16(b, 38, hr);
  PutU8(b, 40, error);
  editCode.WriteTo(b, 41);
  PutU8(b, 44, flag);
}

void TExtRow::ReadFrom(std::span<const uint8_t> b) {
  noExtData = GetU8(b, 0);
  cause = GetU8(b, 1);
  vbat = GetI16(b, 2);
  mapBeforeTsr1 = GetI16(b, 4);
  mapBeforeActivity = GetU8(b, 6);
  for (size_t i = 0; i < 4; ++i) anglesBefore[i] = GetU8(b, 7 + i);
  posChangesBefore = GetU8(b, 11);
  tempBefore = GetI16(b, 12);
  mapAfterTsr2 = GetI16(b, 14);
  mapAfterActivity = GetU8(b, 16);
  for (size_t i = 0; i < 4; ++i) anglesAfter[i] = GetU8(b, 17 + i);
  posChangesAfter = GetU8(b, 21);
  optionCase = GetI8(b, 22);
  // This two-byte field starts at an odd offset, so copying the struct's memory would not match
  // the stored layout.
  sensorSerial = GetU16(b, 23);
  sysA = GetU8(b, 25);
  diaA = GetU8(b, 26);
  unused[0] = GetU8(b, 27);
  unused[1] = GetU8(b, 28);
}

void TExtRow::WriteTo(std::span<uint8_t> b) const {
  PutU8(b, 0, noExtData);
  PutU8(b, 1, cause);
  PutI16(b, 2, vbat);
  PutI16(b, 4, mapBeforeTsr1);
  PutU8(b, 6, mapBeforeActivity);
  for (size_t i = 0; i < 4; ++i) PutU8(b, 7 + i, anglesBefore[i]);
  PutU8(b, 11, posChangesBefore);
  PutI16(b, 12, tempBefore);
  PutI16(b, 14, mapAfterTsr2);
  PutU8(b, 16, mapAfterActivity);
  for (size_t i = 0; i < 4; ++i) PutU8(b, 17 + i, anglesAfter[i]);
  PutU8(b, 21, posChangesAfter);
  // The default -1 is stored as 255 and comes back as -1 through GetI8.
  PutU8(b, 22, static_cast<uint8_t>(optionCase));
  PutU16(b, 23, sensorSerial);
  PutU8(b, 25, sysA);
  PutU8(b, 26, diaA);
  PutU8(b, 27, unused[0]);
  PutU8(b, 28, unused[1]);
}

std::string TPatientBlock::Get(TPatField f) const {
  // The enum value is the table index, so both must keep the same order: Reason2 is 11 and selects
  // offset 220, width 74.
  const TPatFieldDef& d = kPatFields[static_cast<size_t>(f)];
  return GetShortText(raw, d.offset, d.maxChars);
}

void TPatientBlock::Set(TPatField f, std::string_view text) {
  const TPatFieldDef& d = kPatFields[static_cast<size_t>(f)];
  PutShortText(raw, d.offset, d.maxChars, text);
}

bool TPatientBlock::LengthValid(TPatField f) const {
  const TPatFieldDef& d = kPatFields[static_cast<size_t>(f)];
  // The first byte is the length. Age at 164 allows 3, since the next field starts at 168.
  return raw[d.offset] <= d.maxChars;
}

}  // namespace sfygox
