/*
 * Imports a card by borrowing the shared monitor link: loading saves its settings, points it at
 * the source folder and takes the exam from a monitor object. Saving creates a new monitor on the
 * same link, so the settings must stay changed until the job is destroyed.
 */
#include "formats/card_import.h"

#include "formats/text_lines.h"
#include "formats/text_writer.h"
#include "kvf/exam_data.h"
#include "kvf/file_replace.h"
#include "kvf/kvf_file.h"

namespace sfygox {

TCardImportJob::~TCardImportJob() {
  // The monitor goes first, while the link it was created on still has its settings.
  monitor_.reset();
  if (settingsChanged_) CurrentVendalBinding().SetLinkSettings(saved_);
}

void TCardImportJob::Load() {
  TVendalBinding& b = CurrentVendalBinding();
  saved_ = b.LinkSettings();
  settingsChanged_ = true;
  b.SetLinkSettings({true, 1, SourceFolder()});
  monitor_ = b.CreateVendalMonitor(1);
  if (monitor_) {
    exam_ = monitor_->MakeExam();
    result_ = monitor_->ResultCode();
  } else {
    // Without a monitor, the library check separates an unreadable card from a missing library.
    result_ = b.EnsureVdlLib() ? kImpReadError : kImpNoSdk;
  }
}

void TCardImportJob::Save() {
  const std::string name = TargetName();
  if (PathExists(name)) RemoveFile(name);
  if (PathExists(name)) {
    result_ = kImpStaleTarget;
    return;
  }
  // The loading monitor is released before its successor is created.
  monitor_.reset();
  monitor_ = CurrentVendalBinding().CreateVendalMonitor(1);
  if (!monitor_) {
    result_ = kImpReadError;
    return;
  }
  if (exam_) monitor_->SetPatientId(exam_->header.patId.Text());
  // Written under a work name, the record takes its own name only when it is whole.
  TFileReplacement target(name);
  monitor_->SetFinalName(name);
  result_ = monitor_->SaveToKVF(target.TempPath());
  if (result_ == kImpOk && target.Commit() != kvfOk && !target.Replaced()) result_ = kImpReadError;
}

}  // namespace sfygox
