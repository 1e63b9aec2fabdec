// What the RPT readers share: the header's name and identifier, the patient block lines, the comma
// fields of a data row with its edit code and comment, and the test-measurement section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/text_lines.h"
#include "kvf/exam_data.h"
#include "util/dates.h"

namespace sfygox {

// The start date as the report files write it: day + 256 x month + 65536 x year, and back.
inline int32_t PackRptDate(const LibDate& d) { return d.day + d.month * 256 + d.year * 65536; }
inline LibDate UnpackRptDate(int32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<int16_t>(v >> 16)};
}

// Rows the exam's reading table holds; a file with more fails.
inline constexpr int kMaxImportRows = kExamRows;

// Line 1 and 2 of versions 2 and 3: the name in its written form, the identifier in its short form.
void SetNameAndId(TExamData& exam, std::string_view nameLine, std::string_view idLine);
// Lines 1 to 3 of versions 2 and 3: name, identifier, and the signature line that is not stored.
void ReadNameIdAndSignature(TLineReader& lines, TExamData& exam);
// Appends row n + 1 as a reading numbered by its position (the exam's row count follows); null when the
// exam's table is full.
TReadingRow* AppendNumberedReading(TExamData& exam, int& rows);
// The 18 patient block fields, one line each in the block's order, each a text field of its width.
void ReadPatientBlock(TLineReader& lines, TExamData& exam);

// The signed number at the start of the remaining row text, with the character that ended it.
int32_t TakeField(std::string& rest);
// The rest of a row: the edit code before its first NUL byte and the comment after it; without a NUL byte
// the whole rest is the comment.
void TakeEditAndComment(const std::string& rest, TReadingRow& row);

// The test section after its title: the step correction (an integer line), the correction switch
// ("TRUE" on) and three lines of test pairs. False when the step correction is not a number.
bool ReadTestSection(TLineReader& lines, TExamData& exam);

// The whole text (blanks at both ends aside) is a decimal integer.
bool IsDecimalText(std::string_view text, int32_t& value);

// A count of readings announced by a file: 0 when the text is no number; false when it is a number
// outside 0..32767, which no exam can hold (such a file is refused, not read as an empty record).
bool ReadReadingCount(std::string_view text, int32_t& count);

// The time of a reading that a file gives as a time of day only, in minutes after midnight of the start
// day: moved on by whole days until it is not before the reading before it, over as many midnights as the
// recording has passed. A time that would leave the 16-bit range stays where it is.
int16_t AfterMidnights(int16_t timeOfDay, int16_t previous);

}  // namespace sfygox
