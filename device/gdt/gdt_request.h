// GDT request files and the library's header and patient records: reading a request file that practice
// software left in the exchange folder, and copying the records from and back to the caller's records.
#pragma once

#include <cstdint>
#include <string>

#include <sfygox/sfygox_records.h>

namespace sfygox {

struct TDataTransferTitle {
  std::string setType;   // 8000
  std::string receiver;  // 8315
  std::string sender;    // 8316
  std::string version;   // 9218
};

struct TGDTPatData {
  std::string number;     // 3000
  std::string firstName;  // 3102
  std::string surname;    // 3101
  double dateOfBirth = 0; // 3103, days since 30 December 1899
  uint16_t sex = 0;       // 3110: 1 or 2
  uint16_t height = 0;    // 3622
  uint16_t weight = 0;    // 3623
};

// Results of reading a request file.
inline constexpr int32_t kGdtRead = 0;
inline constexpr int32_t kGdtNoFile = 1;
inline constexpr int32_t kGdtReadError = 2;

// Reads the fields of a request file into the records; fields the file does not set keep their values.
// kGdtReadError also for a text whose lines run on without line ends: its fields cannot be told apart.
int32_t ReadGDTInfoFile(const std::string& path, TDataTransferTitle& title, TGDTPatData& patient);
// The request file's fields parsed from its text (what ReadGDTInfoFile does once the file is read). False,
// with the fields of the lines before it read, at a line that holds further lines run on without line
// ends between them (or with carriage returns alone): the request cannot be read, and a field cut out of
// such a line (a set type "6302" followed by the rest of the file) would only look like one.
bool DecodeGDTText(const std::string& text, TDataTransferTitle& title, TGDTPatData& patient);

// Copies from the caller's records (a null record gives empty texts and zero numbers; a null text empty).
TDataTransferTitle TitleFromCaller(const SfxDataTransferTitleLib* rec);
TGDTPatData PatientFromCaller(const SfxGDTPatDataLib* rec);
// Copies back, each text cut to the width of the caller's buffer; nothing goes to a null record.
void TitleToCaller(const TDataTransferTitle& title, SfxDataTransferTitleLib* rec);
void PatientToCaller(const TGDTPatData& patient, SfxGDTPatDataLib* rec);

// Back end of DecodeGDTInfoFile: the path (at most 255 characters) read into copies of the caller's
// records, which are then written back. 0 read, 1 no such file, 2 read error.
int32_t DoDecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient);

}  // namespace sfygox
