/*
 * Checks the texts shown for what the device library delivers: status messages, measured values,
 * patient names and the name tables. Some tests work on pure values, others open sample exams and
 * read them through a handle. Number texts follow the process-wide default locale, so the tests
 * that change it use a fixture that sets it back to C.
 */
#include "util/library_texts.h"

#include "records/lib_records.h"
#include "sample_exam.h"
#include "util/codepage.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <sfygox/sfygox_types.h>

#include <map>

namespace pulvo {
namespace {

TEST(DeviceResultText, EveryStatusOfTheLibraryHasItsText) {
  // The answer for codes without a text of their own: three listed in the table and every code
  // missing from it.
  const QString notDetected = QStringLiteral("State was not detected");
  const QString usb = QStringLiteral("Communication cable or ABPM device is not connected to USB port.");
  // Every status the library's header names, with the text the user sees.
  const std::map<int, QString> expected = {
      {SFX_OK, "Ok"},
      {SFX_SEARCHING, "Searching for monitor..."},
      {SFX_DOWNLOAD_CANCELLED_SAVED, "Downloading cancelled. Data saved"},
      {SFX_DATA_SAVED, "Data has been saved"},
      {SFX_MONITOR_PROGRAMMED, "Monitor uploaded"},
      {SFX_DOWNLOADING, "Downloading the data..."},
      {SFX_PROGRAMMING, "Uploading the monitor..."},
      {SFX_MONITOR_NOT_FOUND, "Monitor was not found"},
      {SFX_COM_PORT_ABSENT, "COM port is not present or damaged"},
      {SFX_COM_PORT_IN_USE, "COM port is being used by another device or application"},
      {SFX_COMMUNICATION_ERROR, "Monitor communication error"},
      {SFX_UNKNOWN_FIRMWARE, "Unknown ROM version"},
      {12, "TSK file is missing"},
      {SFX_MONITOR_NOT_PROGRAMMED, "Monitor was not initiated"},
      {SFX_MONITOR_HOLDS_DATA, "Monitor contains data"},
      {15, "Monitor has no data"},
      {SFX_DATA_DAMAGED, "Monitor data damaged"},
      {SFX_MONITOR_BLOCKED, "Monitor is blocked by emergency protection"},
      {SFX_HARDWARE_FAILURE, "Monitor hardware failure"},
      {SFX_FILE_SAVE_ERROR, "File saving error"},
      {SFX_NIGHT_PROGRAMMING_REFUSED, "Initiating monitor during nighttime is not allowed"},
      {SFX_USER_ABORT, "Operation aborted by user"},
      {SFX_WRONG_PATIENT_ID, "Wrong ID"},
      {SFX_DUPLICATE_ID, "Duplicate ID"},
      {SFX_WRONG_PATIENT_AGE, "Wrong patient age"},
      {SFX_WRONG_PROGRAMMING, "Wrong monitor programming parameters"},
      {SFX_NOT_ENOUGH_MEMORY, "Not enough memory"},
      {SFX_UNKNOWN_FILE_VERSION, "Unknown KVF-file version"},
      {SFX_NO_COM_PORT,
       "There are no available COM-ports or the communication cable is not connected to USB port."},
      {SFX_SEVERAL_USB_CONVERTERS,
       "A consistent connection via USB is not possible, because the system detected more than one device "
       "\"USB Serial Converter\""},
      {SFX_BAD_KVF_HANDLE, "Bad KVF-file handler"},
      {SFX_FILE_NOT_FOUND, "Bad file name"},
      {SFX_FILE_READ_ERROR, "File reading error"},
      {SFX_FILE_EXISTS, "File already exists"},
      {SFX_BAD_READING_NUMBER, "Bad measurement number"},
      {SFX_INCORRECT_TIME, "Incorrect time"},
      {SFX_NO_RAW_RECORD, "Wave absent"},
      {SFX_RAW_RECORD_DAMAGED, "Process record damaged or missing"},
      {SFX_BAD_PROCESS_HANDLE, "Bad process handler"},
      {SFX_VALUE_OUT_OF_RANGE, "Bad array number"},
      {SFX_BAD_SAMPLE_NUMBER, "Bad sample number"},
      {SFX_BAD_SIGNAL_SOURCE, "Bad source type"},
      {SFX_NULL_ARGUMENT, "Memory allocation error"},
      {SFX_BUSY, "Complete current operation before starting new one."},
      {SFX_NO_MONITOR, "Monitor access required"},
      {SFX_PACK_FAILURE, notDetected},
      {SFX_BAD_PARAMETER, "Bad parameter calculation"},
      {SFX_BLUETOOTH_NOT_FOUND, "Bluetooth adapter not found"},
      {SFX_USB_NOT_CONNECTED, usb},
      {SFX_INVALID_INTERFACE_KIND, "Invalid type of communication port"},
      {SFX_SDK_NOT_BOUND, notDetected},
      {SFX_MONITOR_NOT_SUPPORTED, "Not supplied monitor type"},
      {SFX_DATA_STRUCTURE_ERROR, "Error of data structure"},
      {SFX_HID_NOT_CONNECTED, usb},
      {SFX_INTERFACE_NOT_FOUND, notDetected},
  };
  // Goes through all 256 values a status byte can have, so a text given to an unlisted code is
  // found as well. The counter is an int because a uint8_t would wrap to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto it = expected.find(code);
    const QString want = it != expected.end() ? it->second : notDetected;
    EXPECT_EQ(DeviceResultText(static_cast<uint8_t>(code)), want) << "status " << code;
  }
}

class FormatParamValueTest : public ::testing::Test {
 protected:
  // Runs after a failed check too, so a comma locale cannot leak into later tests.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(FormatParamValueTest, UsesTheKindsDecimalsAndTheLocalesSeparator) {
  struct Case {
    const char* locale;
    TValue kind;
    double value;
    const char* expected;
    const char* why;
  } cases[] = {
      {"C", viVbat, 3.456, "3.46", "battery voltage has two decimals"},
      {"de_DE", viVbat, 3.456, "3,46", "a comma locale"},
      {"ru_RU", viPWVao, 1234.56, "1234,6", "no thousands separator"},
      {"en_US", viPWVao, 1234.56, "1234.6", "no thousands separator"},
      {"C", viSYS, 120.5, "120", "halves go to the even neighbour"},
      {"C", viSYS, 121.5, "122", "halves go to the even neighbour"},
      {"C", viSYS, -0.4, "0", "no negative zero"},
      {"de_DE", viHRT, 71.6, "72", "whole numbers carry no separator"},
      {"C", 99, 7.5, "8", "a kind outside the table has no decimals"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(QLatin1String(c.locale)));
    EXPECT_EQ(FormatParamValue(c.kind, c.value), QLatin1String(c.expected)) << c.why << " (" << c.locale << ")";
  }
}

// A missing part leaves neither a dot nor a second blank: family and middle name alone give
// "Иванов Ильич".
TEST(FormatPatientName, WithAndWithoutInitials) {
  const QString family = QStringLiteral("Иванов"), first = QStringLiteral("Пётр"), middle = QStringLiteral("Ильич");
  EXPECT_EQ(FormatPatientName(family, first, middle, true), QStringLiteral("Иванов П. И."));
  EXPECT_EQ(FormatPatientName(family, first, middle, false), QStringLiteral("Иванов Пётр Ильич"));
  EXPECT_EQ(FormatPatientName(family, first, QString(), true), QStringLiteral("Иванов П."));
  EXPECT_EQ(FormatPatientName(family, QString(), QString(), true), family);
  EXPECT_EQ(FormatPatientName(family, QString(), middle, false), QStringLiteral("Иванов Ильич"));
}

// Short names may take 6 characters and long ones 24. strlen counts bytes, which equals characters
// as long as the names are plain ASCII.
TEST(NameTables, FitTheirWidths) {
  for (int k = 0; k < kValueKindCount; ++k) {
    EXPECT_LE(strlen(ValueShortNames[k]), 6u) << k;
    EXPECT_LE(strlen(ValueLongNames[k]), 24u) << k;
  }
  // Single entries at fixed places: an entry added or dropped earlier in a table would shift them
  // and fail here.
  EXPECT_STREQ(ValueShortNames[27], "IE");
  EXPECT_STREQ(ValueUnits[5], "Beats/min");
  EXPECT_STREQ(MeasCauseNames[15], "Unconditional start with adaptive data dump after restart");
  EXPECT_STREQ(BodyPositionNames[13], "Lay");
  EXPECT_STREQ(EventTypeNames[4], "Medication");
}

TEST(PatientNameText, ComesFromTheFileInTheProgramsLetters) {
  SampleExam latin("DIP00001.kvf");
  SampleExam cyrillic("NPK00003.kvf");
  // Both samples must be open, as the handles are used without further checks.
  ASSERT_TRUE(latin.ok() && cyrillic.ok());
  EXPECT_EQ(PatientNameText(latin.handle(), true), QStringLiteral("Lindqvist")) << "a surname alone";
  EXPECT_EQ(PatientNameText(cyrillic.handle(), false), QStringLiteral("Морозов"))
      << "the file's code page 866 comes back as the program's text";

  TFullPatientNameLib name;
  // The name parts are converted to the library's letters before they are copied into the record.
  LibStrPCopy(name._FamilyName, ToLibText(QStringLiteral("Иванова")));
  LibStrPCopy(name._FirstName, ToLibText(QStringLiteral("Анна")));
  LibStrPCopy(name._MiddleName, ToLibText(QStringLiteral("Сергеевна")));
  // Changes the name in the open exam; the next two checks read it back through the same handle,
  // so they must follow this call.
  ASSERT_NE(SetFullPatientName(latin.handle(), &name), SFX_FALSE);
  EXPECT_EQ(PatientNameText(latin.handle(), true), QStringLiteral("Иванова А. С."));
  EXPECT_EQ(PatientNameText(latin.handle(), false), QStringLiteral("Иванова Анна Сергеевна"));

  // A handle that belongs to no open file gives an empty text.
  EXPECT_EQ(PatientNameText(999, true), QString()) << "no open file";
}

// Inherits the reset of the default locale, since the test below sets a German one.
class CorrectedMeasValueTextTest : public FormatParamValueTest {};

TEST_F(CorrectedMeasValueTextTest, ShowsTheCorrectedValueWithTheKindsDecimals) {
  SampleExam exam("DIP00001.kvf");
  ASSERT_TRUE(exam.ok());
  const int32_t h = exam.handle();
  // The correction is switched on first and then calculated; only after that is the addition read.
  // The checks in the loop rely on this order.
  ASSERT_NE(SetTestMeasCorrEnable(h, SFX_TRUE), SFX_FALSE);
  CalcTestMeas(h);
  const int16_t sysAdd = GetTestMeasAdd(h, viSYS);
  // With an addition of 0, corrected and uncorrected values would be equal and the loop would
  // prove nothing.
  ASSERT_NE(sysAdd, 0) << "the sample's test pairs give a correction";

  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  int readings = 0;
  // Readings are numbered from 1, so the last one is GetMeasCount itself.
  for (int16_t i = 1; i <= GetMeasCount(h); ++i) {
    TMeasRecLib row;
    // Rows that cannot be read, are of another record type or have no valid viSYS value are passed
    // over, and only the rest are counted.
    if (!GetMeasRec(h, i, &row) || row._MeasRecType != 1 || !IsValueValid(h, i, viSYS)) continue;
    ++readings;
    // The expected text is the stored value plus the addition, without decimals: a stored 120 with
    // an addition of 3 would read "123".
    EXPECT_EQ(CorrectedMeasValueText(h, i, viSYS), QString::number(row._SYS + sysAdd)) << "reading " << i;
    const QString volts = CorrectedMeasValueText(h, i, viVbat);
    EXPECT_EQ(volts, QLocale().toString(GetCorrectedMeasValueR(h, i, viVbat), 'f', 2)) << "reading " << i;
    // The line above formats its expectation with the same default locale, so it would also pass
    // with a point on both sides. The comma proves that the German locale is in use.
    EXPECT_TRUE(volts.contains(u',')) << volts.toStdString();
  }
  // Guards against a loop that skipped nearly every row and so passed without checking much.
  EXPECT_GT(readings, 20);
}

}  // namespace
}  // namespace pulvo
