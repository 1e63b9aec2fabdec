// Exports of KVF files and their exams: opening, storing, packing, monitor texts, recording header,
// patient data and conclusion.
#include <sfygox/sfygox.h>

#include <array>
#include <string>

#include "analysis/exam_settings.h"
#include "core/bpinfo.h"
#include "core/codepage.h"
#include "core/exam_records.h"
#include "core/export_support.h"
#include "core/file_open.h"
#include "core/file_save.h"
#include "core/shim.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "kvf/resume_text.h"

using namespace sfygox;

namespace {

// The longest conclusion a caller's buffer receives back: longer texts are refused when stored, so that
// no conclusion is ever cut on its way back.
constexpr size_t kResumeOutWidth = 4094;
// Counts the text without its end mark, so the buffer in GetMonVersion has one byte more.
constexpr size_t kVersionWidth = 53;

// Pack results passed on as the status; 31 and 32 are reported as a bad argument and a write error.
uint8_t PackStatus(uint8_t code) {
  switch (code) {
    case 31: return SFX_NULL_ARGUMENT;
    case 32: return SFX_FILE_SAVE_ERROR;
    default: return code;
  }
}

// Shared body of the three period exports, which differ only in the setters they pass. Start and
// end go to the setters as given, start first, and a valid handle is enough for success.
bool16 SetPeriod(int32_t h, int16_t start, int16_t end, void (*setStart)(TExamData&, int16_t),
                 void (*setEnd)(TExamData&, int16_t)) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  setStart(*exam, start);
  setEnd(*exam, end);
  return Done(SFX_TRUE);
}

}  // namespace

// ---- Files ----

SFX_API int32_t OpenKVFFile(const char* path) {
  if (path == nullptr) return Fail(SFX_NULL_ARGUMENT, int32_t{-1});
  std::string p;
  if (!PathFromCaller(path, p)) return Fail(SFX_FILE_NOT_FOUND, int32_t{-1});
  // The handle or failure value goes back as it comes, and no status is set here after the call.
  return DoOpenKVFFile(p);
}

SFX_API int32_t OpenKVFFileReadOnly(const char* path) {
  if (path == nullptr) return Fail(SFX_NULL_ARGUMENT, int32_t{-1});
  std::string p;
  if (!PathFromCaller(path, p)) return Fail(SFX_FILE_NOT_FOUND, int32_t{-1});
  return DoOpenKVFFile(p, true);
}

SFX_API bool16 UpdateKVFFile(int32_t h) {
  if (!IsValidKVFHandle(h)) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // No Done here: it would replace the status that DoUpdateKVFFile left.
  return ToBool16(DoUpdateKVFFile(h));
}

SFX_API bool16 IsKVFFileRepaired(int32_t h) {
  if (!IsValidKVFHandle(h)) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  return Done(ToBool16(KVFRepairPending(h)));
}

SFX_API bool16 KVFDataChanged(int32_t h) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  return Done(ToBool16(exam->IsChanged()));
}

SFX_API bool16 PackKVFFile(const SfxPackKVFFileRec* rec) {
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  std::string path;
  // A missing name inside the record is reported as a file not found, while a missing record is a
  // null argument.
  if (rec->aFullFileName == nullptr || !PathFromCaller(rec->aFullFileName, path, SFX_PACKREC_FULLFILENAME_SIZE))
    return Fail(SFX_FILE_NOT_FOUND, SFX_FALSE);
  const uint8_t code = PackKVFFileByPath(path);
  if (code == kvfOk) return Done(SFX_TRUE);
  switch (code) {
    // Only the listed codes reach the status. PackStatus changes two of them on the way: 31
    // becomes SFX_NULL_ARGUMENT and 32 becomes SFX_FILE_SAVE_ERROR. After another code the caller
    // gets SFX_FALSE and this function sets no status.
    case 16: case 26: case 27: case 31: case 32: case 33: case 34: case 36: case 39: case 49:
      SetWizardState(PackStatus(code));
      break;
    default: break;
  }
  return SFX_FALSE;
}

SFX_API bool16 GetPatInfoFromKVFFile(int32_t h, SfxArcPatInfo* rec) {
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  if (!IsValidKVFHandle(h)) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // The archive record draws on the exam and its file, so both are taken from the entry of the
  // checked handle.
  FillArcInfoFromExam(*KVFHandles()[h].exam, *KVFHandles()[h].file, *rec);
  return SFX_TRUE;
}

// ---- Monitor texts and recording header ----

SFX_API const char* GetMonVersion(int32_t h, const char* languageCode) {
  // The library keeps the text until the next call.
  static std::array<char, kVersionWidth + 1> text{};
  // Clearing first makes an invalid handle return an empty text instead of the one from the
  // previous call. The pointer returned is never null.
  text[0] = '\0';
  if (!IsValidKVFHandle(h)) return Fail(SFX_BAD_KVF_HANDLE, static_cast<const char*>(text.data()));
  const std::string code = StrFromCaller(languageCode, false, 255);
  TextToCaller(text.data(), MonVersionText(*KVFHandles()[h].file, code), kVersionWidth);
  return text.data();
}

