/*
 * Moves data between an open exam and the caller's flat records, in both directions. The Fill
 * functions read exam rows, the patient block or the monitor information and write through the
 * record's text pointers, each with a width one below the buffer size to leave room for the zero
 * byte. The Apply functions take an edited record back into the exam in memory and do not save the
 * file. Texts from the exam go through the code page mapping, while the library's own descriptions
 * take the LibraryText route.
 */
#include "core/exam_records.h"

#include <cstring>

#include "analysis/edit_status.h"
#include "analysis/error_table.h"
#include "analysis/exam_settings.h"
#include "analysis/reading_inclusion.h"
#include "analysis/reading_values.h"
#include "core/bpinfo.h"
#include "core/codepage.h"
#include "core/shim.h"
#include "gdt/patient_ids.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "process/mon_info.h"
#include "process/mon_texts.h"

namespace sfygox {
namespace {

// Pairs a patient field with the record's pointer member for it. FillPatData and ApplyPatData walk
// the same table, so a field added here is both written out and read back.
struct PatFieldOfRecord {
  TPatField field;
  char* SfxPatDataLib::*member;
};

constexpr PatFieldOfRecord kPatFieldsOfRecord[] = {
    {TPatField::NumISTBOL, &SfxPatDataLib::_NumISTBOL}, {TPatField::Otd, &SfxPatDataLib::_Otd},
    {TPatField::Palata, &SfxPatDataLib::_Palata},       {TPatField::preComment, &SfxPatDataLib::_preComment},
    {TPatField::Address, &SfxPatDataLib::_Address},     {TPatField::Phone, &SfxPatDataLib::_Phone},
    {TPatField::Age, &SfxPatDataLib::_Age},             {TPatField::Sex, &SfxPatDataLib::_Sex},
    {TPatField::Height, &SfxPatDataLib::_Height},       {TPatField::Weight, &SfxPatDataLib::_Weight},
    {TPatField::Reason2, &SfxPatDataLib::_Reason2},     {TPatField::Doctor, &SfxPatDataLib::_Doctor},
    {TPatField::Physician, &SfxPatDataLib::_Physician}, {TPatField::LPU, &SfxPatDataLib::_LPU},
    {TPatField::Terapiya, &SfxPatDataLib::_Terapiya},   {TPatField::RukaIMang, &SfxPatDataLib::_RukaIMang},
    {TPatField::KachSna, &SfxPatDataLib::_KachSna},
};

// Indexes kPatFields by the enum's value, so that table must keep the order of TPatField. The
// width limits both what is written to the caller and what is read from it.
int FieldWidth(TPatField f) { return kPatFields[static_cast<size_t>(f)].maxChars; }

// A file may yield no revision record; the monitor text functions are then given a null pointer in
// its place.
const uint8_t* RevOrNull(const std::unique_ptr<TRevInfo>& rev) { return rev ? rev->data() : nullptr; }

}  // namespace

void FillArcInfoFromExam(const TExamData& exam, const TKVFFile& file, SfxArcPatInfo& rec) {
  // Width 0 writes just the zero byte, so the name comes back empty instead of holding whatever
  // was in the buffer.
  TextToCaller(rec._FileName, "", 0);
  TextToCaller(rec._PatID, TrimShortText(exam.header.patId.Text()), SFX_ARCPAT_PATID_SIZE - 1);
  TextToCaller(rec._PatName, FormatPatInfo(exam.header.patName.Text(), 16), 16);
  rec._DateInit = {exam.header.startDate.day, exam.header.startDate.month, exam.header.startDate.year};
  rec._NTrial = static_cast<uint16_t>(exam.header.trials);
  rec._WavesPresent = ToBool16(exam.hasWaves);
  rec._EcgPresent = ToBool16(exam.hasECG);
  rec._PatAge = exam.header.age;
  rec._MonType = file.MonInfo()[kMiFamily];
}

// The file is not const here because reading the revision record goes through it. The long type
// text is model and version joined without a separator added here; the short one is the model
// alone.
void FillMeasInfo(const TExamData& exam, TKVFFile& file, SfxBPInfoLib& rec) {
  ProgRecToBPInfo(exam.header, rec);
  const auto rev = file.ReadRevInfo();
  const TMonInfo& info = file.MonInfo();
  const std::string model = GetMonModelText(info, TextLanguage());
  const std::string version = GetMonInfoVersionText(info, RevOrNull(rev));
  LibraryTextToCaller(rec._MonType, model + version, SFX_BPINFO_MONTYPE_SIZE - 1);
  LibraryTextToCaller(rec._MonTypeShrt, model, SFX_BPINFO_MONTYPESHRT_SIZE - 1);
  TextToCaller(rec._MonVersion, version, SFX_BPINFO_MONVERSION_SIZE - 1);
  TextToCaller(rec._EmergencyVer, GetMonRevisionText(info, RevOrNull(rev)), SFX_BPINFO_EMERGENCYVER_SIZE - 1);
  rec._LockState = info[kMiLockState];
}

std::string MonVersionText(TKVFFile& file, std::string_view languageCode) {
  const auto rev = file.ReadRevInfo();
  return GetMonVersionText(file.MonInfo(), RevOrNull(rev), languageCode);
}

void FillPatData(const TExamData& exam, SfxPatDataLib& rec) {
  for (const auto& f : kPatFieldsOfRecord) TextToCaller(rec.*f.member, exam.patient.Get(f.field), FieldWidth(f.field));
}

// The fields are collected in a separate block and handed to SetPatData in one call, so the exam's
// own block is not edited field by field. Reading stops at each field's width even when the
// caller's text has no zero byte there.
void ApplyPatData(TExamData& exam, const SfxPatDataLib& rec) {
  TPatientBlock block;
  for (const auto& f : kPatFieldsOfRecord)
    block.Set(f.field, TextFromCaller(rec.*f.member, static_cast<std::size_t>(FieldWidth(f.field))));
  SetPatData(exam, block.raw);
}

void FillMeasRecErrorTexts(uint8_t error, SfxMeasRecLib& rec) {
  const int lang = TextLanguage();
  LibraryTextToCaller(rec._MonErrStr, MeasErrorDescription(error, lang), SFX_MEASREC_MONERRSTR_SIZE - 1);
  LibraryTextToCaller(rec._MonErrStrShrt, MeasErrorName(error, lang), SFX_MEASREC_MONERRSTRSHRT_SIZE - 1);
  StrToBuf(rec._ErrCodeStr, MeasErrorCodeText(error), SFX_MEASREC_ERRCODESTR_SIZE - 1);
}

void FillMeasRecMotionValues(const TExtRow& ext, SfxMeasRecLib& rec) {
  rec._MeasCause = ext.cause;
  rec._VBAT = ext.vbat;
  rec._MAP_Before_Tsr1 = ext.mapBeforeTsr1;
  rec._MAP_Before_Activity = ext.mapBeforeActivity;
  rec._MAP_Before_X_Angle = ext.anglesBefore[0];
  rec._MAP_Before_Y_Angle = ext.anglesBefore[1];
  rec._MAP_Before_Z_Angle = ext.anglesBefore[2];
  rec._MAP_Before_Z1_Angle = ext.anglesBefore[3];
  rec._MAP_Before_NChanges = ext.posChangesBefore;
  rec._MAP_Before_Temperature = ext.tempBefore;
  rec._MAP_After_Tsr2 = ext.mapAfterTsr2;
  rec._MAP_After_Activity = ext.mapAfterActivity;
  rec._MAP_After_X_Angle = ext.anglesAfter[0];
  rec._MAP_After_Y_Angle = ext.anglesAfter[1];
  rec._MAP_After_Z_Angle = ext.anglesAfter[2];
  rec._MAP_After_Z1_Angle = ext.anglesAfter[3];
  rec._MAP_After_NChanges = ext.posChangesAfter;
}

// Fills the common fields first, then those of a reading or an event. The record's kind is one
// above the row's, so kind 0 is reported as 1.
void FillMeasRec(const TExamData& exam, const TKVFFile& file, int idx, SfxMeasRecLib& rec) {
  const TReadingRow& row = exam.Row(idx);
  rec._MeasNum = row.number;
  rec._Time = row.time;
  rec._Quality = GetMeasQuality(exam, idx);
  TextToCaller(rec._Comment, row.comment.Text(), SFX_MEASREC_COMMENT_SIZE - 1);
  rec._MeasRecType = static_cast<int16_t>(row.kind + 1);
  // Cleared before the branches: a reading with an error code and an event both report zero
  // pressures and pulse, and just an error-free reading overwrites them.
  rec._SYS = rec._MBP = rec._DIA = rec._HRT = rec._SYS_A = rec._DIA_A = 0;
  rec._Reserved1 = 0;
  rec._Reserved2 = 0;
  rec._Reserved3[0] = rec._Reserved3[1] = 0;

  if (row.IsReading()) {
    const TExtRow& ext = exam.ExtRow(idx);
    rec._SECU = row.seconds;
    rec._ERR = row.error;
    FillMeasRecErrorTexts(row.error, rec);
    if (row.error == 0) {
      rec._SYS = row.sys;
      rec._MBP = row.mbp;
      rec._DIA = row.dia;
      rec._HRT = row.hr;
      rec._SYS_A = ext.sysA;
      rec._DIA_A = ext.diaA;
    }
    FillMeasRecMotionValues(ext, rec);
    rec._MAP_OptionCase = ext.optionCase;
    rec._MAP_SN = ext.sensorSerial;
    // Number 0 is tested first, so the file is not asked for a wave under it.
    rec._IsWave = ToBool16(row.number != 0 && file.WaveStored(row.number));
    rec._WrongValues = GetMeasValidityMask(exam, idx);
    TextToCaller(rec._EditStatus, row.editCode.Text(), SFX_MEASREC_EDITSTATUS_SIZE - 1);
    rec._EvtType = rec._Duration = rec._SndIndex = 0;
  } else if (row.IsEvent()) {
    rec._SECU = row.seconds;
    rec._ERR = 0;
    rec._IsWave = SFX_FALSE;
    TextToCaller(rec._EditStatus, "", 0);
    // An event row reuses the reading's columns: sys holds the duration and dia the sound index.
    // The type is the flag plus one, so flag 2 is reported as 3.
    rec._Duration = row.sys;
    rec._SndIndex = row.dia;
    rec._EvtType = static_cast<int16_t>(row.flag + 1);
  }
}

// Takes back the editable part of a record. The row's number and kind stay as they are, and so do
// the motion values and, for an event, the sound index.
void ApplyMeasRec(TExamData& exam, int idx, const SfxMeasRecLib& rec) {
  TReadingRow& row = exam.Row(idx);
  row.time = rec._Time;
  exam.MarkChanged();
  // The readings' values and times feed the evaluation: it is computed again on the next request.
  exam.InvalidateEvaluation();
  SetReadingComment(exam, idx, TextFromCaller(rec._Comment, kCommentWidth));
  if (row.IsReading()) {
    row.seconds = rec._SECU;
    row.error = rec._ERR;
    row.sys = rec._SYS;
    row.mbp = rec._MBP;
    row.dia = rec._DIA;
    row.hr = rec._HRT;
    TExtRow& ext = exam.ExtRow(idx);
    // Narrowed to a byte before the comparison below, so that the values compared are exactly the
    // values stored.
    const uint8_t sysA = static_cast<uint8_t>(rec._SYS_A & 0xFF);
    const uint8_t diaA = static_cast<uint8_t>(rec._DIA_A & 0xFF);
    // The auscultatory values live in the extended rows: a file that had none gets them stored now.
    if (sysA != ext.sysA || diaA != ext.diaA) exam.extRowsPresent = true;
    // Assigned after the comparison, which needs the old values to notice a change.
    ext.sysA = sysA;
    ext.diaA = diaA;
    SetReadingEditCode(exam, idx, TextFromCaller(rec._EditStatus, kEditCodeWidth));
  } else if (row.IsEvent()) {
    row.sys = rec._Duration;
    // Undoes the plus one of FillMeasRec: type 3 becomes flag 2 again.
    SetReadingFlag(exam, idx, static_cast<uint8_t>(rec._EvtType - 1));
  }
}

void FillEditStatusDef(int status, SfxEditStatusDef& rec) {
  const TEditStatusDef& def = EditStatusDef(status);
  rec._Reserved1[0] = rec._Reserved1[1] = 0;
  TextToCaller(rec._BPEditCode, EditStatusCode(status), SFX_EDITSTATUS_CODE_SIZE - 1);
  rec._AutoFillOnly = ToBool16(def.automatic);
  LibraryTextToCaller(rec._Description, def.text.In(TextLanguage()), SFX_EDITSTATUS_DESCRIPTION_SIZE - 1);
}

// info must point to at least kMonInfoSize bytes, and rev, when not null, to two halves of
// kRevHalfSize bytes. The record's text pointers must not be null, since two are written directly.
void FillExtBPInfo(const uint8_t* info, const uint8_t* rev, SfxExtBPInfo& rec) {
  const std::span<const uint8_t> block(info, kMonInfoSize);
  // Emptied up front, so a missing revision record or a half with another tag leaves an empty
  // text.
  rec._RevText1[0] = '\0';
  rec._RevText2[0] = '\0';
  if (rev != nullptr) {
    for (size_t half = 0; half < 2; ++half) {
      const uint8_t* h = rev + half * kRevHalfSize;
      // A half is a tag byte, a length byte and the text. The length is limited to the space after
      // those two bytes, so a larger stored value cannot carry the read into the next half or past
      // the record.
      const std::string text(reinterpret_cast<const char*>(h + 2), std::min<size_t>(h[1], kRevHalfSize - 2));
      // The tag, not the position, picks the target: a first half tagged 2 goes to _RevText2.
      if (h[0] == 1) StrToBuf(rec._RevText1, text, SFX_EXTINFO_TEXT_SIZE - 1);
      if (h[0] == 2) StrToBuf(rec._RevText2, text, SFX_EXTINFO_TEXT_SIZE - 1);
    }
  }
  rec._ModeClass = GetMonModeClass(block);
  rec._Zero = 0;
  StrToBuf(rec._OptionLetters, GetMonOptionLetters(block), SFX_EXTINFO_TEXT_SIZE - 1);
  rec._Family = block[kMiFamily];
  rec._TypeClass = GetMonTypeClass(block);
  std::memcpy(rec._Ident, info + kMiIdent, 4);
}

}  // namespace sfygox
