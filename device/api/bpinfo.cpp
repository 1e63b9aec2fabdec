/*
 * Converts the caller's programming record into the library's record and back, and tests callers'
 * records for null text pointers. The conversions do not run these tests themselves, so that is
 * left to the code that calls them. On the way in the schedule goes through the BPInfoSet
 * functions, and the night row is completed once its interval is set. On the way out the
 * additional intervals are turned from start and length back into start and end.
 */
#include "api/bpinfo.h"

#include "api/codepage.h"
#include "api/shim.h"

namespace sfygox {

bool CheckBPInfoLib(const SfxBPInfoLib* rec) {
  return rec != nullptr && rec->_MonType != nullptr && rec->_MonTypeShrt != nullptr && rec->_MonVersion != nullptr &&
         rec->_EmergencyVer != nullptr && rec->_PatID != nullptr && rec->_PatName != nullptr;
}

bool CheckMeasRecLib(const SfxMeasRecLib* rec) {
  return rec != nullptr && rec->_Comment != nullptr && rec->_MonErrStr != nullptr && rec->_EditStatus != nullptr;
}

bool CheckPatDataLib(const SfxPatDataLib* rec) {
  // This test has to come before the array, whose initialisers already read through rec.
  if (rec == nullptr) return false;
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

void BPInfoToProgRec(const SfxBPInfoLib& src, TProgRec& dst) {
  dst.patId.Assign(TextFromCaller(src._PatID));
  dst.patName.Assign(TextFromCaller(src._PatName));
  dst.startDate = {src._DateInit._Day, src._DateInit._Month, src._DateInit._Year};
  dst.startTime = src._TimeInit;
  BPInfoSetNightInterval(dst, src._MeasIntervPassive);
  BPInfoSetActiveStart(dst, src._ActivePeriodFrom);
  BPInfoSetActiveEnd(dst, src._ActivePeriodTo);
  BPInfoSetDayInterval(dst, src._MeasIntervActive);
  BPInfoSetSpecialStart(dst, src._SpecialPeriodFrom);
  BPInfoSetSpecialEnd(dst, src._SpecialPeriodTo);
  BPInfoSetSpecialInterval(dst, src._MeasIntervSpecial);
  BPInfoSetMorningStart(dst, src._MorningPeriodFrom);
  BPInfoSetMorningEnd(dst, src._MorningPeriodTo);
  BPInfoSetMorningInterval(dst, src._MeasIntervMorning);
  // Copied only after the night interval was set above: the whole row is written back, so an
  // earlier copy would put the old interval back. Start 0 and length 1440 cover all minutes of a
  // day.
  TScheduleRow night = dst.rows[kRowNight];
  night.start = 0;
  night.length = 1440;
  BPInfoSetRow(dst, kRowNight, night);
  // Without the additional block, rows 4 to 15 keep what dst already held.
  if (src._AddBPInfoP != nullptr) {
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k) {
      const TIntervalInfo& in = src._AddBPInfoP->AddSpecIntervals[k];
      // The caller gives a start and an end, the row keeps a start and a length in minutes.
      BPInfoSetRow(dst, k + 4,
                   {in.PeriodFrom, static_cast<uint16_t>(MinutesBetween(in.PeriodFrom, in.PeriodTo)),
                    static_cast<uint16_t>(in.MeasInterval)});
    }
  }
  // Collected from zero, so bits of an earlier dst value do not survive. Entry k becomes bit k:
  // entries 0 and 3 set give 1 + 8 = 9.
  uint16_t flags = 0;
  for (int k = 0; k < SFX_BPINFO_MODEFLAG_COUNT; ++k)
    if (FromBool16(src._ModeFlags[k])) flags |= static_cast<uint16_t>(1u << k);
  dst.modeFlags = flags;
  dst.threshold = static_cast<uint8_t>(src._VrfThreshold & 0xFF);
  dst.age = static_cast<uint8_t>(src._PatAge & 0xFF);
  dst.trials = src._NTrial;
  dst.monError = FromBool16(src._MonError) ? 1 : 0;
}

void ProgRecToBPInfo(const TProgRec& src, SfxBPInfoLib& dst) {
  // The limit is one less than the buffer size, which leaves room for the terminating zero.
  TextToCaller(dst._PatID, src.patId.Text(), SFX_BPINFO_PATID_SIZE - 1);
  TextToCaller(dst._PatName, src.patName.Text(), SFX_BPINFO_PATNAME_SIZE - 1);
  dst._DateInit = {src.startDate.day, src.startDate.month, src.startDate.year};
  dst._TimeInit = src.startTime;
  dst._MeasIntervPassive = BPInfoGetRowInterval(src, kRowNight);
  dst._MeasIntervActive = BPInfoGetRowInterval(src, kRowDay);
  dst._MeasIntervSpecial = BPInfoGetRowInterval(src, kRowSpecial);
  dst._MeasIntervMorning = BPInfoGetRowInterval(src, kRowMorning);
  dst._ActivePeriodFrom = src.dayStart;
  dst._ActivePeriodTo = src.dayEnd;
  dst._SpecialPeriodFrom = src.specStart;
  dst._SpecialPeriodTo = src.specEnd;
  dst._MorningPeriodFrom = BPInfoGetMorningStart(src);
  dst._MorningPeriodTo = BPInfoGetMorningEnd(src);
  // The block belongs to the caller and is filled only when present; it is never allocated here.
  if (dst._AddBPInfoP != nullptr) {
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k) {
      const TScheduleRow& row = src.rows[static_cast<size_t>(k + 4)];
      TIntervalInfo& out = dst._AddBPInfoP->AddSpecIntervals[k];
      out.PeriodFrom = row.start;
      // The end wraps past midnight: start 1380 (23:00) with length 120 gives 1500 % 1440 = 60
      // (01:00). A length of 1440 therefore gives an end equal to the start.
      out.PeriodTo = static_cast<int16_t>((static_cast<uint32_t>(static_cast<uint16_t>(row.start)) + row.length) % 1440);
      out.MeasInterval = static_cast<int16_t>(row.interval);
    }
  }
  for (int k = 0; k < SFX_BPINFO_MODEFLAG_COUNT; ++k) dst._ModeFlags[k] = ToBool16(((src.modeFlags >> k) & 1) != 0);
  dst._VrfThreshold = src.threshold;
  dst._PatAge = src.age;
  dst._NTrial = src.trials;
  dst._MonError = ToBool16(src.monError != 0);
}

}  // namespace sfygox
