// The programs' boundary records: buffers, defaults, text copies and the small time routines.
#include "records/lib_records.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "records/minutes.h"

namespace pulvo {
namespace {

// One expected text buffer. size counts the terminating zero, so 9 for _PatID means at most 8
// characters of text; name only labels a failure.
struct Buffer {
  const char* text;
  std::size_t size;
  const char* name;
};

// Every buffer exists, has the documented size and starts as an empty text.
void ExpectBuffers(std::initializer_list<Buffer> buffers) {
  for (const auto& b : buffers) {
    // The assertion ends this helper at a null pointer, because the checks below read through it.
    // It returns only from the helper: the calling test goes on with its next record.
    ASSERT_NE(b.text, nullptr) << b.name;
    EXPECT_EQ(LibStrBufSize(b.text), b.size) << b.name;
    EXPECT_EQ(b.text[0], '\0') << b.name;
  }
}

// The sizes are written out here a second time, so a change to a record's buffer has to be
// repeated in this table. Each list is checked straight after its record is constructed, before
// anything writes to the buffers.
TEST(LibRecords, ConstructorsAllocateEveryBufferAtItsSize) {
  TBPInfoLib info;
  ExpectBuffers({{info._MonType, 75, "MonType"},
                 {info._MonTypeShrt, 23, "MonTypeShrt"},
                 {info._MonVersion, 54, "MonVersion"},
                 {info._EmergencyVer, 54, "EmergencyVer"},
                 {info._PatID, 9, "PatID"},
                 {info._PatName, 17, "PatName"}});
  TMeasRecLib rec;
  ExpectBuffers({{rec._Comment, 26, "Comment"},
                 {rec._MonErrStr, 26, "MonErrStr"},
                 {rec._MonErrStrShrt, 26, "MonErrStrShrt"},
                 {rec._ErrCodeStr, 5, "ErrCodeStr"},
                 {rec._EditStatus, 3, "EditStatus"}});
  TPatDataLib pat;
  ExpectBuffers({{pat._NumISTBOL, 11, "NumISTBOL"}, {pat._Otd, 7, "Otd"},           {pat._Palata, 9, "Palata"},
                 {pat._preComment, 63, "preComment"}, {pat._Address, 63, "Address"}, {pat._Phone, 11, "Phone"},
                 {pat._Age, 4, "Age"},               {pat._Sex, 4, "Sex"},           {pat._Height, 4, "Height"},
                 {pat._Weight, 4, "Weight"},         {pat._Reason2, 75, "Reason2"},  {pat._Doctor, 21, "Doctor"},
                 {pat._Physician, 21, "Physician"},  {pat._LPU, 63, "LPU"},          {pat._Terapiya, 63, "Terapiya"},
                 {pat._RukaIMang, 75, "RukaIMang"},  {pat._KachSna, 75, "KachSna"}});
  TFullPatientNameLib name;
  ExpectBuffers({{name._FamilyName, 51, "FamilyName"}, {name._FirstName, 51, "FirstName"},
                 {name._MiddleName, 51, "MiddleName"}});
  TArcPatInfo arc;
  ExpectBuffers({{arc._FileName, 13, "FileName"}, {arc._PatName, 41, "PatName"}, {arc._PatID, 9, "PatID"}});
  TEditStatusDef status;
  ExpectBuffers({{status._BPEditCode, 3, "BPEditCode"}, {status._Description, 43, "Description"}});
  TCalcParamInfo calcInfo;
  ExpectBuffers({{calcInfo._ParamName, 33, "ParamName"},       {calcInfo._ParamDim, 21, "ParamDim"},
                 {calcInfo._SValName, 25, "SValName"},         {calcInfo._SValNameShrt, 7, "SValNameShrt"},
                 {calcInfo._STimeArName, 25, "STimeArName"},   {calcInfo._STimeArNameShrt, 6, "STimeArNameShrt"}});
  TCalcParamValue calcValue;
  ExpectBuffers({{calcValue._ParamSTime, 11, "ParamSTime"}, {calcValue._ParamSZak, 41, "ParamSZak"},
                 {calcValue._ParamSBnd, 25, "ParamSBnd"}});
  TParamBoundInfo bound;
  ExpectBuffers({{bound._BoundName, 33, "BoundName"}});
  TPackKVFFileRec pack;
  ExpectBuffers({{pack.aFullFileName, 255, "aFullFileName"}});
  TExportRec exportRec;
  ExpectBuffers({{exportRec.aFileName, 255, "aFileName"}, {exportRec.ExportPath, 255, "ExportPath"}});
  TDataTransferTitleLib title;
  ExpectBuffers({{title._SetType, 5, "SetType"}, {title._ReceiverGDT_ID, 9, "ReceiverGDT_ID"},
                 {title._SenderGDT_ID, 9, "SenderGDT_ID"}, {title._VersionGDT, 6, "VersionGDT"}});
  TGDTPatDataLib gdt;
  ExpectBuffers({{gdt._Number, 11, "Number"}, {gdt._FirstName, 29, "FirstName"}, {gdt._Surname, 29, "Surname"}});
  TImportRec import;
  ExpectBuffers({{import.FileName, 255, "FileName"}, {import.TargetDir, 255, "TargetDir"},
                 {import.NewName, 255, "NewName"}, {import.ID, 9, "ID"}});
}

TEST(LibRecords, OtherFieldsStartAtZeroExceptTheDocumentedDefaults) {
  TBPInfoLib info;
  EXPECT_EQ(info._AddBPInfoP, nullptr);
  EXPECT_EQ(info._TimeInit, 0);
  EXPECT_EQ(info._ModeFlags[15], 0);
  EXPECT_EQ(info._DateInit._Year, 0);

  TMeasRecLib rec;
  EXPECT_EQ(rec._Quality, mq_NonMeas) << "a fresh reading has quality class 0";
  EXPECT_STREQ(rec._EditStatus, "") << "and an empty edit status";
  EXPECT_EQ(rec._WrongValues, 0u);
  EXPECT_EQ(rec._ERR, eiOK);

  TGDTPatDataLib gdt;
  // Unlike the fields around it, this one starts at 1, so clearing the whole record to zero would
  // not be enough.
  EXPECT_EQ(gdt._Sex, 1);
  EXPECT_EQ(gdt._Height, 0);
  EXPECT_EQ(gdt._DateOfBirth, 0.0);

  TCalcParamInfo calcInfo;
  // The bitwise OR is zero only when all three elements are zero, so one expectation covers them.
  EXPECT_EQ(calcInfo.Reserved1[0] | calcInfo.Reserved1[2] | calcInfo.Reserved4[2], 0);
  TImportRec import;
  EXPECT_EQ(import.CurrentExamCount, 0);
}

// The static_asserts are decided while compiling: breaking one of them stops the build instead of
// failing a test run.
TEST(LibRecords, PassAsTheirLayoutAndCannotBeCopied) {
  static_assert(std::is_convertible_v<TMeasRecLib*, SfxMeasRecLib*>);
  // The records hold pointers to their text buffers. A member-by-member copy would leave two
  // records sharing the same buffers, so copy construction and assignment have to stay disabled.
  static_assert(!std::is_copy_constructible_v<TMeasRecLib>);
  static_assert(!std::is_copy_assignable_v<TBPInfoLib>);
  // Code that sees only the layout type relies on its size. A data member added to the derived
  // record would normally make it larger and be caught here.
  static_assert(sizeof(TMeasRecLib) == sizeof(SfxMeasRecLib), "no data beyond the layout");
  TPatDataLib pat;
  // The write goes through a pointer to the layout and is read back through the record, which
  // shows that both names reach the same buffer.
  SfxPatDataLib* layout = &pat;
  LibStrPCopy(layout->_Phone, "555-0100");
  EXPECT_STREQ(pat._Phone, "555-0100");
  // The count matches the 17 buffers listed for TPatDataLib in the constructor test; a new text
  // field changes both places.
  EXPECT_EQ(TPatDataLib::TextFields().size(), 17u);
}

// Each case runs both copy functions on one buffer. LibStrLCopy should store the smallest of the
// text length, the limit and size - 1; LibStrPCopy has no limit, so limit and stored do not
// describe its result.
TEST(LibStrings, CopiesAreCutToTheBuffer) {
  struct Case {
    std::size_t size;
    std::string text;
    std::size_t limit;
    std::string stored;
    const char* why;
  } cases[] = {
      {255, std::string(300, 'x'), 1000, std::string(254, 'x'), "300 characters into 255 keep 254"},
      {9, "ABC12345", 1000, "ABC12345", "exactly the capacity"},
      {9, "ABC123456", 1000, "ABC12345", "one over the capacity"},
      {9, "", 1000, "", "empty text"},
      {26, "comment", 3, "com", "LibStrLCopy takes at most n characters"},
      {4, "comment", 100, "com", "and never more than the buffer holds"},
      {1, "x", 5, "", "a one-byte buffer holds only the terminator"},
  };
  for (const auto& c : cases) {
    // A new buffer for each case gets its size from the case. The checks inside the loop are
    // EXPECTs, which carry on after a failure, so the buffer still reaches LibStrFree.
    char* buffer = LibStrAllocEmpty(c.size);
    LibStrLCopy(buffer, c.text, c.limit);
    EXPECT_EQ(std::string(buffer), c.stored) << c.why;
    // This copy replaces the text of the first one. For "comment" in 26 bytes the first call
    // stores 3 characters because of its limit, and this one stores all 7.
    LibStrPCopy(buffer, c.text);
    // size - 1 is unsigned and would wrap round for a size of 0, so the empty buffer has its own
    // check after the loop instead of a row in the table.
    EXPECT_EQ(std::string(buffer).size(), std::min(c.text.size(), c.size - 1)) << c.why;
    LibStrFree(buffer);
  }
  // Null is accepted by all three functions. The first two calls have no result to compare: they
  // pass by returning.
  LibStrPCopy(nullptr, "ignored");
  LibStrFree(nullptr);
  EXPECT_EQ(LibStrBufSize(nullptr), 0u);
  // A buffer of size 0 has no room even for the terminator. It must still report size 0 after the
  // attempted copy, and it is freed like the others.
  char* empty = LibStrAllocEmpty(0);
  LibStrPCopy(empty, "no room");
  EXPECT_EQ(LibStrBufSize(empty), 0u);
  LibStrFree(empty);
}

TEST(RecordTimes, TextsOfTheStartAndOfARow) {
  struct Start {
    uint8_t day, month;
    // time counts minutes from midnight: 425 is 7 * 60 + 5, shown as 07:05. In the text the day
    // has no leading zero while the month has one, as in 5.03.2020.
    int16_t year, time;
    const char* text;
  } starts[] = {
      {31, 12, 2019, 0, "31.12.2019 (00:00)"},
      {5, 3, 2020, 425, "5.03.2020 (07:05)"},
      {1, 10, 2024, 1439, "1.10.2024 (23:59)"},
  };
  for (const auto& s : starts) {
    TBPInfoLib info;
    info._DateInit = TDateLib{s.day, s.month, s.year};
    info._TimeInit = s.time;
    EXPECT_EQ(info.DateTimeInitStr(), s.text);
  }

  // Row times may run past the first day, and only the time of day is shown: 1500 - 1440 leaves 60
  // minutes, 01:00, and 2880 is two whole days, 00:00.
  struct Row {
    int16_t time;
    const char* text;
  } rows[] = {{1500, "01:00"}, {605, "10:05"}, {0, "00:00"}, {1439, "23:59"}, {2880, "00:00"}};
  for (const auto& r : rows) {
    TMeasRecLib rec;
    rec._Time = r.time;
    EXPECT_EQ(rec.Time2Str(), r.text) << r.time;
  }
  EXPECT_EQ(MinutesToStr(0), "00:00");
  EXPECT_EQ(MinutesToStr(605), "10:05");
}

TEST(RecordTimes, MinutesAndTimesOfDay) {
  using namespace std::chrono;
  // 23 * 60 + 59 is 1439, the last minute of a day; rounding the 59 seconds up would give 1440
  // instead.
  EXPECT_EQ(TimeToMinutes(TimeOfDay(23h + 59min + 59s)), 1439) << "seconds are dropped";
  EXPECT_EQ(TimeToMinutes(TimeOfDay(0s)), 0);
  // Minutes outside one day wrap in both directions. For -60 the C++ remainder by 1440 is still
  // -60, so a day has to be added: 1380 minutes, 23:00.
  struct Case {
    int16_t minutes;
    int hours, mins;
  } cases[] = {{1440, 0, 0}, {0, 0, 0}, {605, 10, 5}, {1500, 1, 0}, {1439, 23, 59}, {-60, 23, 0}};
  for (const auto& c : cases) {
    const TimeOfDay t = MinutesToTime(c.minutes);
    EXPECT_EQ(t.hours().count(), c.hours) << c.minutes;
    EXPECT_EQ(t.minutes().count(), c.mins) << c.minutes;
    EXPECT_EQ(t.seconds().count(), 0) << c.minutes;
  }
}

}  // namespace
}  // namespace pulvo
