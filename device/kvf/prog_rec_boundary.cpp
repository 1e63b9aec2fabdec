/*
 * Translates between the callers' record and the programming record. Inbound values go through the
 * setters, so rows, mirrors and period words change together, and parts the caller does not supply
 * keep what rec held. Outbound intervals come from BPInfoGetRowInterval, which settles differences
 * between row and mirror. The additional intervals travel in both directions only when the
 * caller's record points to a block for them.
 */
#include "kvf/prog_rec_boundary.h"

#include "core/codepage.h"

namespace sfygox {

void BPInfoToProgRec(const SfxBPInfoLib& in, TProgRec& rec) {
  rec.patId.Assign(TextFromCaller(in._PatID, SFX_BPINFO_PATID_SIZE - 1));
  rec.patName.Assign(TextFromCaller(in._PatName, SFX_BPINFO_PATNAME_SIZE - 1));
  rec.startDate = LibDate{in._DateInit._Day, in._DateInit._Month, in._DateInit._Year};
  rec.startTime = in._TimeInit;
  BPInfoSetNightInterval(rec, in._MeasIntervPassive);
  // The start is measured against the old end first; the next call puts the length right.
  BPInfoSetActiveStart(rec, in._ActivePeriodFrom);
  BPInfoSetActiveEnd(rec, in._ActivePeriodTo);
  BPInfoSetDayInterval(rec, in._MeasIntervActive);
  BPInfoSetSpecialStart(rec, in._SpecialPeriodFrom);
  BPInfoSetSpecialEnd(rec, in._SpecialPeriodTo);
  BPInfoSetSpecialInterval(rec, in._MeasIntervSpecial);
  BPInfoSetMorningStart(rec, in._MorningPeriodFrom);
  BPInfoSetMorningEnd(rec, in._MorningPeriodTo);
  BPInfoSetMorningInterval(rec, in._MeasIntervMorning);
  // The interval setter leaves start and length alone, so the night row is set to the whole day
  // here, keeping its interval.
  BPInfoSetRow(rec, kRowNight, TScheduleRow{0, 1440, rec.rows[kRowNight].interval});
  if (in._AddBPInfoP) {
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k) {
      const TIntervalInfo& iv = in._AddBPInfoP->AddSpecIntervals[k];
      // Entry 0 goes to row 4. A period over midnight works: 1320 to 120 gives length 240.
      BPInfoSetRow(rec, k + 4,
                   TScheduleRow{iv.PeriodFrom, static_cast<uint16_t>(MinutesBetween(iv.PeriodFrom, iv.PeriodTo)),
                                static_cast<uint16_t>(iv.MeasInterval)});
    }
  }
  uint16_t flags = 0;
  // Any nonzero flag sets its bit, so the -1 written by ProgRecToBPInfo reads back as set.
  for (int k = 0; k < SFX_BPINFO_MODEFLAG_COUNT; ++k)
    if (static_cast<uint16_t>(in._ModeFlags[k]) != 0) flags = static_cast<uint16_t>(flags | (1u << k));
  rec.modeFlags = flags;
  rec.threshold = static_cast<uint8_t>(in._VrfThreshold);
  rec.age = static_cast<uint8_t>(in._PatAge);
  rec.trials = in._NTrial;
  // Only zero or nonzero survives, not the caller's value.
  rec.monError = static_cast<uint16_t>(in._MonError) != 0 ? 1 : 0;
}

void ProgRecToBPInfo(const TProgRec& rec, SfxBPInfoLib& out) {
  TextToCaller(out._PatID, rec.patId.Text(), SFX_BPINFO_PATID_SIZE - 1);
  TextToCaller(out._PatName, rec.patName.Text(), SFX_BPINFO_PATNAME_SIZE - 1);
  out._DateInit = TDateLib{rec.startDate.day, rec.startDate.month, rec.startDate.year};
  out._TimeInit = rec.startTime;
  out._MeasIntervPassive = BPInfoGetRowInterval(rec, kRowNight);
  out._ActivePeriodFrom = rec.dayStart;
  out._ActivePeriodTo = rec.dayEnd;
  out._MeasIntervActive = BPInfoGetRowInterval(rec, kRowDay);
  out._SpecialPeriodFrom = rec.specStart;
  out._SpecialPeriodTo = rec.specEnd;
  out._MeasIntervSpecial = BPInfoGetRowInterval(rec, kRowSpecial);
  out._MorningPeriodFrom = BPInfoGetMorningStart(rec);
  out._MorningPeriodTo = BPInfoGetMorningEnd(rec);
  out._MeasIntervMorning = BPInfoGetRowInterval(rec, kRowMorning);
  if (out._AddBPInfoP) {
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k) {
      const TScheduleRow& row = rec.rows[static_cast<size_t>(k + 4)];
      TIntervalInfo& iv = out._AddBPInfoP->AddSpecIntervals[k];
      iv.PeriodFrom = row.start;
      // Rows hold no end, so it is derived: 1320 + 240 = 1560 gives 120.
      iv.PeriodTo = static_cast<int16_t>((row.start + row.length) % 1440);
      iv.MeasInterval = static_cast<int16_t>(row.interval);
    }
  }
  for (int k = 0; k < SFX_BPINFO_MODEFLAG_COUNT; ++k) out._ModeFlags[k] = (rec.modeFlags >> k) & 1 ? -1 : 0;
  out._VrfThreshold = rec.threshold;
  out._PatAge = rec.age;
  out._NTrial = rec.trials;
  out._MonError = rec.monError ? -1 : 0;
}

}  // namespace sfygox
