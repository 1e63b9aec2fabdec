/*
 * Tells whether a caller's record can be used, answering false when the record or one of the
 * listed text pointers is null. The record pointer is tested before its fields are read. Only
 * pointers are compared, so an empty or unterminated text still passes.
 */
#include "core/bpinfo.h"


namespace sfygox {

bool CheckBPInfoLib(const SfxBPInfoLib* rec) {
  return rec != nullptr && rec->_MonType != nullptr && rec->_MonTypeShrt != nullptr && rec->_MonVersion != nullptr &&
         rec->_EmergencyVer != nullptr && rec->_PatID != nullptr && rec->_PatName != nullptr;
}

bool CheckMeasRecLib(const SfxMeasRecLib* rec) {
  return rec != nullptr && rec->_Comment != nullptr && rec->_MonErrStr != nullptr && rec->_EditStatus != nullptr;
}

bool CheckPatDataLib(const SfxPatDataLib* rec) {
  if (rec == nullptr) return false;
  // Built after the null test, because filling the array already reads through rec.
  const char* const fields[] = {rec->_NumISTBOL, rec->_Otd,      rec->_Palata,   rec->_preComment, rec->_Address,
                                rec->_Phone,     rec->_Age,      rec->_Sex,      rec->_Height,     rec->_Weight,
                                rec->_Reason2,   rec->_Doctor,   rec->_Physician, rec->_LPU,       rec->_Terapiya,
                                rec->_RukaIMang, rec->_KachSna};
  for (const char* f : fields)
    if (f == nullptr) return false;
  return true;
}

bool CheckExtBPInfo(const SfxExtBPInfo* rec) {
  return rec != nullptr && rec->_RevText1 != nullptr && rec->_RevText2 != nullptr && rec->_OptionLetters != nullptr;
}

}  // namespace sfygox
