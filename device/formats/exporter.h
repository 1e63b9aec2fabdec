// The frame of the text exports: an exporter reads its own copy of the exam from the data file, knows its
// target file (export folder + name + extension), clears old targets and writes the new ones. The CSV
// table, the text report and the chronobiology file are exporters of this kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/text_writer.h"

namespace sfygox {

class TKVFFile;
class TExamData;

// Result codes of an exporter.
inline constexpr uint8_t kExportOk = 0;
inline constexpr uint8_t kExportBadRawRecord = 16;
inline constexpr uint8_t kExportNoTarget = 31;  // internal: there was nothing to delete
inline constexpr uint8_t kExportFileError = 32;
inline constexpr uint8_t kExportTargetExists = 33;

class TExporter {
 public:
  // TExporter.Init: reads the exam from the data file (none when it cannot be read); the name becomes the
  // exam's patient identifier when that is a valid identifier, else it stays empty (an identifier from a
  // foreign file must not steer the target out of the export folder).
  TExporter(const std::string& folder, TKVFFile* dataFile, std::string extension);
  virtual ~TExporter();
  TExporter(const TExporter&) = delete;
  TExporter& operator=(const TExporter&) = delete;

  uint8_t Status() const { return status_; }
  const TExamData* Exam() const { return exam_.get(); }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void SetSource(std::string source) { source_ = std::move(source); }
  // The name of the target files: the name, or while that is empty the file name of the source.
  std::string BaseName() const;
  std::string TargetPath() const { return folder_ + BaseName() + extension_; }

  virtual bool TargetExists() const;
  // Deletes the target file: 0 done, 32 the deletion failed, 31 there was none.
  void DeleteTarget();
  virtual void ClearTarget();
  virtual void Write() {}
  virtual void Execute() { Write(); }

 protected:
  // Opens a new target file (an existing one is left alone: status 33); status 32 when it cannot be made
  // or there is no exam to write.
  bool OpenTarget(TTextWriter& out);
  // Closes the target; status 32 when any write failed.
  void FinishTarget(TTextWriter& out);

  uint8_t status_ = kExportOk;
  std::string folder_;
  std::string name_;
  std::string source_;
  std::string extension_;
  TKVFFile* dataFile_;
  std::unique_ptr<TExamData> exam_;
};

// The file-name part of a path: the text after its last "/".
std::string PathFileName(const std::string& path);
// The text without its last "." and what follows it (a text without "." stays whole).
std::string WithoutExtension(const std::string& name);
// The text without its leading blanks.
std::string TrimLeftBlanks(const std::string& text);

// Shared by the table and the report: the report code of a reading's error (the own code of the
// error table), the edit code and comment of a row, and the test block lines.
int ErrorReportCode(uint8_t error);
std::string EditStatusAndComment(const std::string& editCode, const std::string& comment);
void WriteTestBlock(TTextWriter& out, const TExamData& exam);
// Lines 1 to 6 of both: patient name, identifier, signature, start date (day + month x 256 + year x 65536),
// packed start time, number of readings.
void WriteHeadLines(TTextWriter& out, const TExamData& exam, std::string_view signature);

}  // namespace sfygox
