/*
 * Tests a programming record against a monitor's bounds and returns the status of the first
 * failure, so the order of the tests decides which error the caller sees. In both functions the
 * archive folder is searched only for an identifier that has already passed as valid.
 */
#include "link/programming_checks.h"

#include <sfygox/sfygox_types.h>

#include "gdt/patient_ids.h"

namespace sfygox {

uint8_t CheckProgramming(const TProgRec& rec, const ScheduleBounds& bounds, const std::string* archiveFolder) {
  const std::string id = rec.patId.Text();
  if (!IsValidPatientId(id)) return SFX_WRONG_PATIENT_ID;
  if (!BPInfoValidInitTime(rec)) return SFX_NIGHT_PROGRAMMING_REFUSED;
  if (!BPInfoValidModeBits(rec)) return SFX_WRONG_PROGRAMMING;
  if (archiveFolder != nullptr && !PatientIdIsFree(id, *archiveFolder)) return SFX_DUPLICATE_ID;
  if (!BPInfoIntervalsInRange(rec, bounds.minInterval, bounds.maxInterval, bounds.isSpecInterv))
    return SFX_WRONG_PROGRAMMING;
  if (bounds.storeAge && (rec.age < kMinPatientAge || rec.age > kMaxPatientAge)) return SFX_WRONG_PATIENT_AGE;
  return SFX_OK;
}

uint8_t CheckSetup(TProgRec& rec, const ScheduleBounds& bounds, bool childMode, const std::string* archiveFolder) {
  const std::string id = rec.patId.Text();
  if (!IsValidPatientId(id)) return SFX_WRONG_PATIENT_ID;
  if (archiveFolder != nullptr && !PatientIdIsFree(id, *archiveFolder)) return SFX_DUPLICATE_ID;
  if (bounds.storeAge) {
    if (rec.age < kMinPatientAge || rec.age > kMaxPatientAge) return SFX_WRONG_PATIENT_AGE;
    // Age 14 gets the bit, 15 does not. It stays set when a later check refuses the record, so
    // SetupMonitor passes a scratch copy and keeps it only on SFX_OK.
    if (rec.age <= kMaxChildAge && childMode) rec.modeFlags |= kChildModeBit;
  }
  if (!BPInfoValidInitTime(rec)) return SFX_NIGHT_PROGRAMMING_REFUSED;
  if (!BPInfoIntervalsInRange(rec, bounds.minInterval, bounds.maxInterval, bounds.isSpecInterv))
    return SFX_WRONG_PROGRAMMING;
  return SFX_OK;
}

}  // namespace sfygox
