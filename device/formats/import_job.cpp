#include "formats/import_job.h"

#include <cstring>

#include "core/codepage.h"
#include "formats/awp_reader.h"
#include "formats/bpr_reader.h"
#include "formats/card_import.h"
#include "formats/rpt_reader.h"
#include "formats/text_lines.h"
#include "formats/xla_reader.h"
#include "gdt/patient_ids.h"
#include "kvf/exam_data.h"
#include "kvf/file_replace.h"
#include "kvf/kvf_file.h"
#include "util/folders.h"
#include "util/text.h"

namespace sfygox {
namespace {

// The caller's new-name buffer holds this many characters and its terminating zero.
constexpr std::size_t kNewNameChars = SFX_IMPORTREC_NEWNAME_SIZE - 1;

bool SameName(const TExamData& a, const TProgRec& b) {
  return FormatPatInfo(a.header.patName.Text(), 16) == FormatPatInfo(b.patName.Text(), 16);
}

}  // namespace

TReadOutcome::TReadOutcome() = default;
TReadOutcome::~TReadOutcome() = default;
TReadOutcome::TReadOutcome(TReadOutcome&&) noexcept = default;
TReadOutcome& TReadOutcome::operator=(TReadOutcome&&) noexcept = default;

TImportJob::TImportJob() = default;
TImportJob::~TImportJob() = default;

std::string OldIdNote(const std::string& oldId, const std::string& comment) {
  if (comment.size() >= 42) return comment;
  return ("(Old ID: " + oldId + ") " + comment).substr(0, 62);
}

void TImportJob::Take(TReadOutcome&& r) {
  result_ = r.code;
  foreignDevice_ = r.device;
  exam_ = std::move(r.exam);
}

void TImportJob::Init(const std::string& sourcePath, uint8_t rule, const std::string& targetDir) {
  monInfo_.fill(0);
  const std::size_t slash = sourcePath.rfind('/');
  sourceFolder_ = slash == std::string::npos ? std::string() : sourcePath.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  sourceName_ = dot == std::string::npos ? file : file.substr(0, dot);
  sourceExt_ = dot == std::string::npos ? std::string() : file.substr(dot);
  targetFolder_ = AddTrailingSlash(targetDir);
  result_ = kImpOk;
  Load();
  if (result_ != kImpOk || !exam_) return;
  SettleIdentifier(rule);
}

void TImportJob::SettleIdentifier(uint8_t rule) {
  TProgRec& h = exam_->header;
  bool conflict = false;
  if (PathExists(TargetName())) {
    uint8_t code = 0;
    // Only read to compare: the record is neither locked for writing nor are its attributes changed.
    if (std::unique_ptr<TKVFFile> old = OpenKVFFileObject(TargetName(), code, true)) {
      const TProgRec& o = old->HeaderInfo();
      conflict = !SameName(*exam_, o) || !(h.startDate == o.startDate) || h.trials != o.trials;
    }
  }
  const std::string oldId = h.patId.Text();
  if (!IsValidPatientId(oldId)) conflict = true;
  if (conflict || rule == irCreateNew || rule == irUseFileName) {
    const std::string comment = exam_->patient.Get(TPatField::preComment);
    exam_->patient.Set(TPatField::preComment, OldIdNote(oldId, comment));
    if (rule == irCreateNew) h.patId.Assign(MakeNewPatientId(targetFolder_).substr(0, 8));
    if (rule == irUseFileName) h.patId.Assign(sourceName_.substr(0, 8));
  }
  // The identifier names the new file: one that is not a plain identifier (it may come from a foreign
  // file or a file name) could lead the path out of the target folder, so it is replaced.
  if (!IsValidPatientId(h.patId.Text())) h.patId.Assign(MakeNewPatientId(targetFolder_).substr(0, 8));
}

std::string TImportJob::TargetName() const {
  return targetFolder_ + (exam_ ? exam_->header.patId.Text() : std::string()) + ".kvf";
}

bool TImportJob::TargetExists() const { return PathExists(TargetName()); }

void TImportJob::Save() {
  monInfo_[kMiFamily] = foreignDevice_;
  // The record is written under a work name and takes its own name only when it is whole: a failed
  // import leaves nothing behind, and never replaces a file that appeared meanwhile.
  TFileReplacement target(TargetName());
  std::unique_ptr<TKVFFile> f = TKVFFile::CreateOn(target.CreateWorkFile(), target.TempPath(), monInfo_);
  if (f->Code() == kvfOk) f->WriteExam(*exam_);
  result_ = f->Code();
  if (result_ == kvfOk) {
    const uint8_t code = target.Commit(TReplace::KeepOld);
    // Once in place the record is there for the caller, even when the folder could not be synced.
    if (!target.Replaced()) result_ = code == kImpTargetExists ? kImpTargetExists : kvfStreamError;
  }
}

std::unique_ptr<TImportJob> CreateImportJob(const std::string& sourcePath, const std::string& targetDir,
                                            uint8_t rule) {
  if (!PathExists(sourcePath)) return nullptr;
  const std::size_t slash = sourcePath.rfind('/');
  const std::string file = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  const std::string ext = UpperCaseCyr(dot == std::string::npos ? std::string() : file.substr(dot));
  std::unique_ptr<TImportJob> job;
  if (ext == ".RPT")
    job = std::make_unique<TRptImportJob>();
  else if (ext == ".XLA")
    job = std::make_unique<TXlaImportJob>();
  else if (ext == ".BPR")
    job = std::make_unique<TBprImportJob>();
  else if (ext == ".AWP")
    job = std::make_unique<TAwpImportJob>();
  else if (ext == ".SIG")
    job = std::make_unique<TCardImportJob>();
  else
    job = std::make_unique<TImportJob>();
  job->Init(sourcePath, rule, targetDir);
  return job;
}

uint8_t DoImportData(SfxImportRec* rec) {
  if (rec == nullptr || rec->FileName == nullptr || rec->TargetDir == nullptr || rec->NewName == nullptr ||
      rec->ID == nullptr)
    return 42;
  rec->NewName[0] = '\0';  // empty after every outcome but success
  if (rec->ImportIDRule >= 3) return kImpBadParameter;
  // A path that does not fit its buffer is refused, never cut: a cut path names another file.
  std::string source, target;
  if (!PathFromCaller(rec->FileName, source, SFX_IMPORTREC_FILENAME_SIZE) ||
      !PathFromCaller(rec->TargetDir, target, SFX_IMPORTREC_TARGETDIR_SIZE))
    return kImpNoSource;
  if (!PathExists(source)) return kImpNoSource;
  SetPatientIdCounter(rec->CurrentExamCount);
  std::unique_ptr<TImportJob> job = CreateImportJob(source, target, rec->ImportIDRule);
  rec->CurrentExamCount = PatientIdCounter();
  if (!job) return kImpNoSource;
  if (job->ResultCode() != kImpOk) return job->ResultCode();
  if (job->Exam() == nullptr) return kImpReadError;
  TextToCaller(rec->ID, job->Exam()->header.patId.Text(), SFX_IMPORTREC_ID_SIZE - 1);
  // The caller learns the new file's name; a name its buffer cannot hold is refused before anything is
  // written.
  const std::string name = job->TargetName();
  if (name.size() > kNewNameChars) return kImpBadParameter;
  if (job->TargetExists()) return kImpTargetExists;
  job->Save();
  if (job->ResultCode() != kImpOk) return job->ResultCode();
  StrToBuf(rec->NewName, name, static_cast<int32_t>(kNewNameChars));
  return kImpOk;
}

}  // namespace sfygox
