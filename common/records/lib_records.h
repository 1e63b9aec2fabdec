// The records a program hands to the device library. Each class is the library's C layout plus
// ownership: the constructor allocates every text buffer at its fixed size as an empty text and zeroes
// the other fields (apart from the few defaults below), the destructor frees the buffers. A record is
// passed to an export as a pointer to its layout (an implicit conversion) and is never copied.
#pragma once

#include <sfygox/sfygox.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "records/lib_strings.h"

namespace pulvo {

// One text field of a layout and the size of its buffer.
template <typename Layout>
struct TextField {
  char* Layout::*member;
  std::size_t size;
};

// Owner of the text buffers listed in Fields.
template <typename Layout, const auto& Fields>
class LibRecord : public Layout {
 public:
  LibRecord() : Layout{} {
    try {
      for (const auto& f : Fields) this->*(f.member) = LibStrAllocEmpty(f.size);
    } catch (...) {
      FreeBuffers();
      throw;
    }
  }
  ~LibRecord() { FreeBuffers(); }
  LibRecord(const LibRecord&) = delete;
  LibRecord& operator=(const LibRecord&) = delete;

  static constexpr std::span<const TextField<Layout>> TextFields() { return Fields; }

 private:
  void FreeBuffers() {
    for (const auto& f : Fields) {
      LibStrFree(this->*(f.member));
      this->*(f.member) = nullptr;
    }
  }
};

// ---- Text fields of each record -----------------------------------------------------------------

inline constexpr TextField<SfxBPInfoLib> kBPInfoTextFields[] = {
    {&SfxBPInfoLib::_MonType, SFX_BPINFO_MONTYPE_SIZE},
    {&SfxBPInfoLib::_MonTypeShrt, SFX_BPINFO_MONTYPESHRT_SIZE},
    {&SfxBPInfoLib::_MonVersion, SFX_BPINFO_MONVERSION_SIZE},
    {&SfxBPInfoLib::_EmergencyVer, SFX_BPINFO_EMERGENCYVER_SIZE},
    {&SfxBPInfoLib::_PatID, SFX_BPINFO_PATID_SIZE},
    {&SfxBPInfoLib::_PatName, SFX_BPINFO_PATNAME_SIZE},
};

inline constexpr TextField<SfxMeasRecLib> kMeasRecTextFields[] = {
    {&SfxMeasRecLib::_Comment, SFX_MEASREC_COMMENT_SIZE},
    {&SfxMeasRecLib::_MonErrStr, SFX_MEASREC_MONERRSTR_SIZE},
    {&SfxMeasRecLib::_MonErrStrShrt, SFX_MEASREC_MONERRSTRSHRT_SIZE},
    {&SfxMeasRecLib::_ErrCodeStr, SFX_MEASREC_ERRCODESTR_SIZE},
    {&SfxMeasRecLib::_EditStatus, SFX_MEASREC_EDITSTATUS_SIZE},
};

inline constexpr TextField<SfxPatDataLib> kPatDataTextFields[] = {
    {&SfxPatDataLib::_NumISTBOL, SFX_PATDATA_NUMISTBOL_SIZE},
    {&SfxPatDataLib::_Otd, SFX_PATDATA_OTD_SIZE},
    {&SfxPatDataLib::_Palata, SFX_PATDATA_PALATA_SIZE},
    {&SfxPatDataLib::_preComment, SFX_PATDATA_PRECOMMENT_SIZE},
    {&SfxPatDataLib::_Address, SFX_PATDATA_ADDRESS_SIZE},
    {&SfxPatDataLib::_Phone, SFX_PATDATA_PHONE_SIZE},
    {&SfxPatDataLib::_Age, SFX_PATDATA_AGE_SIZE},
    {&SfxPatDataLib::_Sex, SFX_PATDATA_SEX_SIZE},
    {&SfxPatDataLib::_Height, SFX_PATDATA_HEIGHT_SIZE},
    {&SfxPatDataLib::_Weight, SFX_PATDATA_WEIGHT_SIZE},
    {&SfxPatDataLib::_Reason2, SFX_PATDATA_REASON2_SIZE},
    {&SfxPatDataLib::_Doctor, SFX_PATDATA_DOCTOR_SIZE},
    {&SfxPatDataLib::_Physician, SFX_PATDATA_PHYSICIAN_SIZE},
    {&SfxPatDataLib::_LPU, SFX_PATDATA_LPU_SIZE},
    {&SfxPatDataLib::_Terapiya, SFX_PATDATA_TERAPIYA_SIZE},
    {&SfxPatDataLib::_RukaIMang, SFX_PATDATA_RUKAIMANG_SIZE},
    {&SfxPatDataLib::_KachSna, SFX_PATDATA_KACHSNA_SIZE},
};

inline constexpr TextField<SfxFullPatientNameLib> kFullNameTextFields[] = {
    {&SfxFullPatientNameLib::_FamilyName, SFX_FULLNAME_PART_SIZE},
    {&SfxFullPatientNameLib::_FirstName, SFX_FULLNAME_PART_SIZE},
    {&SfxFullPatientNameLib::_MiddleName, SFX_FULLNAME_PART_SIZE},
};

inline constexpr TextField<SfxArcPatInfo> kArcPatTextFields[] = {
    {&SfxArcPatInfo::_FileName, SFX_ARCPAT_FILENAME_SIZE},
    {&SfxArcPatInfo::_PatName, SFX_ARCPAT_PATNAME_SIZE},
    {&SfxArcPatInfo::_PatID, SFX_ARCPAT_PATID_SIZE},
};

inline constexpr TextField<SfxEditStatusDef> kEditStatusTextFields[] = {
    {&SfxEditStatusDef::_BPEditCode, SFX_EDITSTATUS_CODE_SIZE},
    {&SfxEditStatusDef::_Description, SFX_EDITSTATUS_DESCRIPTION_SIZE},
};

inline constexpr TextField<SfxCalcParamInfo> kCalcInfoTextFields[] = {
    {&SfxCalcParamInfo::_ParamName, SFX_CALCINFO_PARAMNAME_SIZE},
    {&SfxCalcParamInfo::_ParamDim, SFX_CALCINFO_PARAMDIM_SIZE},
    {&SfxCalcParamInfo::_SValName, SFX_CALCINFO_SVALNAME_SIZE},
    {&SfxCalcParamInfo::_SValNameShrt, SFX_CALCINFO_SVALNAMESHRT_SIZE},
    {&SfxCalcParamInfo::_STimeArName, SFX_CALCINFO_STIMEARNAME_SIZE},
    {&SfxCalcParamInfo::_STimeArNameShrt, SFX_CALCINFO_STIMEARNAMESHRT_SIZE},
};

inline constexpr TextField<SfxCalcParamValue> kCalcValueTextFields[] = {
    {&SfxCalcParamValue::_ParamSTime, SFX_CALCVALUE_PARAMSTIME_SIZE},
    {&SfxCalcParamValue::_ParamSZak, SFX_CALCVALUE_PARAMSZAK_SIZE},
    {&SfxCalcParamValue::_ParamSBnd, SFX_CALCVALUE_PARAMSBND_SIZE},
};

inline constexpr TextField<SfxParamBoundInfo> kBoundInfoTextFields[] = {
    {&SfxParamBoundInfo::_BoundName, SFX_BOUNDINFO_BOUNDNAME_SIZE},
};

inline constexpr TextField<SfxPackKVFFileRec> kPackRecTextFields[] = {
    {&SfxPackKVFFileRec::aFullFileName, SFX_PACKREC_FULLFILENAME_SIZE},
};

inline constexpr TextField<SfxExportRec> kExportRecTextFields[] = {
    {&SfxExportRec::aFileName, SFX_EXPORTREC_FILENAME_SIZE},
    {&SfxExportRec::ExportPath, SFX_EXPORTREC_EXPORTPATH_SIZE},
};

inline constexpr TextField<SfxDataTransferTitleLib> kGdtTitleTextFields[] = {
    {&SfxDataTransferTitleLib::_SetType, SFX_GDTTITLE_SETTYPE_SIZE},
    {&SfxDataTransferTitleLib::_ReceiverGDT_ID, SFX_GDTTITLE_RECEIVERGDTID_SIZE},
    {&SfxDataTransferTitleLib::_SenderGDT_ID, SFX_GDTTITLE_SENDERGDTID_SIZE},
    {&SfxDataTransferTitleLib::_VersionGDT, SFX_GDTTITLE_VERSIONGDT_SIZE},
};

inline constexpr TextField<SfxGDTPatDataLib> kGdtPatTextFields[] = {
    {&SfxGDTPatDataLib::_Number, SFX_GDTPAT_NUMBER_SIZE},
    {&SfxGDTPatDataLib::_FirstName, SFX_GDTPAT_FIRSTNAME_SIZE},
    {&SfxGDTPatDataLib::_Surname, SFX_GDTPAT_SURNAME_SIZE},
};

inline constexpr TextField<SfxImportRec> kImportRecTextFields[] = {
    {&SfxImportRec::FileName, SFX_IMPORTREC_FILENAME_SIZE},
    {&SfxImportRec::TargetDir, SFX_IMPORTREC_TARGETDIR_SIZE},
    {&SfxImportRec::NewName, SFX_IMPORTREC_NEWNAME_SIZE},
    {&SfxImportRec::ID, SFX_IMPORTREC_ID_SIZE},
};

// ---- The records ---------------------------------------------------------------------------------

// Programming and header record of a recording. _AddBPInfoP starts null and is never freed here.
class TBPInfoLib final : public LibRecord<SfxBPInfoLib, kBPInfoTextFields> {
 public:
  // The start as day.month.year (hh:mm), the day without a leading zero: "5.03.2020 (07:05)".
  std::string DateTimeInitStr() const;
};

// One reading or event of an exam.
class TMeasRecLib final : public LibRecord<SfxMeasRecLib, kMeasRecTextFields> {
 public:
  // The time of day of the row as "hh:mm" (the minutes taken modulo 1440).
  std::string Time2Str() const;
};

class TPatDataLib final : public LibRecord<SfxPatDataLib, kPatDataTextFields> {};
class TFullPatientNameLib final : public LibRecord<SfxFullPatientNameLib, kFullNameTextFields> {};
class TArcPatInfo final : public LibRecord<SfxArcPatInfo, kArcPatTextFields> {};
class TEditStatusDef final : public LibRecord<SfxEditStatusDef, kEditStatusTextFields> {};
class TCalcParamInfo final : public LibRecord<SfxCalcParamInfo, kCalcInfoTextFields> {};
class TCalcParamValue final : public LibRecord<SfxCalcParamValue, kCalcValueTextFields> {};
class TParamBoundInfo final : public LibRecord<SfxParamBoundInfo, kBoundInfoTextFields> {};
class TPackKVFFileRec final : public LibRecord<SfxPackKVFFileRec, kPackRecTextFields> {};
class TExportRec final : public LibRecord<SfxExportRec, kExportRecTextFields> {};
class TDataTransferTitleLib final : public LibRecord<SfxDataTransferTitleLib, kGdtTitleTextFields> {};
class TImportRec final : public LibRecord<SfxImportRec, kImportRecTextFields> {};

// GDT patient data; the sex starts as 1.
class TGDTPatDataLib final : public LibRecord<SfxGDTPatDataLib, kGdtPatTextFields> {
 public:
  TGDTPatDataLib() { _Sex = 1; }
};

// The device interfaces of one search.
using TDevInterfacesLib = std::vector<TDevInterfaceLib>;

}  // namespace pulvo
