/*
 * Carries a text export from the exam to its target file. The constructor reads the exam once;
 * OpenTarget then checks it, refuses an existing target and creates the file, the exporter writes
 * its lines, and FinishTarget closes it. status_ holds the result across these steps, and an old
 * target has to be deleted before OpenTarget is called.
 */
#include "formats/exporter.h"

#include <sys/stat.h>

#include "analysis/error_table.h"
#include "formats/rpt_rows.h"
#include "formats/text_lines.h"
#include "gdt/patient_ids.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "util/dates.h"
#include "util/folders.h"

namespace sfygox {

TExporter::TExporter(const std::string& folder, TKVFFile* dataFile, std::string extension)
    : folder_(AddTrailingSlash(folder)), extension_(std::move(extension)), dataFile_(dataFile) {
  if (dataFile_ != nullptr) exam_ = dataFile_->ReadExam();
  if (exam_) {
    const std::string id = exam_->header.patId.Text();
    if (IsValidPatientId(id)) name_ = id;
  }
}

TExporter::~TExporter() = default;

std::string TExporter::BaseName() const { return name_.empty() ? PathFileName(source_) : name_; }

bool TExporter::TargetExists() const { return PathExists(TargetPath()); }

void TExporter::DeleteTarget() {
  if (!PathExists(TargetPath())) {
    status_ = kExportNoTarget;
    return;
  }
  status_ = RemoveFile(TargetPath()) ? kExportOk : kExportFileError;
}

void TExporter::ClearTarget() {
  DeleteTarget();
  // A missing target is no failure here; a failed deletion keeps its code, so the caller can stop
  // before writing.
  if (status_ == kExportNoTarget) status_ = kExportOk;
}

bool TExporter::OpenTarget(TTextWriter& out) {
  if (!exam_) {
    status_ = kExportFileError;  // nothing to write from
    return false;
  }
  status_ = kExportOk;
  if (TargetExists()) {
    status_ = kExportTargetExists;
    return false;
  }
  // Fixes the name, so a later SetSource can no longer move the target path.
  name_ = BaseName();
  // Exclusive creation covers a file that appears after the check above; that case ends as 32, not
  // 33.
  if (!out.Open(TargetPath(), TCreateMode::Exclusive)) {
    status_ = kExportFileError;
    return false;
  }
  return true;
}

void TExporter::FinishTarget(TTextWriter& out) {
  // Only a failed close changes the status, so an earlier error is kept.
  if (!out.Close()) status_ = kExportFileError;
}

std::string PathFileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TrimLeftBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

int ErrorReportCode(uint8_t error) { return ErrDef(error).ownCode; }

std::string EditStatusAndComment(const std::string& editCode, const std::string& comment) {
  std::string s = TrimLeftBlanks(editCode);
  s.push_back('\0');  // the readers split edit code and comment at this byte
  s += comment;
  return s;
}

void WriteHeadLines(TTextWriter& out, const TExamData& exam, std::string_view signature) {
  const TProgRec& h = exam.header;
  out.Line(h.patName.Text());
  out.Line(h.patId.Text());
  out.Line(signature);
  out.Line(std::to_string(PackRptDate(h.startDate)));
  out.Line(std::to_string(MinutesToPackedTime(h.startTime)));
  out.Line(std::to_string(static_cast<uint16_t>(h.trials)));
}

void WriteTestBlock(TTextWriter& out, const TExamData& exam) {
  out.Line("<<<Test Measurements>>>");
  out.Line(std::to_string(exam.stepCorr));
  out.Line(exam.testCorrEnabled != 0 ? "TRUE" : "FALSE");
  // Pairs hold {monitor SYS, monitor DIA, reference SYS, reference DIA}; the lines give the reference first.
  for (int i = 0; i < 3; ++i) {
    std::string line;
    // Line i joins pairs i and i + 3, so the first line holds pairs 0 and 3; a pair {120, 80, 118,
    // 78} comes out as 118, 78, 120, 80.
    for (int pair : {i, i + 3}) {
      const auto& p = exam.testPairs[static_cast<std::size_t>(pair)];
      for (int k : {2, 3, 0, 1}) line += RightAligned(p[static_cast<std::size_t>(k)], 4);
    }
    out.Line(line);
  }
}

}  // namespace sfygox
