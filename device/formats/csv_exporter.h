// The CSV table (name + ".RPT", the file the RPT reader takes back as its own table) and the raw-process
// text files of the readings (an 8-character name + ".CSV" each): export file types 0 and 1.
#pragma once

#include <cstdint>
#include <string>

#include "formats/exporter.h"

namespace sfygox {

class TMeasProcess;

// The signature line of the table (line 3), by which the RPT reader knows its own table.
inline constexpr const char* kOwnTableSignature = "<Pulvo. Nimbrel Ltd 1999>";

class TCsvExporter final : public TExporter {
 public:
  TCsvExporter(const std::string& folder, TKVFFile* dataFile);

  // The table, or any raw-process file of rows 1 to 1024, exists.
  bool TargetExists() const override;
  // Deletes the table and every raw-process file of rows 1 to 1024.
  void ClearTarget() override;
  // The table.
  void Write() override;
  // The table, then one raw-process file per reading with a stored raw record (physical values with raw
  // mode 0, raw integers otherwise).
  void Execute() override { Execute(0); }
  void Execute(uint8_t rawMode);

  // The base name of the raw-process file of a row: the name cut or filled with "_" so that the row
  // index (masked with 2047) written with d digits completes 8 characters; d is the digit count of the
  // exam's row count, at least 2.
  std::string RawFileName(int row) const;
  std::string RawFilePath(int row) const { return folder_ + RawFileName(row) + ".CSV"; }

 private:
  bool WriteRawProcess(const TMeasProcess& p, const std::string& path, uint8_t rawMode) const;
};

}  // namespace sfygox
