// The CSV table (name + ".RPT", the file the RPT reader takes back as its own table) and the raw-process
// text files of the readings (an 8-character name + ".CSV" each): export file types 0 and 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/exporter.h"

namespace sfygox {

class TMeasProcess;

// The signature line of the table (line 3), by which the RPT reader knows its own table.
inline constexpr const char* kOwnTableSignature = "<Pulvo. Nimbrel Ltd 1999>";

class TCsvExporter final : public TExporter {
 public:
  TCsvExporter(const std::string& folder, TKVFFile* dataFile);

  // Raw-process files of several records share one folder, and their 8-character names of different
  // records can be the same (the names are cut). A record's raw-process files are therefore those that
  // its table lists in its last section (kRawFilesTitle, one line "reading number,file name" each): only
  // those are ever deleted or replaced, and a new file never takes the name of a file that is there.

  // Deletes the table and the raw-process files it lists.
  void ClearTarget() override;
  // The table, with the list of the raw-process files written by Execute.
  void Write() override;
  // One raw-process file per reading with a stored raw record (physical values with raw mode 0, raw
  // integers otherwise), under names no file in the folder has, then the table that lists them.
  void Execute() override { Execute(0); }
  void Execute(uint8_t rawMode);

  // The base name of the raw-process file of a row: the name cut or filled with "_" so that the row
  // index (masked with 2047) written with d digits completes 8 characters; d is the digit count of the
  // exam's row count, at least 2. Alternative k (1, 2 ...) ends its name part in "~" and k instead, for
  // when a file of another record has the name.
  std::string RawFileName(int row, int alternative = 0) const;

  // The raw-process files that the table in the folder lists (names of the raw-file form only).
  std::vector<std::string> ListedRawFiles() const;

 private:
  bool WriteRawProcess(const TMeasProcess& p, const std::string& path, uint8_t rawMode) const;
  // Chooses the names of this export's raw-process files; false when no alternative is free.
  bool ChooseRawNames();

  struct TRawFile {
    int row;
    int16_t number;
    std::string name;  // with its extension, without the folder
  };
  std::vector<TRawFile> rawFiles_;
};

// Title of the table's last section, which lists the raw-process files written with it. The table's reader
// stops after the test measurements, so the section is read only by the exporter itself.
inline constexpr const char* kRawFilesTitle = "<<<Raw Process Files>>>";

}  // namespace sfygox