SFX_API bool16 GetMeasInfo(int32_t h, SfxBPInfoLib* rec) {
  if (!IsValidKVFHandle(h)) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  if (!CheckBPInfoLib(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  FillMeasInfo(*KVFHandles()[h].exam, *KVFHandles()[h].file, *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetActivePeriodLimits(int32_t h, int16_t start, int16_t end) {
  return SetPeriod(h, start, end, SetActiveStart, SetActiveEnd);
}

SFX_API bool16 SetSpecialPeriodLimits(int32_t h, int16_t start, int16_t end) {
  return SetPeriod(h, start, end, SetSpecialStart, SetSpecialEnd);
}

SFX_API bool16 SetMorningPeriodLimits(int32_t h, int16_t start, int16_t end) {
  return SetPeriod(h, start, end, SetMorningStart, SetMorningEnd);
}

// ---- Patient data and conclusion ----

SFX_API bool16 SetPatientName(int32_t h, const char* name) {
  if (name == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // The name is limited to 16 bytes before it reaches the setter, and a false from the setter is
  // reported as a bad parameter.
  if (!SetPatientName(*exam, TextFromCaller(name, 16))) return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetFullPatientName(int32_t h, const SfxFullPatientNameLib* rec) {
  // Each part needs a pointer; a part the patient does not have is passed as an empty text.
  if (rec == nullptr || rec->_FamilyName == nullptr || rec->_FirstName == nullptr || rec->_MiddleName == nullptr)
    return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // The part size includes the end mark, so the text itself may be one byte shorter.
  constexpr std::size_t kPart = SFX_FULLNAME_PART_SIZE - 1;
  if (!SetFullPatientName(*exam, TextFromCaller(rec->_FamilyName, kPart), TextFromCaller(rec->_FirstName, kPart),
                          TextFromCaller(rec->_MiddleName, kPart)))
    return Fail(SFX_BAD_PARAMETER, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API bool16 GetFullPatientName(int32_t h, SfxFullPatientNameLib* rec) {
  if (rec == nullptr || rec->_FamilyName == nullptr || rec->_FirstName == nullptr || rec->_MiddleName == nullptr)
    return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  const TPatientName n = GetFullPatientName(*exam);
  // Each of the three buffers must offer SFX_FULLNAME_PART_SIZE bytes, the end mark included.
  TextToCaller(rec->_FamilyName, n.surname, SFX_FULLNAME_PART_SIZE - 1);
  TextToCaller(rec->_FirstName, n.firstName, SFX_FULLNAME_PART_SIZE - 1);
  TextToCaller(rec->_MiddleName, n.patronymic, SFX_FULLNAME_PART_SIZE - 1);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetPatientId(int32_t h, const char* id) {
  if (id == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // A longer id is cut to 8 bytes, not refused.
  SetPatientId(*exam, TextFromCaller(id, 8));
  return Done(SFX_TRUE);
}

SFX_API bool16 SetPatientAge(int32_t h, int32_t age) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  SetPatientAge(*exam, ByteArg(age));
  return Done(SFX_TRUE);
}

SFX_API bool16 GetResumeData(int32_t h, char* buffer) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // An exam without a conclusion gives an empty text and still succeeds. The buffer must hold 4095
  // bytes: 4094 of text and the end mark.
  TextToCaller(buffer, exam->resume ? exam->resume->Text() : std::string(), kResumeOutWidth);
  return SFX_TRUE;
}

SFX_API bool16 SetResumeData(int32_t h, const char* text) {
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  // One byte beyond the longest conclusion tells a text that is too long from one that fits.
  const std::string t = TextFromCaller(text, kResumeOutWidth + 1);
  // 4094 bytes pass and 4095 are refused; a text of 9000 was cut to 4095 above and is refused as
  // well. This happens before the exam is touched, so the earlier conclusion stays.
  if (t.size() > kResumeOutWidth) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  // The text object is made when the first conclusion is stored; until then resume is null, which
  // GetResumeData allows for.
  if (!exam->resume) exam->resume = std::make_unique<TResumeText>();
  exam->resume->SetText(t);
  return SFX_TRUE;
}

SFX_API bool16 GetPatData(int32_t h, SfxPatDataLib* rec) {
  // The record is checked before the handle, so a call with both wrong reports SFX_NULL_ARGUMENT.
  // SetPatData keeps the same order.
  if (!CheckPatDataLib(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  FillPatData(*exam, *rec);
  return Done(SFX_TRUE);
}

SFX_API bool16 SetPatData(int32_t h, const SfxPatDataLib* rec) {
  if (!CheckPatDataLib(rec)) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  TExamData* exam = ExamOf(h);
  if (exam == nullptr) return Fail(SFX_BAD_KVF_HANDLE, SFX_FALSE);
  ApplyPatData(*exam, *rec);
  return Done(SFX_TRUE);
}
